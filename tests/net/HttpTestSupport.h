#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "foundation/RunLoop.h"
#include "net/HttpClient.h"

namespace zarv::test {

// One request's completion, for reading after the run loop was pumped.
struct Outcome {
    bool done = false;
    bool onMainThread = false;
    int calls = 0;
    net::HttpResult result;
};

inline net::HttpClient::Completion capture(Outcome& outcome) {
    return [&outcome](const net::HttpResult& result) {
        outcome.done = true;
        outcome.calls++;
        outcome.onMainThread = fnd::RunLoop::isMainThread();
        outcome.result = result;
    };
}

// Holds a server's handler until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool entered = false;
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    // In the handler: tells the test it is there, then waits to be let go.
    void wait() {
        std::unique_lock lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    bool waitEntered() {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered; });
    }
};

}  // namespace zarv::test
