#include "RequestLog.h"

#include "ScriptBook.h"

namespace demo {

namespace {

size_t contentSize(const Request& r) {
    size_t size = r.target.size() + r.body.size() + r.contentType.size();
    for (const Params* params : {&r.query, &r.form})
        for (const auto& [key, value] : *params) size += key.size() + value.size();
    for (const auto& [name, value] : r.headers) size += name.size() + value.size();
    for (const auto& part : r.parts) size += part.name.size() + part.filename.size() + part.contentType.size() + part.content.size();
    return size;
}

// Leaves the request its method, path, time and client.
void dropContent(Request& r) {
    Request kept;
    kept.method = std::move(r.method);
    kept.path = std::move(r.path);
    kept.time = r.time;
    kept.remotePort = r.remotePort;
    kept.remoteAddress = std::move(r.remoteAddress);
    r = std::move(kept);
}

}  // namespace

void RequestLog::add(Request request) {
    {
        std::lock_guard lock(mutex_);
        contentBytes_ += contentSize(request);
        requests_.push_back(std::move(request));
        while (contentBytes_ > kContentBudget && firstWithContent_ < requests_.size()) {
            Request& oldest = requests_[firstWithContent_++];
            contentBytes_ -= contentSize(oldest);
            dropContent(oldest);
        }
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
    contentBytes_ = 0;
    firstWithContent_ = 0;
}

bool RequestLog::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

}  // namespace demo
