#include "RequestLog.h"

#include "ScriptBook.h"

namespace demo {

namespace {

size_t contentOf(const Request& r) {
    size_t bytes = r.target.size() + r.body.size();
    for (const Params* params : {&r.query, &r.form})
        for (const auto& [key, value] : *params) bytes += key.size() + value.size();
    for (const auto& [name, value] : r.headers) bytes += name.size() + value.size();
    for (const auto& part : r.parts) bytes += part.content.size();
    return bytes;
}

// Lets go of what the request carried, all but its short fields: its body and parts, and the
// values (and a target) longer than kShortValue.
void shed(Request& r) {
    std::string().swap(r.body);
    std::vector<FormPart>().swap(r.parts);
    if (r.target.size() > RequestLog::kShortValue) r.target = "/" + r.path;
    for (Params* params : {&r.query, &r.form})
        for (auto& [key, value] : *params)
            if (value.size() > RequestLog::kShortValue) std::string().swap(value);
    for (auto& [name, value] : r.headers)
        if (value.size() > RequestLog::kShortValue) std::string().swap(value);
}

}  // namespace

void RequestLog::add(Request request) {
    {
        std::lock_guard lock(mutex_);
        held_ += contentOf(request);
        requests_.push_back(std::move(request));
        while (held_ > kContentBytes && kept_ + 1 < requests_.size()) {
            Request& oldest = requests_[kept_++];
            held_ -= contentOf(oldest);
            shed(oldest);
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
    std::vector<Request>().swap(requests_);
    held_ = kept_ = 0;
}

bool RequestLog::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

}  // namespace demo
