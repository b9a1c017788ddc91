#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Log.h"

namespace fnd {

// Collects every line logged (from any thread) while it lives; for tests.
class LogCapture {
public:
    struct Line {
        Log::Level level;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> messages() const;
    // True when some line contains text.
    bool contains(std::string_view text) const;
    void clear();

private:
    friend class Log;
    static void deliver(Log::Level level, std::string_view message);

    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace fnd
