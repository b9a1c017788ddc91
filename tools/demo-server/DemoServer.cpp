#include "DemoServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>

#include "ConnectionCloser.h"
#include "ConnectionServer.h"
#include "DataFolder.h"
#include "PaymentKeys.h"
#include "RequestLog.h"
#include "ScriptBook.h"
#include "UploadService.h"
#include "state/ServerState.h"
#include "state/TimeShift.h"

#ifndef ZARV_DEMO_DATA_DIR
#define ZARV_DEMO_DATA_DIR "tools/demo-server/data"
#endif
#ifndef ZARV_DEMO_MEDIA_DIR
#define ZARV_DEMO_MEDIA_DIR "build/demo-media"
#endif

namespace demo {

namespace {

// "ping/KEY/": one plain segment between "ping/" and the closing slash.
bool isActivationPing(std::string_view path) {
    constexpr std::string_view kPing = "ping/";
    if (path.substr(0, kPing.size()) != kPing || path.size() < kPing.size() + 2 || path.back() != '/') return false;
    const std::string_view key = path.substr(kPing.size(), path.size() - kPing.size() - 1);
    return std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Whether an If-Range names the version the answer is: its strong ETag, or its Last-Modified date
// exactly (a weak tag never matches, as a range must not join two versions).
bool sameVersion(const std::string& ifRange, const httplib::Response& out) {
    if (startsWith(ifRange, "W/")) return false;
    if (startsWith(ifRange, "\"")) return out.has_header("ETag") && out.get_header_value("ETag") == ifRange;
    return out.has_header("Last-Modified") && out.get_header_value("Last-Modified") == ifRange;
}

// The part of a body of `size` bytes that a Range header asks for: "bytes=first-last",
// "bytes=first-" or "bytes=-suffix", the unit in any case. Whole: no header, one the server does
// not take (another unit, several ranges, a malformed one), or an empty body; the whole body
// answers it, as a server ignores a range unit it does not know. Unsatisfiable: a range that
// starts past the end.
struct BodyRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    size_t first = 0;
    size_t count = 0;
};

BodyRange requestedRange(std::string_view header, size_t size) {
    BodyRange whole;
    constexpr std::string_view unit = "bytes=";
    if (size == 0 || header.size() <= unit.size() || lowerCase(std::string(header.substr(0, unit.size()))) != unit)
        return whole;
    const std::string_view spec = header.substr(unit.size());
    const auto dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos) return whole;
    // Digits only, at most 18 of them; nothing for an empty side.
    auto number = [](std::string_view digits) -> std::optional<uint64_t> {
        if (digits.empty() || digits.size() > 18) return std::nullopt;
        uint64_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        return value;
    };
    const std::string_view left = spec.substr(0, dash), right = spec.substr(dash + 1);
    const auto first = number(left), last = number(right);
    if (left.empty()) {
        // The last `suffix` bytes.
        if (!last || *last == 0) return whole;
        const size_t count = static_cast<size_t>(std::min<uint64_t>(*last, size));
        return {BodyRange::Kind::Part, size - count, count};
    }
    if (!first || (!right.empty() && (!last || *last < *first))) return whole;
    if (*first >= size) return {BodyRange::Kind::Unsatisfiable, 0, 0};
    const uint64_t end = right.empty() ? size - 1 : std::min<uint64_t>(*last, size - 1);
    return {BodyRange::Kind::Part, static_cast<size_t>(*first), static_cast<size_t>(end - *first + 1)};
}

Request makeRequest(const httplib::Request& in) {
    Request r;
    r.time = std::chrono::system_clock::now();
    r.method = in.method;
    r.target = in.target;
    r.remotePort = in.remote_port;
    r.remoteAddress = in.remote_addr;
    r.path = in.path;  // already percent-decoded by the library
    if (!r.path.empty() && r.path.front() == '/') r.path.erase(0, 1);
    if (auto q = in.target.find('?'); q != std::string::npos)
        r.query = Request::parseUrlEncoded(std::string_view(in.target).substr(q + 1));

    for (const auto& [name, value] : in.headers) {
        auto key = lowerCase(name);
        // The library adds the peer's and its own address as pseudo-headers.
        if (key == "remote_addr" || key == "remote_port" || key == "local_addr" ||
            key == "local_port")
            continue;
        r.headers.emplace(std::move(key), value);
    }
    // The library is not shown the Range header, nor a Content-Type other than a multipart form's
    // (see ConnectionServer); they were sent all the same.
    if (const std::string& range = ConnectionServer::rangeAsSent(); !range.empty()) r.headers.emplace("range", range);
    if (const std::string& type = ConnectionServer::contentTypeAsSent(); !type.empty()) r.headers.emplace("content-type", type);
    r.contentType = r.header("content-type");
    r.body = in.body;

    const auto type = lowerCase(r.contentType);
    if (startsWith(type, "application/x-www-form-urlencoded")) {
        r.form = Request::parseUrlEncoded(r.body);
    } else if (startsWith(type, "multipart/form-data")) {
        for (const auto& [name, part] : in.files) {
            r.parts.push_back({part.name, part.filename, part.content_type, part.content});
            if (part.filename.empty()) r.form.emplace(part.name, part.content);
        }
    }
    return r;
}

// The paths whose forms carry what a person wrote, at no length the app bounds.
constexpr std::string_view kWrittenPaths[] = {
    "topic/edit.json",    "topic/video.json",   "act/join.json",      "act/addReply.json", "reply/add.json",
    "append/advise.json", "feedback/ceo.json",  "order/appraise.json", "exchange/apply.json", "user/edit.json",
};

// HTTP 404 with an envelope body, so that a reader of the body sees why.
Reply notFound(const std::string& message) {
    Reply r = Reply::envelope(404, message);
    r.httpStatus = 404;
    return r;
}

}  // namespace

