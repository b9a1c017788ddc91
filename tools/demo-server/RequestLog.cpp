#include "RequestLog.h"

#include "ScriptBook.h"

namespace demo {

namespace {

size_t contentOf(const Request& r) {
    size_t bytes = r.target.size() + r.head.size() + r.body.size();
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
    if (r.head.size() > RequestLog::kShortValue) std::string().swap(r.head);
    for (Params* params : {&r.query, &r.form})
        for (auto& [key, value] : *params)
            if (value.size() > RequestLog::kShortValue) std::string().swap(value);
    for (auto& [name, value] : r.headers)
        if (value.size() > RequestLog::kShortValue) std::string().swap(value);
}

}  // namespace

uint64_t RequestLog::add(Request request) {
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = first_ + requests_.size();
        held_ += contentOf(request);
        requests_.push_back(std::move(request));
        shedLocked();
    }
    changed_.notify_all();
    return number;
}

void RequestLog::update(uint64_t number, const std::function<void(Request&)>& change) {
    std::lock_guard lock(mutex_);
    if (number < first_ || number - first_ >= requests_.size()) return;
    const size_t at = static_cast<size_t>(number - first_);
    Request& r = requests_[at];
    if (at < kept_) {
        change(r);
        shed(r);
        return;
    }
    held_ -= contentOf(r);
    change(r);
    held_ += contentOf(r);
    shedLocked();
}

void RequestLog::addBody(uint64_t number, std::string_view bytes) {
    update(number, [&](Request& r) {
        r.bodyBytes += static_cast<int64_t>(bytes.size());
        if (r.body.size() < kKeptBody) r.body.append(bytes.substr(0, kKeptBody - r.body.size()));
    });
}

void RequestLog::shedLocked() {
    while (held_ > kContentBytes && kept_ + 1 < requests_.size()) {
        Request& oldest = requests_[kept_++];
        held_ -= contentOf(oldest);
        shed(oldest);
    }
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
    first_ += requests_.size();
    std::vector<Request>().swap(requests_);
    held_ = kept_ = 0;
}

bool RequestLog::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

}  // namespace demo
