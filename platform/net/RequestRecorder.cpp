/*
 * Keeps a log of sent requests for each living recorder. The constructor and destructor enter and
 * leave a global list; noteSent() parses a request once and gives each listed recorder a copy, and
 * noteAnswered() later finds the entry by id and completes it. Two locks are involved:
 * recordersMutex for the list and each recorder's mutex_ for its log. The static calls take them
 * in that order, while the queries take just mutex_.
 */
#include "net/RequestRecorder.h"
#include "foundation/PercentEncoding.h"

#include <strings.h>

#include <algorithm>

namespace net {

namespace {

std::mutex recordersMutex;
// Use only with recordersMutex held.
std::vector<RequestRecorder*>& recorders() {
    static std::vector<RequestRecorder*> list;
    return list;
}

// Splits at '&' and then at the first '=': "a=1&&b&c=x=y" gives a "1", b "" and c "x=y"; the empty
// piece is skipped. Decoding comes after the splitting, so an encoded '&' or '=' stays part of its
// name or value. Repeated names are all kept.
std::multimap<std::string, std::string> parseUrlEncoded(std::string_view text) {
    std::multimap<std::string, std::string> params;
    while (!text.empty()) {
        auto end = text.find('&');
        auto pair = text.substr(0, end);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            if (eq == std::string_view::npos) params.emplace(fnd::PercentEncoding::unescape(pair, true), std::string());
            else params.emplace(fnd::PercentEncoding::unescape(pair.substr(0, eq), true), fnd::PercentEncoding::unescape(pair.substr(eq + 1), true));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return params;
}

// "/topic/info.json?x" and "topic/info.json" name the same path.
std::string_view normalizedPath(std::string_view path) {
    if (auto q = path.find('?'); q != std::string_view::npos) path = path.substr(0, q);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

bool requestRecorderSameName(std::string_view a, std::string_view b) {
    // The lengths are compared first, since a string_view need not end in a null and strncasecmp
    // is told to look at a.size() characters of both.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string SentRequest::param(const std::string& key) const {
    if (auto it = query.find(key); it != query.end()) return it->second;
    if (auto it = form.find(key); it != form.end()) return it->second;
    return {};
}

// Tells a parameter sent with an empty value from an absent one; param() answers "" for both.
bool SentRequest::hasParam(const std::string& key) const { return query.count(key) > 0 || form.count(key) > 0; }

std::string SentRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (requestRecorderSameName(n, name)) return v;
    return {};
}

bool SentRequest::isTo(std::string_view base) const { return url.compare(0, base.size(), base) == 0; }

RequestRecorder::RequestRecorder() {
    std::lock_guard lock(recordersMutex);
    recorders().push_back(this);
}

RequestRecorder::~RequestRecorder() {
    // Waits for a noteSent() or noteAnswered() in progress, which may be calling this recorder
    // through the list.
    std::lock_guard lock(recordersMutex);
    std::erase(recorders(), this);
}

void RequestRecorder::noteSent(uint64_t id, const std::string& method, const std::string& url, const std::string& body,
                               const std::vector<std::string>& headerLines) {
    std::lock_guard lock(recordersMutex);
    if (recorders().empty()) return;

    SentRequest r;
    r.id = id;
    r.method = method;
    r.url = url;
    r.body = body;
    std::string_view rest = url;
    // The fragment goes first, as it may itself contain a '?'.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    std::string_view queryText;
    if (auto q = rest.find('?'); q != std::string_view::npos) {
        queryText = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    // The query is already cut off, so a "://" inside a parameter is not taken for the scheme. A
    // URL with no slash after the host has an empty path.
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        auto slash = rest.find('/', scheme + 3);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    // Decoded last, so an encoded '?' in the path does not cut it short.
    r.path = fnd::PercentEncoding::unescape(normalizedPath(rest));
    r.query = parseUrlEncoded(queryText);
    bool formBody = false;
    for (const auto& line : headerLines) {
        // The first of the two characters decides the form: "Content-Type: text/html;
        // charset=utf-8" splits at the colon and keeps its semicolon in the value, while "Name;"
        // is a header with an empty value. A line with neither is skipped.
        auto sep = line.find_first_of(":;");
        if (sep == std::string::npos) continue;
        std::string name = line.substr(0, sep);
        std::string value = line[sep] == ';' ? std::string() : line.substr(sep + 1);
        // For a value of spaces alone find_first_not_of gives npos, and min() turns that into
        // erasing the whole value.
        value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
        // A prefix test, so a trailing "; charset=utf-8" is accepted. It has to come before name
        // and value are moved away below.
        if (requestRecorderSameName(name, "Content-Type") && value.rfind("application/x-www-form-urlencoded", 0) == 0) formBody = true;
        r.headers.emplace_back(std::move(name), std::move(value));
    }
    if (formBody) r.form = parseUrlEncoded(body);
    for (auto* recorder : recorders()) recorder->add(r);
}

void RequestRecorder::noteAnswered(uint64_t id, int status, const std::string& body) {
    std::lock_guard lock(recordersMutex);
    for (auto* recorder : recorders()) recorder->markAnswered(id, status, body);
}

void RequestRecorder::add(const SentRequest& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
}

// An id that is not in the log changes nothing, for instance when the request was sent before this
// recorder existed or was cleared since.
void RequestRecorder::markAnswered(uint64_t id, int status, const std::string& body) {
    std::lock_guard lock(mutex_);
    for (auto& r : requests_) {
        if (r.id != id) continue;
        r.answered = true;
        r.answerStatus = status;
        r.answerBody = body;
    }
}

size_t RequestRecorder::unanswered() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(), [](const SentRequest& r) { return !r.answered; }));
}

std::vector<SentRequest> RequestRecorder::takeAnswered() {
    std::lock_guard lock(mutex_);
    std::vector<SentRequest> answered;
    std::erase_if(requests_, [&](SentRequest& r) {
        if (!r.answered) return false;
        // Moved out just before the erase drops the element; unanswered requests stay in their
        // order.
        answered.push_back(std::move(r));
        return true;
    });
    return answered;
}

// Answers a copy, so the caller can walk it while other threads go on recording.
std::vector<SentRequest> RequestRecorder::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<SentRequest> RequestRecorder::requestsFor(std::string_view path) const {
    // Leading slashes and a query are ignored, but the argument is not decoded. As r.path is, pass
    // "a b" and not "a%20b".
    path = normalizedPath(path);
    std::lock_guard lock(mutex_);
    std::vector<SentRequest> out;
    for (const auto& r : requests_)
        if (r.path == path) out.push_back(r);
    return out;
}

// Searches from the newest entry back, so the latest request sent to the path wins.
std::optional<SentRequest> RequestRecorder::last(std::string_view path) const {
    path = normalizedPath(path);
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->path == path) return *it;
    return std::nullopt;
}

size_t RequestRecorder::count() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

size_t RequestRecorder::count(std::string_view path) const {
    path = normalizedPath(path);
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(), [&](const SentRequest& r) { return r.path == path; }));
}

void RequestRecorder::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace net
