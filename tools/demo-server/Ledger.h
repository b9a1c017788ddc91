#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Mutex.h"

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
// What is charged is a value, a Charge, that goes with the bytes it counts (a connection's
// buffers, a request's body on an answering thread, an answer waiting for the loop, an upload's
// bytes in the file thread's queue, a request in the log) and gives them back when it goes: a
// charge lost is a total that never comes back to zero, and nothing gives back more than it took
// (a ledger asked to is a fault of the server's, thrown as std::logic_error).
// Thread-safe: the loop charges what its connections hold, the answering threads what their
// requests and answers hold, the request log (on any thread) its entries.
class Ledger : public std::enable_shared_from_this<Ledger> {
public:
    // Bytes charged to a client, until the charge is let go of (destroyed, release()d or set to 0).
    // Move-only: it is where the bytes are.
    class Charge {
    public:
        Charge() = default;
        ~Charge() { release(); }
        Charge(Charge&& other) noexcept;
        Charge& operator=(Charge&& other) noexcept;
        Charge(const Charge&) = delete;
        Charge& operator=(const Charge&) = delete;

        size_t bytes() const { return bytes_; }
        const std::string& client() const { return client_; }
        // The charge is `bytes` from now on (the difference charged or given back).
        void set(size_t bytes);
        void release() { set(0); }
        // `bytes` of this charge (all it holds at most) go to a charge of their own, which the
        // caller hands on with them.
        Charge split(size_t bytes);
        // The other charge, of the same client, joins this one.
        void absorb(Charge other);

    private:
        friend class Ledger;
        Charge(std::shared_ptr<Ledger> ledger, std::string client, size_t bytes)
            : ledger_(std::move(ledger)), client_(std::move(client)), bytes_(bytes) {}
        std::shared_ptr<Ledger> ledger_;
        std::string client_;
        size_t bytes_ = 0;
    };

    Ledger(size_t ceiling, size_t floor);

    // Charges `bytes` to the client (none: a charge that holds nothing, which set() charges later).
    // The ledger is held by a shared_ptr: its charges keep it.
    Charge charge(std::string client, size_t bytes = 0);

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
    // Charges `delta` bytes more (less, when negative) to the client.
    void add(std::string_view client, int64_t delta) EXCLUDES(mutex_);
    void moveHolding(size_t from, size_t to) REQUIRES(mutex_);

    const size_t ceiling_;
    const size_t floor_;
    mutable fnd::Mutex mutex_;
    std::unordered_map<std::string, size_t> held_ GUARDED_BY(mutex_);
    // How many clients hold each amount: the most any holds, at a glance.
    std::map<size_t, size_t> holdings_ GUARDED_BY(mutex_);
    size_t total_ GUARDED_BY(mutex_) = 0;
};

}  // namespace demo