struct DemoServer::Impl {
    Options options;
    DataFolder data;
    PaymentKeys paymentKeys;
    ScriptBook scripts;
    RequestLog log;
    std::unique_ptr<ServerState> state;
    // Sessions given before the state was made (addSession), with the mutex that guards them.
    std::mutex sessionsMutex;
    std::vector<std::pair<std::string, int64_t>> sessions;
    mutable std::mutex textsMutex;
    std::vector<TextMessage> texts;

    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    std::atomic<int> port{0};
    std::atomic<bool> listenEnded{false};

    // Guards stopping and the holds; stopChanged is told of every change to either.
    mutable std::mutex stopMutex;
    std::condition_variable stopChanged;
    bool stopping = false;
    // Held paths, each with the test's choice of its requests (empty: all of them).
    std::map<std::string, std::function<bool(const Request&)>, std::less<>> held;
    std::map<std::string, size_t, std::less<>> waiting;
    // How often each path was released: a paused body goes on once its path's count moves.
    std::map<std::string, uint64_t, std::less<>> releases;

    explicit Impl(Options o) : options(withMedia(std::move(o))), data(options.dataDir, options.mediaDir) {}

    static Options withMedia(Options o) {
        if (o.mediaDir.empty() && !o.dataDir.empty() && o.dataDir == defaultDataDir()) o.mediaDir = defaultMediaDir();
        return o;
    }

    std::string baseUrl() const {
        const auto& h = options.host;
        const bool v6 = h.find(':') != std::string::npos;
        return "http://" + (v6 ? "[" + h + "]" : h) + ":" + std::to_string(port.load()) + "/";
    }

    static std::chrono::milliseconds huntLate() {
        static const std::chrono::milliseconds late{[] {
            const char* value = std::getenv("ZARV_HUNT_LATE_MS");
            return value ? std::max(0L, std::atol(value)) : 0L;
        }()};
        return late;
    }

    // Waits a scripted delay; false when the server is stopping meanwhile.
    bool waitDelay(std::chrono::milliseconds delay) {
        std::unique_lock lock(stopMutex);
        return !stopChanged.wait_for(lock, delay, [&] { return stopping; });
    }

    // The pay information carries the private half of the demo merchant key, as JSON text.
    void fillPaymentKey(std::string& bytes) {
        static constexpr std::string_view token = "{{alipay_pks}}";
        const size_t pos = bytes.find(token);
        if (pos == std::string::npos) return;
        std::string quoted = nlohmann::json(paymentKeys.privateKeyBody()).dump();
        bytes.replace(pos, token.size(), quoted.substr(1, quoted.size() - 2));
    }

