#include "RequestLog.h"

#include "ScriptBook.h"

namespace demo {

void RequestLog::add(Request request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

std::vector<Request> RequestLog::all() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Request> RequestLog::forPath(std::string_view path) const {
    const auto key = ScriptBook::normalize(path);
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r.path == key) out.push_back(r);
    return out;
}

std::optional<Request> RequestLog::last(std::string_view path) const {
    const auto key = ScriptBook::normalize(path);
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->path == key) return *it;
    return std::nullopt;
}

size_t RequestLog::count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

size_t RequestLog::count(std::string_view path) const {
    const auto key = ScriptBook::normalize(path);
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& r : requests_)
        if (r.path == key) ++n;
    return n;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool RequestLog::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

}  // namespace demo
