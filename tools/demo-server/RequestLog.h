#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "Ledger.h"
#include "Request.h"
#include "ServerLimits.h"

namespace demo {

// The requests a server received, in arrival order, as a ring (RequestLogLimits): the latest
// `entries` of them, `bytes` together at most, every field counted (the method, path, target and
// head, each key and value of the query, the form and the headers, the parts, the body, and each
// entry and field itself), each field longer than `fieldBytes` cut there and each request's first
// `fields` parameters, headers and parts kept; past either bound the oldest requests go. With
// RequestLogLimits::full() (a test's, or the program's --request-log) it keeps every request
// whole. An upload's body (which comes in pieces, addBody) is kept up to kKeptBody, its bytes
// counted, whole or not.
// What the ring holds is charged to each request's client (its address) in the server's ledger
// (keepWithin), so that a client's requests count against its share of the clients' memory.
// count() tells every request received since the last clear(); the other reads see those kept.
// Thread-safe: the server's threads add while a test reads.
class RequestLog {
public:
    static constexpr size_t kKeptBody = 1 << 20;

    explicit RequestLog(RequestLogLimits limits = RequestLogLimits::full());
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // From now on the log keeps within `limits` (a ring: an eighth of the ledger's ceiling at
    // most), what it holds charged in `ledger` (none: charged nowhere); what it holds now is cut to
    // them.
    void keepWithin(RequestLogLimits limits, std::shared_ptr<Ledger> ledger);

    // Adds a request; answers its number, by which it is changed while the log holds it.
    uint64_t add(Request request);
    // The numbered request changes (nothing once the log let it go).
    void update(uint64_t number, const std::function<void(Request&)>& change);
    // More bytes of the numbered request's body came: counted, the first kKeptBody kept.
    void addBody(uint64_t number, std::string_view bytes);

    std::vector<Request> all() const;
    std::vector<Request> forPath(std::string_view path) const;
    std::optional<Request> last(std::string_view path) const;
    // Every request received since the last clear(), kept or not.
    size_t count() const;
    // The requests kept for the path.
    size_t count(std::string_view path) const;
    void clear();
    // The bytes the kept requests hold, as counted.
    size_t bytes() const;

    // Blocks until at least `n` requests are received (for callers that run no run loop); false
    // when `timeout` passes first.
    bool waitForCount(size_t n, std::chrono::milliseconds timeout) const;

    // The bytes a request holds, each field and entry counted.
    static size_t footprint(const Request& request);

private:
    struct Entry {
        Request request;
        size_t bytes = 0;
        Ledger::Charge charge;  // of its bytes, to its client (none when charged nowhere)
    };

    // The request cut to the limits (nothing for full ones).
    void trimLocked(Request& request) const;
    // Counts the entry anew after a change, and charges the difference.
    void recountLocked(Entry& entry);
    // Lets go of the oldest requests while the log holds more than its limits.
    void shedLocked();
    // Charges what the entry holds now to its request's client.
    void chargeLocked(Entry& entry) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    RequestLogLimits limits_;
    std::shared_ptr<Ledger> ledger_;
    std::deque<Entry> entries_;
    uint64_t first_ = 0;     // the number of entries_[0]
    uint64_t received_ = 0;  // since the last clear()
    size_t bytes_ = 0;       // what entries_ hold
};

}  // namespace demo