    // Waits while the request's path is held for it; false when the server is stopping meanwhile.
    bool waitWhileHeld(const Request& request) {
        const std::string& path = request.path;
        std::function<bool(const Request&)> which;
        {
            std::lock_guard lock(stopMutex);
            auto it = held.find(path);
            if (it == held.end()) return true;
            which = it->second;
        }
        // The test's choice runs outside the lock: it may ask the server things.
        if (which && !which(request)) return true;
        std::unique_lock lock(stopMutex);
        if (!held.count(path)) return true;
        ++waiting[path];
        stopChanged.wait(lock, [&] { return stopping || !held.count(path); });
        if (--waiting[path] == 0) waiting.erase(path);
        return !stopping;
    }

    // A reply that depends on a parameter comes from a file named by it: "topic/info.json" with
    // tid=20001 is answered by "topic/info/tid=20001.json" when that file exists. Only plain
    // names and values (letters, digits, '_' and '-') are looked up. The seed of the state is no
    // answer.
    DataFolder::Entry dataEntry(const Request& request) {
        DataFolder::Entry entry;
        if (startsWith(request.path, "seed/")) {
            entry.result = DataFolder::Result::Refused;
            return entry;
        }
        // A file named by one of the request's parameters answers ahead of the plain file.
        Params params = request.query;
        for (const auto& [name, value] : request.form)
            if (!params.count(name)) params.emplace(name, value);
        for (const auto& variant : DataFolder::variantPaths(request.path, params)) {
            entry = data.read(variant, baseUrl());
            if (entry.result == DataFolder::Result::Found) break;
        }
        if (entry.result != DataFolder::Result::Found) entry = data.read(request.path, baseUrl());
        if (entry.result == DataFolder::Result::Found && state && startsWith(entry.contentType, "application/json"))
            state->timeShift().shiftText(entry.bytes);
        return entry;
    }

    Reply answerFromData(const Request& request) {
        DataFolder::Entry entry = dataEntry(request);
        switch (entry.result) {
        case DataFolder::Result::Found:
            fillPaymentKey(entry.bytes);
            return Reply::raw(std::move(entry.bytes), std::move(entry.contentType));
        case DataFolder::Result::Refused:
            return notFound("请求路径无效");
        case DataFolder::Result::Missing:
            break;
        }
        return notFound("接口不存在");
    }

    void handle(const httplib::Request& in, httplib::Response& out) {
        Request request = makeRequest(in);
        log.add(request);
        Reply reply = replyFor(request);
        if (reply.kind == Reply::Kind::Close) return closeConnection(in, out);
        respond(in, out, std::move(reply), request.path);
    }

    // What answers the request: a script's reply, else the state's, else the data's file; the
    // close of its connection when the server stops while the answer waits (for a hold, a delay).
    Reply replyFor(const Request& request) {
        // The app's activation ping ("ping/KEY/?devicename=…") comes here when no ad-tracking host
        // is set: the tracker takes it and answers nothing (the log keeps it).
        if (isActivationPing(request.path)) return Reply::raw("", "text/plain; charset=utf-8");
        if (!DataFolder::isSafeRequestPath(request.path)) return notFound("请求路径无效");
        Reply reply = scripts.take(request).value_or(Reply::fromData());
        // The state acts when the request arrives, whenever its answer goes out.
        if (reply.kind == Reply::Kind::FromData && state)
            if (auto answered = state->answer(request)) {
                const auto scriptedDelay = reply.delay;
                reply = std::move(*answered);
                if (reply.delay.count() == 0) reply.delay = scriptedDelay;
            }
        // A hunting aid, off unless ZARV_HUNT_LATE_MS=N is set: every answer goes out N ms late.
        if (huntLate().count() > 0 && !waitDelay(huntLate())) return Reply::closeConnection();
        if (!waitWhileHeld(request)) return Reply::closeConnection();
        if (reply.delay.count() > 0 && !waitDelay(reply.delay)) return Reply::closeConnection();
        if (reply.kind == Reply::Kind::FromData) return fileReply(request, reply.pacing);
        return reply;
    }

