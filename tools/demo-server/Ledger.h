#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace demo {

// What the demo server holds in memory for its clients, each byte charged to the client (an
// address) it is held for, under one ceiling over all of them (ServerLimits::clientMemory): heads
// and bodies arriving, answers not yet taken, upload bytes waiting for the file thread, the request
// log's entries. The connection loop asks it who gives way when a client's bytes would take the
// server past the ceiling:
// - A client's fair share is the ceiling over the clients holding anything (the one asking
//   among them), never less than `floor` (one normal request: the largest head and form the API
//   takes).
// - The clients over their fair share give way first, the one furthest over first (the one asking
//   among them, when its bytes take it past its share).
// - A client asking for bytes that keep it within its share is never the one refused: then the
//   others within their shares give way, what they send slower than a request needs first (a
//   head still arriving, a body behind its pace, an answer not taken), or (when none can) the
//   server goes past the ceiling for it.
// Its rules are this list and overTheirShare(); what gives way (a connection closed, a body
// refused) and how fast a connection goes is the loop's.
// Thread-safe: the loop charges what its connections hold, the request log (on any thread) its
// entries.
class Ledger {
public:
    Ledger(size_t ceiling, size_t floor);

    // Charges `delta` bytes more (less, when negative) to the client.
    void charge(std::string_view client, int64_t delta);

    size_t ceiling() const { return ceiling_; }
    size_t total() const;
    size_t heldBy(std::string_view client) const;
    // The clients holding anything.
    size_t clients() const;
    // Each client's fair share while `clients` hold anything.
    size_t fairShare(size_t clients) const;

    // Whether `more` bytes of the asker's fit under the ceiling.
    bool fits(size_t more) const;
    // The clients over their fair share when the asker holds `more` bytes besides, the one furthest
    // over first (the asker among them when its bytes take it past its share; first on a tie).
    std::vector<std::string> overTheirShare(std::string_view asker, size_t more) const;

private:
    void moveHolding(size_t from, size_t to);

    const size_t ceiling_;
    const size_t floor_;
    mutable std::mutex mutex_;  // the two below
    std::unordered_map<std::string, size_t> held_;
    // How many clients hold each amount: the most any holds, at a glance.
    std::map<size_t, size_t> holdings_;
    size_t total_ = 0;
};

}  // namespace demo
