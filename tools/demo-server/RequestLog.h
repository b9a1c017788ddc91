#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "Request.h"

namespace demo {

// Every request the server received, in arrival order. What the requests carried (target, query,
// headers, bodies, form values, parts) is kept for the latest of them, kContentBytes together:
// past that, the oldest requests' bodies and parts are let go, and their values longer than
// kShortValue (their method, path and short fields stay). So a client that sends the largest
// requests it may without end does not grow the server. Thread-safe: the server's threads add while a test reads.
class RequestLog {
public:
    static constexpr size_t kContentBytes = 16 << 20;
    static constexpr size_t kShortValue = 1024;

    void add(Request request);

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
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
    size_t held_ = 0;     // content bytes of the requests from kept_ on
    size_t kept_ = 0;     // the first request whose content is kept
};

}  // namespace demo