    // The data's file for the request, sent at the pacing given, or as slowly as its address asks.
    Reply fileReply(const Request& request, const Reply::Pacing& pacing) {
        Reply file = answerFromData(request);
        file.pacing = pacing;
        // A data file can be asked for slowly: "video/a.mov?drip=65536" drips 64 KiB a second;
        // "&burst=30000&lull=800" sends its first 30 000 bytes at once and starts the drip
        // 800 ms after them.
        auto number = [&](const char* key) -> uint64_t {
            auto found = request.query.find(key);
            return found == request.query.end() ? 0 : std::strtoull(found->second.c_str(), nullptr, 10);
        };
        if (const uint64_t drip = number("drip")) {
            file.pacing.dripBytesPerSecond = drip;
            file.pacing.burstBytes = number("burst");
            file.pacing.lull = std::chrono::milliseconds(std::min<uint64_t>(number("lull"), 60000));
        }
        return file;
    }

    // Ends the request's connection without an answer.
    void closeConnection(const httplib::Request& in, httplib::Response& out) {
        if (ConnectionCloser::closeConnection(in.local_port > 0 ? in.local_port : port.load(), in.remote_port))
            return;  // the library's attempt to answer fails on the shut socket
        // Could not find the connection: the closest we can do is an empty 500.
        out.status = 500;
        out.set_header("Connection", "close");
        ConnectionServer::closeAfterThisAnswer();
    }

    // The part of the reply's body a GET asks for (unless the reply says "Accept-Ranges: none"),
    // with the body's version in its ETag; the whole body for any other request.
    BodyRange askedRange(const httplib::Request& in, httplib::Response& out, const Reply& reply) {
        const std::string& bytes = reply.bodyBytes();
        BodyRange range;
        const bool takesRanges = std::none_of(reply.headers.begin(), reply.headers.end(), [](const auto& header) {
            return lowerCase(header.first) == "accept-ranges" && lowerCase(header.second) == "none";
        });
        if (reply.httpStatus == 200 && in.method == "GET" && takesRanges) {
            range = requestedRange(ConnectionServer::rangeAsSent(), bytes.size());
            // The body's version, which a client asking for the rest of it checks (a sticky
            // reply names it already: its bytes are not hashed for every request).
            if (!reply.namesVersion()) out.set_header("ETag", Reply::versionTag(bytes));
            // A part asked for "If-Range" a version the body no longer is: the whole body answers.
            if (range.kind != BodyRange::Kind::Whole && in.has_header("If-Range") &&
                !sameVersion(in.get_header_value("If-Range"), out))
                range = BodyRange{};
        }
        return range;
    }

