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
// while a test reads.
class RequestLog {
public:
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
};

}  // namespace demo
