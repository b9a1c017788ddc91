/*
 * Turns request descriptions into CurlTransfer objects and hands them to the engine. The get and
 * post calls go through send, the downloads and streams through streamingTransfer, and both routes
 * meet in start, which adds the id, timer, gate callback and recording before giving the transfer
 * away. fetchSync does similar preparation but performs its transfer on the calling thread without
 * start. The default headers are shared between threads under headersMutex_, and alive_ is shared
 * with the transfers so that work outliving the client can tell it is gone.
 */
#include "net/HttpClient.h"

#include <strings.h>

#include <cctype>

#include "foundation/RunLoop.h"
#include "net/CurlEngine.h"
#include "net/FormEncoding.h"
#include "net/Reachability.h"
#include "net/RequestRecorder.h"

namespace net {

namespace {

// One counter for all clients in the process, because the id also pairs the recorder's sent and
// answered notes.
std::atomic<uint64_t> nextTaskId{1};

bool httpClientSameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "scheme://…": a URL of its own, not a path under the base.
bool isAbsoluteURL(std::string_view s) {
    auto sep = s.find("://");
    if (sep == std::string_view::npos || sep == 0 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s.substr(0, sep))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

bool queryInURL(const std::string& method) { return method == "GET" || method == "HEAD" || method == "DELETE"; }

}  // namespace

HttpClient::HttpClient(std::string baseURL)
    : baseURL_(std::move(baseURL)), alive_(std::make_shared<std::atomic<bool>>(true)), engine_(std::make_shared<CurlEngine>()) {}

// The flag drops before the engine goes, so a completion already posted for an offline request
// finds it false and does nothing.
HttpClient::~HttpClient() {
    *alive_ = false;
    engine_.reset();   // stops the worker; transfers in flight go without completion
}

std::string HttpClient::absoluteURL(std::string_view path) const {
    if (isAbsoluteURL(path)) return std::string(path);
    if (path.empty()) return baseURL_;
    std::string url = baseURL_;
    const bool baseSlash = !url.empty() && url.back() == '/';
    const bool pathSlash = path.front() == '/';
    if (baseSlash && pathSlash) path.remove_prefix(1);
    else if (!baseSlash && !pathSlash) url.push_back('/');
    url += path;
    return url;
}

void HttpClient::setDefaultHeader(std::string name, std::string value) {
    std::lock_guard lock(headersMutex_);
    // A header that is already there under any letter case keeps its first spelling and its place;
    // only the value changes.
    for (auto& [n, v] : defaultHeaders_) {
        if (httpClientSameName(n, name)) {
            v = std::move(value);
            return;
        }
    }
    defaultHeaders_.emplace_back(std::move(name), std::move(value));
}

void HttpClient::removeDefaultHeader(std::string_view name) {
    std::lock_guard lock(headersMutex_);
    std::erase_if(defaultHeaders_, [&](const auto& h) { return httpClientSameName(h.first, name); });
}

std::optional<std::string> HttpClient::defaultHeader(std::string_view name) const {
    std::lock_guard lock(headersMutex_);
    for (const auto& [n, v] : defaultHeaders_)
        if (httpClientSameName(n, name)) return v;
    return std::nullopt;
}

std::pair<std::string, std::string> HttpClient::encode(const HttpRequest& request) const {
    std::string url = absoluteURL(request.url);
    const std::string encoded = FormEncoding::encode(request.params);
    if (!queryInURL(request.method)) return {url, encoded};
    if (!encoded.empty()) {
        // With k=v to add, "/a" becomes "/a?k=v", "/a?x=1" becomes "/a?x=1&k=v", and "/a?" needs
        // no separator.
        auto q = url.find('?');
        if (q == std::string::npos) url.push_back('?');
        else if (url.back() != '?' && url.back() != '&') url.push_back('&');
        url += encoded;
    }
    return {url, {}};
}

std::vector<std::string> HttpClient::headerLines(const HttpRequest& request, bool formBody) const {
    std::vector<std::pair<std::string, std::string>> headers;
    {
        // Copied under the lock, so the merging below works on a snapshot that other threads can't
        // change.
        std::lock_guard lock(headersMutex_);
        headers = defaultHeaders_;
    }
    // Omission comes first and touches only the defaults: a request may omit a default header and
    // still send its own of that name, and the form's Content-Type can't be omitted this way.
    for (const auto& name : request.omittedHeaders)
        std::erase_if(headers, [&](const auto& h) { return httpClientSameName(h.first, name); });
    if (formBody) headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    for (const auto& header : request.headers) {
        // Erasing before adding lets a request header replace a default, the form's Content-Type,
        // or an earlier entry of the same name in the request's own list.
        std::erase_if(headers, [&](const auto& h) { return httpClientSameName(h.first, header.first); });
        headers.push_back(header);
    }
    std::vector<std::string> lines;
    lines.reserve(headers.size());
    for (const auto& [name, value] : headers) {
        // A header value never carries a line break into the request.
        if (name.find_first_of("\r\n:") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) continue;
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        lines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    return lines;
}

std::shared_ptr<HttpTask> HttpClient::get(std::string_view path, const fnd::Value& params, double timeout, Completion completion) {
    HttpRequest r;
    r.method = "GET";
    r.url = std::string(path);
    r.params = params;
    r.timeout = timeout;
    return send(r, std::move(completion));
}

std::shared_ptr<HttpTask> HttpClient::post(std::string_view path, const fnd::Value& params, double timeout, Completion completion) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::string(path);
    r.params = params;
    r.timeout = timeout;
    return send(r, std::move(completion));
}

std::shared_ptr<HttpTask> HttpClient::send(const HttpRequest& request, Completion completion) {
    auto t = std::make_unique<CurlTransfer>();
    t->method = request.method.empty() ? "GET" : request.method;
    HttpRequest normalized = request;
    // encode and headerLines choose between query and body by the method, so they need the
    // resolved one: an empty method would otherwise count as one with a form body.
    normalized.method = t->method;
    std::tie(t->url, t->body) = encode(normalized);
    t->headerLines = headerLines(normalized, !queryInURL(t->method));
    t->timeout = request.timeout > 0 ? request.timeout : kDefaultTimeout;
    t->maxBodyBytes = maxReplyBytes_;
    // The timeout runs on the main loop's clock (virtual in tests), like every other timer.
    t->curlTimeout = false;
    if (request.progress) {
        t->progress = std::make_shared<CurlTransfer::Progress>();
        t->progress->report = request.progress;
    }
    return start(std::move(t), std::move(completion));
}

std::shared_ptr<HttpTask> HttpClient::download(std::string_view url, const std::filesystem::path& destPath, Completion completion,
                                               double timeout) {
    // The empty handler leaves onData unset, so no relay is made either.
    return downloadWithData(url, destPath, DataHandler(), std::move(completion), timeout);
}

std::unique_ptr<CurlTransfer> HttpClient::streamingTransfer(std::string_view url, DataHandler onData, double timeout,
                                                            DataThread dataThread) {
    auto t = std::make_unique<CurlTransfer>();
    t->method = "GET";
    t->url = absoluteURL(url);
    // A blank request adds and omits nothing, which leaves just the default headers.
    t->headerLines = headerLines(HttpRequest{}, false);
    t->timeout = timeout > 0 ? timeout : kDefaultTimeout;
    t->maxBodyBytes = maxDownloadBytes_;
    t->keepBody = false;
    if (onData) {
        t->onData = std::move(onData);
        // Only a handler meant for the main loop gets a relay; its absence marks one that runs on
        // the transfer's thread.
        if (dataThread == DataThread::Main) t->relay = std::make_shared<DataRelay>();
    }
    return t;
}

std::shared_ptr<HttpTask> HttpClient::downloadWithData(std::string_view url, const std::filesystem::path& destPath,
                                                       DataHandler onData, Completion completion, double timeout,
                                                       DataThread dataThread, std::shared_ptr<DataGate> gate,
                                                       uint64_t firstPartBytes) {
    auto t = streamingTransfer(url, std::move(onData), timeout, dataThread);
    // The destination path is what sets a download apart from stream, which uses the same transfer
    // without one.
    t->downloadPath = destPath;
    t->gate = std::move(gate);
    t->firstPartBytes = firstPartBytes;
    return start(std::move(t), std::move(completion));
}

std::shared_ptr<HttpTask> HttpClient::stream(std::string_view url, DataHandler onData, Completion completion, double timeout,
                                             DataThread dataThread) {
    return start(streamingTransfer(url, std::move(onData), timeout, dataThread), std::move(completion));
}

std::shared_ptr<HttpTask> HttpClient::start(std::unique_ptr<CurlTransfer> t, Completion completion) {
    t->id = nextTaskId++;
    t->completion = std::move(completion);
    t->loop = fnd::RunLoop::mainPtr();
    t->alive = alive_;
    // Must be made before the transfer is moved into the engine, since t is null from then on.
    auto task = std::make_shared<HttpTask>(t->id, t->method, t->url, t->body, engine_);
    if (Reachability::shared()->status() == Reachability::NotReachable) {
        // Posted rather than called, so that the caller has its task before the completion runs.
        // The lambda captures alive_ by value and never touches the client, which may be destroyed
        // by then. This path returns before the timer and the recorder, so an offline request
        // leaves no note.
        t->loop->post([alive = alive_, completion = std::move(t->completion), url = t->url]() {
            if (*alive && completion) completion(HttpResult{{}, HttpError::withCode(UrlError::NotConnectedToInternet, url)});
        });
        return task;
    }
    if (!t->curlTimeout) {
        // Held weakly so that a pending timer doesn't keep the engine running after the client is
        // gone. The timer names the transfer by id because the engine owns the object by the time
        // it fires.
        std::weak_ptr<CurlEngine> engine = engine_;
        const uint64_t id = t->id;
        t->timeoutTimer = t->loop->after(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(t->timeout)), [engine, id]() {
            if (auto e = engine.lock()) e->cancel(id, UrlError::TimedOut);
        });
    }
    if (t->gate) {
        std::weak_ptr<CurlEngine> engine = engine_;
        // Weak for the same reason as the timer: the gate is shared with the receiver and may be
        // opened after the client is destroyed.
        t->resume = [engine, id = t->id] {
            if (auto e = engine.lock()) e->resume(id);
        };
    }
    t->awaited = fnd::AwaitedWork(t->loop, fnd::AwaitedWork::Kind::Answer);
    // Noted before the engine starts, so even an immediate reply can't be recorded ahead of its
    // request.
    RequestRecorder::noteSent(t->id, t->method, t->url, t->body, t->headerLines);
    // Wraps the caller's completion, which is moved into the lambda before the assignment replaces
    // it. The caller runs first, then the answer is noted, even when no completion was given.
    t->completion = [id = t->id, completion = std::move(t->completion)](const HttpResult& result) {
        if (completion) completion(result);
        RequestRecorder::noteAnswered(id, result.response.status, result.response.body);
    };
    engine_->start(std::move(t));
    return task;
}

HttpResult HttpClient::fetchSync(const HttpRequest& request) {
    CurlTransfer t;
    t.method = request.method.empty() ? "GET" : request.method;
    HttpRequest normalized = request;
    normalized.method = t.method;
    std::tie(t.url, t.body) = encode(normalized);
    t.headerLines = headerLines(normalized, !queryInURL(t.method));
    t.timeout = request.timeout > 0 ? request.timeout : kDefaultTimeout;
    t.maxBodyBytes = maxReplyBytes_;
    // Checked before an id is taken, so an offline call returns at once and records nothing. The
    // URL is already built by then, because the error carries it.
    if (Reachability::shared()->status() == Reachability::NotReachable)
        return HttpResult{{}, HttpError::withCode(UrlError::NotConnectedToInternet, t.url)};
    const uint64_t id = nextTaskId++;
    RequestRecorder::noteSent(id, t.method, t.url, t.body, t.headerLines);
    // The transfer lives on this stack frame, which works because perform finishes before
    // returning. request.progress is not used on this path.
    HttpResult result = CurlEngine::perform(t);
    RequestRecorder::noteAnswered(id, result.response.status, result.response.body);
    return result;
}

void HttpClient::cancelAll() { engine_->cancelAll(); }

bool HttpClient::addTrustedCA(const std::string& pemPath) { return CurlEngine::addTrustedCA(pemPath); }

}  // namespace net