    // A GET may ask for a part of a whole answer: it gets that part, and its connection stays open
    // for the client's next request (a player fetching a video in parts). Every other answer
    // closes its connection, so that no client sends a request on a connection that a scripted
    // answer may drop. The library's own reading of ranges is not used: it announces a range that
    // runs past the end of the body as it was asked for.
    void respond(const httplib::Request& in, httplib::Response& out, Reply reply, const std::string& path) {
        out.status = reply.httpStatus;
        for (const auto& [name, value] : reply.headers) out.set_header(name, value);
        const std::string& bytes = reply.bodyBytes();
        BodyRange range = askedRange(in, out, reply);
        const_cast<httplib::Request&>(in).ranges.clear();
        if (range.kind == BodyRange::Kind::Unsatisfiable) {
            out.status = 416;
            out.set_header("Content-Range", "bytes */" + std::to_string(bytes.size()));
            out.set_header("Connection", "close");
            ConnectionServer::closeAfterThisAnswer();
            out.set_content("", reply.contentType.c_str());
            return;
        }
        if (range.kind == BodyRange::Kind::Part) {
            out.status = 206;
            out.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                std::to_string(range.first + range.count - 1) + "/" +
                                                std::to_string(bytes.size()));
        } else {
            range.count = bytes.size();
            out.set_header("Connection", "close");
            ConnectionServer::closeAfterThisAnswer();
        }
        // A large body (a video) goes out piece by piece, its first bytes at once.
        if (reply.pacing.any() || range.count > kPiece)
            sendPaced(out, std::move(reply), ScriptBook::normalize(path), range.first, range.count);
        else if (range.count == bytes.size())
            out.set_content(bytes, reply.contentType.c_str());
        else
            out.set_content(bytes.substr(range.first, range.count), reply.contentType.c_str());
    }

    static constexpr size_t kAnsweringThreads = 16;
    static constexpr size_t kPiece = 64 * 1024;
    static constexpr size_t kLargePiece = 1024 * 1024;
    // Of each connection (the system doubles it for its own bookkeeping).
    static constexpr size_t kSendBufferBytes = 128 * 1024;

    // The `count` bytes of the body from `first` on, piece by piece as its pacing says (which
    // counts in offsets of the whole body), on the answering thread.
    void sendPaced(httplib::Response& out, Reply reply, const std::string& path, size_t first, size_t count) {
        auto body = reply.sharedBody ? std::move(reply.sharedBody) : std::make_shared<const std::string>(std::move(reply.body));
        const Reply::Pacing pacing = reply.pacing;
        uint64_t releasedBefore = 0;
        {
            std::lock_guard lock(stopMutex);
            releasedBefore = releases[path];
        }
        out.set_content_provider(count, reply.contentType,
                                 [this, body, pacing, path, releasedBefore, first, count](size_t sent, size_t, httplib::DataSink& sink) {
            const size_t offset = first + sent;
            size_t end = first + count;
            if (pacing.cutAfterBytes) {
                if (offset >= *pacing.cutAfterBytes) return false;  // the library drops the connection
                end = std::min<size_t>(end, *pacing.cutAfterBytes);
            }
            if (pacing.pauseAfterBytes) {
                if (offset == *pacing.pauseAfterBytes && !waitForRelease(path, releasedBefore)) return false;
                if (offset < *pacing.pauseAfterBytes) end = std::min<size_t>(end, *pacing.pauseAfterBytes);
            }
            if (pacing.dripBytesPerSecond > 0 && offset < pacing.burstBytes) {
                end = std::min<size_t>(end, pacing.burstBytes);
            } else if (pacing.dripBytesPerSecond > 0) {
                // A twentieth of a second's worth every twentieth of a second (after the burst, the
                // lull first).
                const size_t step = std::max<uint64_t>(1, pacing.dripBytesPerSecond / 20);
                end = std::min(end, offset + step);
                const bool afterBurst = pacing.burstBytes > 0 && offset == pacing.burstBytes;
                if (sent > 0 && !waitDelay(afterBurst ? pacing.lull : std::chrono::milliseconds(50))) return false;
            } else {
                // The first piece goes at once; the rest in larger ones, each of which costs a
                // few calls into the system.
                end = std::min(end, offset + (sent == 0 ? kPiece : kLargePiece));
            }
            return sink.write(body->data() + offset, end - offset);
        });
    }

    // The HTTP server, every method of every path answered by handle.
    std::unique_ptr<ConnectionServer> makeHttp() {
        // Connections stay open only after a part of a body (see respond): clients never reuse a
        // connection that a scripted reply may drop. A connection waits for its next request (or its
        // first) without an answering thread, for the head deadline at most (see ConnectionServer for
        // how a connection is served).
        ConnectionServer::Limits limits{options.requestHeadDeadline, options.requestBodyDeadline, kAnsweringThreads};
        limits.bodyCap = &DemoServer::bodyCap;
        limits.maxConnections = options.maxConnections > 0 ? options.maxConnections : connectionCap(ConnectionServer::fileLimit());
        auto http = std::make_unique<ConnectionServer>(std::move(limits));
        http->set_keep_alive_max_count(100);
        // A body written after its headers goes out at once, not after the client's delayed ack.
        http->set_tcp_nodelay(true);
        // A connection's send buffer stays small (the accepted sockets take it from the listening one):
        // a client that stops reading a large body, as a player does while it decodes its first
        // frame, is not sent megabytes it has not asked for yet, each copied on the machine it shares.
        http->set_socket_options([](socket_t sock) {
            httplib::default_socket_options(sock);
            const int bytes = static_cast<int>(kSendBufferBytes);
            setsockopt(sock, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
        });
        auto handler = [this](const httplib::Request& in, httplib::Response& out) { handle(in, out); };
        const std::string any = ".*";
        http->Get(any, handler);
        http->Post(any, httplib::Server::Handler(handler));
        http->Put(any, httplib::Server::Handler(handler));
        http->Patch(any, httplib::Server::Handler(handler));
        http->Delete(any, httplib::Server::Handler(handler));
        http->Options(any, handler);
        return http;
    }

    // Binds the server to the options' address and runs its accept loop on the thread.
    void listen(std::unique_ptr<ConnectionServer> server) {
        const auto& host = options.host;
        int bound = options.port;
        if (bound > 0) {
            if (!server->bind_to_port(host, bound)) bound = -1;
        } else {
            bound = server->bind_to_any_port(host);
        }
        if (bound <= 0 || !server->useSystemBacklog())
            throw std::runtime_error("demo server: cannot listen on " + host + ":" + std::to_string(options.port));
        port = bound;

        auto* raw = server.get();
        listenEnded = false;
        thread = std::thread([raw, this] {
            raw->listen_after_bind();
            listenEnded = true;
        });
        // stop() only takes effect once the accept loop runs.
        while (!raw->is_running() && !listenEnded) std::this_thread::yield();
        http = std::move(server);
    }

    // Waits until the path is released after `before` releases; false when the server is stopping.
    bool waitForRelease(const std::string& path, uint64_t before) {
        std::unique_lock lock(stopMutex);
        stopChanged.wait(lock, [&] { return stopping || releases[path] != before; });
        return !stopping;
    }
};

