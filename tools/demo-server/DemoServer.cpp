#include "DemoServer.h"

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

#include "ConnectionLoop.h"
#include "DataFolder.h"
#include "HeadFields.h"
#include "PaymentKeys.h"
#include "RequestLog.h"
#include "ScriptBook.h"
#include "UploadService.h"
#include "foundation/Mutex.h"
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
bool sameVersion(const std::string& ifRange, const std::vector<std::pair<std::string, std::string>>& fields) {
    if (startsWith(ifRange, "W/")) return false;
    const std::string named = startsWith(ifRange, "\"") ? "etag" : "last-modified";
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return lowerCase(f.first) == named; });
    return field != fields.end() && field->second == ifRange;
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
    // Sessions given before the state was made (addSession).
    fnd::Mutex sessionsMutex;
    std::vector<std::pair<std::string, int64_t>> sessions GUARDED_BY(sessionsMutex);
    mutable fnd::Mutex textsMutex;
    std::vector<TextMessage> texts GUARDED_BY(textsMutex);
    static constexpr size_t kTextsKept = 10000;
    // The upload service attached, as the state reads it (attach()).
    fnd::Mutex mediaMutex;
    UploadService::Media uploaded GUARDED_BY(mediaMutex);

    UploadService::Media uploadedMedia() {
        fnd::MutexLock lock(mediaMutex);
        return uploaded;
    }

    // The loop that serves the API's port: the options' (shared with other ports) or its own.
    std::unique_ptr<ConnectionLoop> ownLoop;
    ConnectionLoop* loop = nullptr;
    std::atomic<int> port{0};

    // stopChanged is told of every change to stopping or the holds.
    mutable fnd::Mutex stopMutex;
    fnd::CondVar stopChanged;
    bool stopping GUARDED_BY(stopMutex) = false;
    // Held paths, each with the test's choice of its requests (empty: all of them).
    std::map<std::string, std::function<bool(const Request&)>, std::less<>> held GUARDED_BY(stopMutex);
    std::map<std::string, size_t, std::less<>> waiting GUARDED_BY(stopMutex);
    // How often each path was released: a paused body goes on once its path's count moves.
    std::map<std::string, uint64_t, std::less<>> releases GUARDED_BY(stopMutex);

    explicit Impl(Options o) : options(withMedia(std::move(o))), data(options.dataDir, options.mediaDir) {}

    static Options withMedia(Options o) {
        if (o.mediaDir.empty() && !o.dataDir.empty() && o.dataDir == defaultDataDir()) o.mediaDir = defaultMediaDir();
        if (o.vendorKeys.empty()) o.vendorKeys = svc::VendorKeys::made();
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
            fnd::MutexLock lock(stopMutex);
            auto it = held.find(path);
            if (it == held.end()) return true;
            which = it->second;
        }
        // The test's choice runs outside the lock: it may ask the server things.
        if (which && !which(request)) return true;
        fnd::MutexLock lock(stopMutex);
        if (!held.count(path)) return true;
        ++waiting[path];
        while (!stopping && held.count(path)) stopChanged.wait(stopMutex);
        if (--waiting[path] == 0) waiting.erase(path);
        return !stopping;
    }

    // A reply that depends on a parameter comes from a file named by it: "topic/info.json" with
    // tid=20001 is answered by "topic/info/tid=20001.json" when that file exists. Only plain
    // names and values (letters, digits, '_' and '-') are looked up. The seed of the state is no
    // answer.
    DataFolder::Entry dataEntry(const Request& request, DataFolder::Reading reading = DataFolder::Reading::Whole) {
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
        if (entry.result != DataFolder::Result::Found) entry = data.read(request.path, baseUrl(), reading);
        if (entry.result == DataFolder::Result::Found && state && startsWith(entry.contentType, "application/json"))
            state->timeShift().shiftText(entry.bytes);
        return entry;
    }

    Reply answerFromData(const Request& request) {
        // A picture or a video goes from the disk as its client takes it.
        DataFolder::Entry entry = dataEntry(request, DataFolder::Reading::FromDisk);
        switch (entry.result) {
        case DataFolder::Result::Found:
            if (entry.file) return Reply::fromFile(std::move(*entry.file), std::move(entry.contentType));
            fillPaymentKey(entry.bytes);
            return Reply::raw(std::move(entry.bytes), std::move(entry.contentType));
        case DataFolder::Result::Refused:
            return notFound("请求路径无效");
        case DataFolder::Result::Missing:
            break;
        }
        return notFound("接口不存在");
    }

    ConnectionLoop::Answer handle(const Request& request) {
        log.add(request);
        Reply reply = replyFor(request);
        if (reply.kind == Reply::Kind::Close) {
            ConnectionLoop::Answer drop;
            drop.drop = true;
            return drop;
        }
        return respond(request, std::move(reply));
    }

    // What answers the request: a script's reply, else the state's, else the data's file; the
    // close of its connection when the server stops while the request is held. A delay is the
    // loop's to wait (Answer::delay), on a timer: no thread waits it out.
    Reply replyFor(const Request& request) {
        // The app's activation ping ("ping/KEY/?devicename=…") comes here when no ad-tracking host
        // is set: the tracker takes it and answers nothing (the log keeps it).
        if (isActivationPing(request.path)) return Reply::raw("", "text/plain; charset=utf-8");
        if (!DataFolder::isSafeRequestPath(request.path)) return notFound("请求路径无效");
        // More parameters than any request of the app's has: no request of the app's.
        if (request.parametersCut) return Reply::envelope(400, "参数错误");
        Reply reply = scripts.take(request).value_or(Reply::fromData());
        // The state acts when the request arrives, whenever its answer goes out.
        if (reply.kind == Reply::Kind::FromData && state)
            if (auto answered = state->answer(request)) {
                const auto scriptedDelay = reply.delay;
                reply = std::move(*answered);
                if (reply.delay.count() == 0) reply.delay = scriptedDelay;
            }
        // A hunting aid, off unless ZARV_HUNT_LATE_MS=N is set: every answer goes out N ms late by
        // the real clock (a test's own loop clock would hold it for good). Tests only: it holds
        // the answering thread.
        if (huntLate().count() > 0) std::this_thread::sleep_for(huntLate());
        if (!waitWhileHeld(request)) return Reply::closeConnection();
        if (reply.kind == Reply::Kind::FromData) {
            Reply file = fileReply(request, reply.pacing);
            file.delay = reply.delay;
            return file;
        }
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

    // The part of the reply's body a GET asks for (unless the reply says "Accept-Ranges: none"),
    // with the body's version in its ETag (added to fields); the whole body for any other request.
    BodyRange askedRange(const Request& in, const Reply& reply, std::vector<std::pair<std::string, std::string>>& fields) {
        BodyRange range;
        const bool takesRanges = std::none_of(reply.headers.begin(), reply.headers.end(), [](const auto& header) {
            return lowerCase(header.first) == "accept-ranges" && lowerCase(header.second) == "none";
        });
        if (reply.httpStatus == 200 && in.method == "GET" && takesRanges) {
            std::string ranges;
            for (auto [it, end] = in.headers.equal_range("range"); it != end; ++it) ranges += (ranges.empty() ? "" : ", ") + it->second;
            range = requestedRange(ranges, reply.bodySize());
            // The body's version, which a client asking for the rest of it checks (a sticky
            // reply names it already: its bytes are not hashed for every request; a file's is
            // its size and its last change).
            if (!reply.namesVersion())
                fields.emplace_back("ETag", reply.file ? reply.file->versionTag() : Reply::versionTag(reply.bodyBytes()));
            // A part asked for "If-Range" a version the body no longer is: the whole body answers.
            if (range.kind != BodyRange::Kind::Whole && in.hasHeader("If-Range") && !sameVersion(in.header("If-Range"), fields))
                range = BodyRange{};
        }
        return range;
    }

    // A GET may ask for a part of a whole answer: it gets that part, and its connection stays open
    // for the client's next request (a player fetching a video in parts). Every other answer
    // closes its connection, so that no client sends a request on a connection that a scripted
    // answer may drop. A body the script shares among its answers is marked so for the loop,
    // which counts it once.
    ConnectionLoop::Answer respond(const Request& in, Reply reply) {
        ConnectionLoop::Answer out;
        out.status = reply.httpStatus;
        out.delay = reply.delay;
        for (const auto& [name, value] : reply.headers) out.fields.emplace_back(name, value);
        BodyRange range = askedRange(in, reply, out.fields);
        const bool typed = std::any_of(out.fields.begin(), out.fields.end(), [](const auto& f) { return lowerCase(f.first) == "content-type"; });
        if (!typed) out.fields.emplace_back("Content-Type", reply.contentType);
        const size_t size = reply.bodySize();
        if (range.kind == BodyRange::Kind::Unsatisfiable) {
            out.status = 416;
            out.fields.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            return out;
        }
        if (range.kind == BodyRange::Kind::Part) {
            out.status = 206;
            out.fields.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                         std::to_string(range.first + range.count - 1) + "/" + std::to_string(size));
            out.keepOpen = true;
        } else {
            range.count = size;
        }
        if (reply.file) {
            out.file = std::move(reply.file);
        } else if (reply.sharedBody) {
            out.body = std::move(reply.sharedBody);
            out.sharedBody = true;
        } else {
            out.body = std::make_shared<const std::string>(std::move(reply.body));
        }
        out.first = range.first;
        out.count = range.count;
        out.pacing = reply.pacing;
        if (reply.pacing.pauseAfterBytes) {
            const std::string path = ScriptBook::normalize(in.path);
            uint64_t before = 0;
            {
                fnd::MutexLock lock(stopMutex);
                before = releases[path];
            }
            out.released = [this, path, before] {
                fnd::MutexLock lock(stopMutex);
                return stopping || releases[path] != before;
            };
        }
        return out;
    }

    // Of each connection (the system doubles it for its own bookkeeping): a client that stops
    // reading a large body, as a player does while it decodes its first frame, is not sent
    // megabytes it has not asked for yet.
    static constexpr int kSendBufferBytes = 128 * 1024;

    // Binds the API's port on the options' loop, else on a loop of its own, which it starts; the
    // port's limits and the request log's are the loop's, and so is the ledger the log charges.
    void listen() {
        std::unique_ptr<ConnectionLoop> own = options.loop ? nullptr : std::make_unique<ConnectionLoop>(options.limits, options.loopClock);
        ConnectionLoop* made = own ? own.get() : options.loop;
        log.keepWithin(made->limits().requestLog, made->ledger());
        ConnectionLoop::PortSpec spec;
        spec.host = options.host;
        spec.port = options.port;
        spec.limits = made->limits().api;
        spec.handler = [this](Request& request) { return handle(request); };
        spec.sendBufferBytes = kSendBufferBytes;
        try {
            port = made->boundPort(made->listen(std::move(spec)));
        } catch (const std::exception&) {
            throw std::runtime_error("demo server: cannot listen on " + options.host + ":" + std::to_string(options.port));
        }
        if (own) own->start();
        ownLoop = std::move(own);
        loop = made;
    }

    // Waits until the path is released after `before` releases; false when the server is stopping.
    bool waitForRelease(const std::string& path, uint64_t before) {
        fnd::MutexLock lock(stopMutex);
        while (!stopping && releases[path] == before) stopChanged.wait(stopMutex);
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
const svc::VendorKeys& DemoServer::vendorKeys() const { return impl_->options.vendorKeys; }

std::vector<DemoServer::TextMessage> DemoServer::textMessages() const {
    fnd::MutexLock lock(impl_->textsMutex);
    return impl_->texts;
}

ServerState* DemoServer::state() const { return impl_->state.get(); }

void DemoServer::addSession(const std::string& token, int64_t uid) {
    fnd::MutexLock lock(impl_->sessionsMutex);
    if (impl_->state) impl_->state->addSession(token, uid);
    else impl_->sessions.emplace_back(token, uid);
}

void DemoServer::attach(UploadService& uploads) {
    auto media = uploads.media();
    onRequest(UploadService::kAllInOnePath, media.allInOne);
    {
        fnd::MutexLock lock(impl_->mediaMutex);
        impl_->uploaded = std::move(media);
    }
    // What the state says, once it is made (start()): without one, every file stays and every
    // user may hold their full share.
    auto* impl = impl_.get();
    const auto state = [impl] {
        fnd::MutexLock lock(impl->sessionsMutex);
        return impl->state.get();
    };
    uploads.attach(UploadService::Peers{
        [this](const std::string& token) { return signedInUser(token); },
        [state](int64_t mid) {
            ServerState* s = state();
            return !s || s->mediaInUse(mid);
        },
        [state](int64_t uid) {
            ServerState* s = state();
            if (!s) return UploadStore::Standing{};
            const AccountStanding standing = s->standing(uid);
            return UploadStore::Standing{standing.established, standing.block};
        },
    });
}

std::optional<int64_t> DemoServer::signedInUser(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    fnd::MutexLock lock(impl_->sessionsMutex);
    if (impl_->state) return impl_->state->signedInUser(token);
    for (auto it = impl_->sessions.rbegin(); it != impl_->sessions.rend(); ++it)
        if (it->first == token) return it->second;
    return std::nullopt;
}

void DemoServer::start() {
    if (impl_->loop) return;
    if (!impl_->state && ServerState::hasSeed(impl_->options.dataDir)) {
        ServerState::Options options;
        options.dataDir = impl_->options.dataDir;
        options.stateDir = impl_->options.stateDir;
        options.clock = impl_->options.clock;
        options.publishDelay = impl_->options.publishDelay;
        options.account = impl_->options.account;
        options.mediaSource = impl_->options.mediaSource;
        auto* media = impl_.get();
        options.mediaUploader = [media](int64_t mid) -> std::optional<int64_t> {
            const auto uploaded = media->uploadedMedia();
            // Without the service, every file is anyone's.
            return uploaded.uploader ? uploaded.uploader(mid) : std::optional<int64_t>(0);
        };
        options.vendorKeys = impl_->options.vendorKeys;
        options.sessionsFile = impl_->options.sessionsFile;
        options.signInLimits = impl_->options.signInLimits;
        options.statementSteps = impl_->options.statementSteps;
        options.stateBytes = impl_->options.stateBytes;
        options.sendText = [impl = impl_.get()](const std::string& mobile, const std::string& text) {
            const TextMessage message{mobile, text};
            {
                fnd::MutexLock lock(impl->textsMutex);
                impl->texts.push_back(message);
                // The newest alone, however long the server runs.
                if (impl->texts.size() > Impl::kTextsKept)
                    impl->texts.erase(impl->texts.begin(), impl->texts.begin() + Impl::kTextsKept / 2);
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
                return push(touid, filled);
            };
        auto state = std::make_unique<ServerState>(
            options,
            [impl](const Request& request) -> std::optional<std::string> {
                auto entry = impl->dataEntry(request);
                if (entry.result != DataFolder::Result::Found) return std::nullopt;
                return std::move(entry.bytes);
            },
            [impl] { return impl->baseUrl(); });
        fnd::MutexLock lock(impl_->sessionsMutex);
        for (const auto& [token, uid] : impl_->sessions) state->addSession(token, uid);
        impl_->sessions.clear();
        impl_->state = std::move(state);
    }
    // Writing to a connection the peer dropped must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    {
        fnd::MutexLock lock(impl_->stopMutex);
        impl_->stopping = false;
    }
    impl_->listen();
}

void DemoServer::stop() {
    if (!impl_->loop) return;
    {
        fnd::MutexLock lock(impl_->stopMutex);
        impl_->stopping = true;
    }
    impl_->stopChanged.notifyAll();
    if (impl_->ownLoop) impl_->ownLoop->stop();
    impl_->ownLoop.reset();
    impl_->loop = nullptr;
}

bool DemoServer::isRunning() const { return impl_->loop && impl_->loop->running(); }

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
    fnd::MutexLock lock(impl_->stopMutex);
    impl_->held[ScriptBook::normalize(path)] = std::move(which);
}

void DemoServer::release(std::string_view path) {
    {
        fnd::MutexLock lock(impl_->stopMutex);
        const std::string key = ScriptBook::normalize(path);
        if (auto it = impl_->held.find(key); it != impl_->held.end()) impl_->held.erase(it);
        ++impl_->releases[key];
    }
    impl_->stopChanged.notifyAll();
    // A body paused on the path goes on.
    if (impl_->loop) impl_->loop->wake();
}

std::shared_ptr<Ledger> DemoServer::ledger() const { return impl_->loop ? impl_->loop->ledger() : nullptr; }

size_t DemoServer::heldCount(std::string_view path) const {
    fnd::MutexLock lock(impl_->stopMutex);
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
