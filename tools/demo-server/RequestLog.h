#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "Request.h"

namespace demo {

// Every request a server received, in arrival order. What the requests carried (target, head,
// query, headers, bodies, form values, parts) is kept for the latest of them, kContentBytes
// together: past that, the oldest requests' bodies and parts are let go, and their values longer
// than kShortValue (their method, path and short fields stay). A body that comes in pieces (an
// upload's) is kept up to kKeptBody, its bytes counted. So a client that sends the largest
// requests it may without end does not grow the server. Thread-safe: the server's threads add
// while a test reads.
class RequestLog {
public:
    static constexpr size_t kContentBytes = 16 << 20;
    static constexpr size_t kShortValue = 1024;
    static constexpr size_t kKeptBody = 1 << 20;

    // Adds a request; answers its number, by which it is changed while the log holds it.
    uint64_t add(Request request);
    // The numbered request changes (nothing once clear() let it go).
    void update(uint64_t number, const std::function<void(Request&)>& change);
    // More bytes of the numbered request's body came: counted, the first kKeptBody kept.
    void addBody(uint64_t number, std::string_view bytes);

    std::vector<Request> all() const;
    std::vector<Request> forPath(std::string_view path) const;
    std::optional<Request> last(std::string_view path) const;
    size_t count() const;
    size_t count(std::string_view path) const;
    void clear();

    // Blocks until at least `n` requests are recorded (for callers that run no run loop);
    // false when `timeout` passes first.
    bool waitForCount(size_t n, std::chrono::milliseconds timeout) const;

private:
    // Lets go of the oldest requests' contents while they hold more than kContentBytes.
    void shedLocked();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
    uint64_t first_ = 0;  // the number of requests_[0]
    size_t held_ = 0;     // content bytes of the requests from kept_ on
    size_t kept_ = 0;     // the first request whose content is kept
};

}  // namespace demo