DemoServer::DemoServer() : DemoServer(Options{}) {}

DemoServer::DemoServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DemoServer::~DemoServer() { stop(); }

std::string DemoServer::alipayPublicKeyPem() const { return impl_->paymentKeys.publicKeyPem(); }

std::string DemoServer::alipayPrivateKeyBody() const { return impl_->paymentKeys.privateKeyBody(); }

std::filesystem::path DemoServer::defaultDataDir() { return ZARV_DEMO_DATA_DIR; }
std::filesystem::path DemoServer::defaultMediaDir() { return ZARV_DEMO_MEDIA_DIR; }
std::filesystem::path DemoServer::defaultVendorKeysFile() { return ZARV_DEMO_VENDOR_KEYS; }

size_t DemoServer::bodyCap(std::string_view path) {
    const bool written = std::find(std::begin(kWrittenPaths), std::end(kWrittenPaths), path) != std::end(kWrittenPaths);
    return written ? kWrittenBodyCap : kFormBodyCap;
}

size_t DemoServer::connectionCap(size_t files) {
    const size_t listeners = ConnectionServer::connectionCap(files);
    const size_t uploads = 2 * UploadService::connectionCap(files);
    return listeners > uploads ? listeners - uploads : 1;
}

std::vector<DemoServer::TextMessage> DemoServer::textMessages() const {
    std::lock_guard lock(impl_->textsMutex);
    return impl_->texts;
}

ServerState* DemoServer::state() const { return impl_->state.get(); }

void DemoServer::addSession(const std::string& token, int64_t uid) {
    std::lock_guard lock(impl_->sessionsMutex);
    if (impl_->state) impl_->state->addSession(token, uid);
    else impl_->sessions.emplace_back(token, uid);
}

std::optional<int64_t> DemoServer::sessionOwner(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    std::lock_guard lock(impl_->sessionsMutex);
    if (impl_->state) return impl_->state->sessionOwner(token);
    for (auto it = impl_->sessions.rbegin(); it != impl_->sessions.rend(); ++it)
        if (it->first == token) return it->second;
    return std::nullopt;
}

