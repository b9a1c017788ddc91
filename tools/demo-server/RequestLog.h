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

// Every request the server received, in arrival order. Thread-safe: the server's threads add
// while a test reads. What the requests carry (bodies, parts, parameters, headers, the target) is
// kept within kContentBudget bytes across the log: past it, the oldest requests keep only their
// method, path, time and client, so that no flood of requests grows the server without bound
// while every request is still counted.
class RequestLog {
public:
    static constexpr size_t kContentBudget = size_t{16} << 20;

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
    // The bytes of content kept, and the first request whose content is still kept.
    size_t contentBytes_ = 0;
    size_t firstWithContent_ = 0;
    std::vector<Request> requests_;
};

}  // namespace demo
