#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "state/Budget.h"

namespace demo {

// Hands private messages to the chat server for their receivers: an external component
// (XEP-0114) of the demo's Prosody that sends each message body, as a chat message asking for a
// receipt, to "<uid>@<domain>"; the chat server delivers it, or keeps it until the receiver comes
// online. It connects at once and again a second after a loss; messages wait in order while it
// is not connected, kMostWaiting of them and kMostWaitingBytes at most: past that a message is not
// taken (the state keeps it for its receiver to fetch, as without a chat server). What the chat
// server sends the component (the receivers' receipts) is read and dropped. Thread-safe: its own
// thread does the talking.
class ChatRelay {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;  // the chat server's component port
        std::string domain = "zarv.local";
        std::string componentDomain = "push.zarv.local";
        std::string secret = "zarv-push-secret";
    };

    explicit ChatRelay(Options options);
    ~ChatRelay();
    ChatRelay(const ChatRelay&) = delete;
    ChatRelay& operator=(const ChatRelay&) = delete;

    // The messages waiting, and their bytes, held for everyone together: past them push() refuses,
    // and the sender reads nothing (the state keeps the message for its receiver).
    static constexpr Budget kMostWaiting{.client = BudgetClient::Everyone, .window = Budget::kHeld, .limit = 1000};
    static constexpr Budget kMostWaitingBytes{.client = BudgetClient::Everyone, .window = Budget::kHeld, .limit = 1 << 20};

    // Takes the message for the chat server; false when too many wait already.
    bool push(int64_t touid, const std::string& body);
    // Messages written to the chat server so far.
    size_t delivered() const;
    // Blocks until every message pushed so far is written, or the timeout passes.
    bool waitDelivered(size_t count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace demo