void DemoServer::start() {
    if (impl_->http) return;
    if (!impl_->state && ServerState::hasSeed(impl_->options.dataDir)) {
        ServerState::Options options;
        options.dataDir = impl_->options.dataDir;
        options.stateDir = impl_->options.stateDir;
        options.clock = impl_->options.clock;
        options.publishDelay = impl_->options.publishDelay;
        options.account = impl_->options.account;
        options.mediaSource = impl_->options.mediaSource;
        options.vendorKeys = svc::VendorKeys::read(impl_->options.vendorKeysFile.empty() ? defaultVendorKeysFile()
                                                                                          : impl_->options.vendorKeysFile);
        options.sessionsFile = impl_->options.sessionsFile;
        options.signInLimits = impl_->options.signInLimits;
        options.sendText = [impl = impl_.get()](const std::string& mobile, const std::string& text) {
            const TextMessage message{mobile, text};
            {
                std::lock_guard lock(impl->textsMutex);
                impl->texts.push_back(message);
            }
            if (impl->options.onTextMessage) impl->options.onTextMessage(message);
        };
        auto* impl = impl_.get();
        // What the chat server hands over names the server's address, as its answers do.
        if (impl_->options.chatPush)
            options.chatPush = [impl, push = impl_->options.chatPush](int64_t touid, const std::string& body) {
                std::string filled = body;
                const std::string token = "{{base}}", base = impl->baseUrl();
                for (size_t at = filled.find(token); at != std::string::npos; at = filled.find(token, at + base.size()))
                    filled.replace(at, token.size(), base);
                push(touid, filled);
            };
        auto state = std::make_unique<ServerState>(
            options,
            [impl](const Request& request) -> std::optional<std::string> {
                auto entry = impl->dataEntry(request);
                if (entry.result != DataFolder::Result::Found) return std::nullopt;
                return std::move(entry.bytes);
            },
            [impl] { return impl->baseUrl(); });
        std::lock_guard lock(impl_->sessionsMutex);
        for (const auto& [token, uid] : impl_->sessions) state->addSession(token, uid);
        impl_->sessions.clear();
        impl_->state = std::move(state);
    }
    // Writing to a connection the peer dropped must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    {
        std::lock_guard lock(impl_->stopMutex);
        impl_->stopping = false;
    }
    impl_->listen(impl_->makeHttp());
}

void DemoServer::stop() {
    if (!impl_->http) return;
    {
        std::lock_guard lock(impl_->stopMutex);
        impl_->stopping = true;
    }
    impl_->stopChanged.notify_all();
    impl_->http->stop();
    ConnectionCloser::closeAllConnections(impl_->port.load());
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->http.reset();
}

bool DemoServer::isRunning() const { return impl_->http && impl_->http->is_running(); }

const std::string& DemoServer::host() const { return impl_->options.host; }
int DemoServer::port() const { return impl_->port.load(); }
std::string DemoServer::baseUrl() const { return impl_->baseUrl(); }
std::string DemoServer::urlFor(std::string_view path) const {
    return impl_->baseUrl() + std::string(path);
}
const std::filesystem::path& DemoServer::dataDir() const { return impl_->options.dataDir; }

void DemoServer::replyOnce(std::string_view path, Reply reply) {
    impl_->scripts.replyOnce(path, std::move(reply));
}
void DemoServer::reply(std::string_view path, Reply reply) {
    impl_->scripts.reply(path, std::move(reply));
}
void DemoServer::onRequest(std::string_view path, Handler handler) {
    impl_->scripts.onRequest(path, std::move(handler));
}
void DemoServer::clearReplies(std::string_view path) { impl_->scripts.clear(path); }
void DemoServer::clearReplies() { impl_->scripts.clearAll(); }

void DemoServer::hold(std::string_view path, std::function<bool(const Request&)> which) {
    std::lock_guard lock(impl_->stopMutex);
    impl_->held[ScriptBook::normalize(path)] = std::move(which);
}

void DemoServer::release(std::string_view path) {
    {
        std::lock_guard lock(impl_->stopMutex);
        const std::string key = ScriptBook::normalize(path);
        if (auto it = impl_->held.find(key); it != impl_->held.end()) impl_->held.erase(it);
        ++impl_->releases[key];
    }
    impl_->stopChanged.notify_all();
}

size_t DemoServer::heldCount(std::string_view path) const {
    std::lock_guard lock(impl_->stopMutex);
    auto it = impl_->waiting.find(ScriptBook::normalize(path));
    return it == impl_->waiting.end() ? 0 : it->second;
}

std::vector<Request> DemoServer::requests() const { return impl_->log.all(); }
std::vector<Request> DemoServer::requestsFor(std::string_view path) const {
    return impl_->log.forPath(path);
}
std::optional<Request> DemoServer::lastRequest(std::string_view path) const {
    return impl_->log.last(path);
}
size_t DemoServer::requestCount() const { return impl_->log.count(); }
size_t DemoServer::requestCount(std::string_view path) const { return impl_->log.count(path); }
void DemoServer::clearRequests() { impl_->log.clear(); }
bool DemoServer::waitForRequests(size_t n, std::chrono::milliseconds timeout) const {
    return impl_->log.waitForCount(n, timeout);
}

}  // namespace demo
