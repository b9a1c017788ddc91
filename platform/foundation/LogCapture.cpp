/*
 * Collects log lines in memory for the capture objects alive when they are written: construction
 * puts an object in a process-wide list, destruction takes it out, and deliver appends a copy of
 * the line to each.
 */
#include "foundation/LogCapture.h"

#include <algorithm>

namespace fnd {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
};

Registry& registry() {
    // Left undestroyed, so logging during process exit still finds it.
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

LogCapture::LogCapture() {
    std::lock_guard lock(registry().mutex);
    registry().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(registry().mutex);
    auto& list = registry().captures;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Holds the registry lock through the loop, so a capture cannot leave the list while a line is
// added to it; the capture's own lock comes second, and its readers take that one alone.
void LogCapture::deliver(Log::Level level, std::string_view message) {
    std::lock_guard lock(registry().mutex);
    for (auto* capture : registry().captures) {
        std::lock_guard own(capture->mutex_);
        capture->lines_.push_back({level, std::string(message)});
    }
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_) out.push_back(line.message);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.message.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace fnd
