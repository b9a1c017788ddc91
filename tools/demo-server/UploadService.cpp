#include "UploadService.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "ConnectionLoop.h"
#include "DemoServer.h"
#include "HeadFields.h"
#include "Reply.h"
#include "UploadStore.h"

namespace demo {

namespace {

// A whole decimal number (an optional '-' and digits only); nothing otherwise.
std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

}  // namespace

std::string UploadRequest::header(const std::string& name) const {
    auto it = headers.find(lowerCase(name));
    return it == headers.end() ? std::string() : it->second;
}

bool UploadRequest::hasHeader(const std::string& name) const { return headers.count(lowerCase(name)) > 0; }

std::string UploadRequest::param(const std::string& key) const {
    if (auto it = query.find(key); it != query.end()) return it->second;
    if (auto it = form.find(key); it != form.end()) return it->second;
    return {};
}

UploadService::Fault UploadService::Fault::cutAt(int64_t byte) { return Fault{Kind::Cut, byte, 0}; }
UploadService::Fault UploadService::Fault::answer(int httpStatus, int64_t atByte) {
    return Fault{Kind::Answer, atByte, httpStatus};
}
UploadService::Fault UploadService::Fault::stall(int64_t atByte) { return Fault{Kind::Stall, atByte, 0}; }

struct UploadService::Impl : ConnectionLoop::StreamPort {
    using Link = ConnectionLoop::Link;

    // What the service keeps of one connection's request, as the loop serves it.
    struct Stream {
        enum class Mode {
            Small,    // a small call: its body read whole by the loop
            Upload,   // an upload's body arriving, written into its part
            Drain,    // an upload's body arriving, read and dropped (the file is whole already)
            Working,  // its upload's part being resumed or finished on the file thread
        };
        Mode mode = Mode::Small;
        UploadRequest request;
        // Its request's record in the log, while the log is the one it went into (see logEpoch).
        size_t record = 0;
        uint64_t recordEpoch = 0;
        int64_t bodyLeft = 0;  // Drain: bytes of the body still to come
        // Upload: its hold on the upload's part (where it writes next), the fault it meets and
        // the file offset where that strikes (past the end: never).
        UploadStore::Writer writer;
        std::optional<Fault> fault;
        int64_t strikeAt = 0;
        // Drain: the answer once the body has come (0: none).
        int answerStatus = 0;
        std::string answerBody;
    };

    explicit Impl(Options o)
        : options(std::move(o)),
          store(options.storeDir,
                UploadStore::Limits{kMaxFileBytes, options.bytesPerUser, kMaxPartsPerUser,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(kPartIdleTime), kHashCheckpointBytes,
                                    options.limits.uploadStore.storeBytes, options.limits.uploadStore.freeDiskFloor},
                options.clock, options.freeDisk) {}

    Options options;
    UploadStore store;
    // The loop that serves the port: the options' (shared) or its own.
    std::unique_ptr<ConnectionLoop> ownLoop;
    ConnectionLoop* loop = nullptr;
    std::atomic<int> port{0};
    // The loop thread's: each connection's request.
    std::unordered_map<uint64_t, Stream> streams;

    // The file thread: resumes and finishes parts, one at a time, and hands each answer to the loop.
    std::thread fileThread;
    std::mutex workMutex;  // the two below
    std::condition_variable workCame;
    std::deque<std::function<void()>> work;
    bool workEnds = false;

    mutable std::mutex mutex;  // everything below
    // The signed-in user a session token is (the API server's sessions, attach()).
    std::function<std::optional<int64_t>(const std::string& token)> signedInUser;
    std::deque<Fault> faults;
    std::optional<Fault> standingFault;
    std::deque<int64_t> claims;
    std::vector<UploadRequest> log;
    uint64_t logEpoch = 0;  // one more for each clearRequests()

    std::string hostPort() const { return options.host + ":" + std::to_string(port.load()); }

    // ---- the API server's all-in-one check (runs on the API server's thread)

    // The signed-in user of the live session the token names, when the `uid` the request names (if
    // any) is that user; else nothing.
    std::optional<int64_t> ownerOf(const std::string& token, const std::string& uidParam) {
        std::function<std::optional<int64_t>(const std::string&)> owners;
        {
            std::lock_guard lock(mutex);
            owners = signedInUser;
        }
        if (!owners || token.empty()) return std::nullopt;
        const auto owner = owners(token);
        const auto uid = parseInteger(uidParam);
        if (!owner || (uid && *uid > 0 && *uid != *owner)) return std::nullopt;
        return owner;
    }
    static Reply notSignedIn() { return Reply::envelope(401, "验证失败,请重新登录"); }
    // Why an upload cannot go on, when the store says there is no room for it: the message the app
    // shows (status 413); null otherwise.
    static const char* noRoom(UploadStore::Outcome outcome) {
        switch (outcome) {
        case UploadStore::Outcome::Full: return "你的上传空间已用完";
        case UploadStore::Outcome::TooManyParts: return "上传中的文件过多,请稍后再试";
        case UploadStore::Outcome::StoreFull: return "服务器存储空间不足,请稍后再试";
        default: return nullptr;
        }
    }

    Reply allInOne(const Request& request) {
        const auto uid = ownerOf(request.header("token"), request.param("uid"));
        if (!uid) return notSignedIn();
        const std::string sha1 = request.param("sha1");
        const auto size = parseInteger(request.param("size"));
        if (!UploadStore::isSha1Name(sha1) || !size || *size < 0) return Reply::envelope(400, "参数错误");
        const auto offer = store.begin(*uid, sha1, *size);
        switch (offer.outcome) {
        case UploadStore::Outcome::Whole: return Reply::envelope(200, "", {{"mid", offer.mid}, {"status", 1}});
        case UploadStore::Outcome::TooLarge:
            return Reply::envelope(413, "文件过大,不能超过" + std::to_string(kMaxFileBytes >> 20) + "MB");
        default:
            if (const char* why = noRoom(offer.outcome)) return Reply::envelope(413, why);
        }
        return Reply::envelope(200, "",
                               {{"mid", offer.mid},
                                {"status", 0},
                                {"upid", offer.upid},
                                {"uploadip", hostPort()},
                                {"uploadpos", offer.held}});
    }

    // ---- the record of each request

    void addRecord(Stream& c) {
        std::lock_guard lock(mutex);
        log.push_back(c.request);
        c.record = log.size() - 1;
        c.recordEpoch = logEpoch;
    }

    // The connection's record, when the log still holds it. Called with the mutex held.
    UploadRequest* recordLocked(const Stream& c) {
        return c.recordEpoch == logEpoch && c.record < log.size() ? &log[c.record] : nullptr;
    }

    void noteBody(const Stream& c, const char* data, size_t n) {
        std::lock_guard lock(mutex);
        UploadRequest* r = recordLocked(c);
        if (!r) return;
        r->bodyBytes += static_cast<int64_t>(n);
        if (r->body.size() < UploadRequest::kMaxKeptBody)
            r->body.append(data, std::min(n, UploadRequest::kMaxKeptBody - r->body.size()));
    }

    // The user of the upload port's request: its token's (a header, as on the API server).
    std::optional<int64_t> ownerOf(const UploadRequest& r) { return ownerOf(r.header("token"), r.param("uid")); }

    Reply getUpload(const UploadRequest& r) {
        const auto uid = ownerOf(r);
        if (!uid) return notSignedIn();
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        int64_t byte = 0;
        const auto outcome = upid && mid ? store.held(*uid, *upid, *mid, byte) : UploadStore::Outcome::Unknown;
        if (outcome == UploadStore::Outcome::Unknown) return Reply::envelope(404, "上传不存在");
        if (const char* why = noRoom(outcome)) return Reply::envelope(413, why);
        {
            std::lock_guard lock(mutex);
            if (!claims.empty()) {
                byte = claims.front();
                claims.pop_front();
            }
        }
        return Reply::envelope(200, "", {{"byte", byte}, {"upid", *upid}, {"mid", *mid}});
    }

    Reply uploadOver(const UploadRequest& r) {
        const auto uid = ownerOf(r);
        if (!uid) return notSignedIn();
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        const auto outcome = upid && mid ? store.over(*uid, *upid, *mid, r.param("sha1")) : UploadStore::Outcome::Unknown;
        if (outcome == UploadStore::Outcome::Unknown) return Reply::envelope(404, "上传不存在");
        if (outcome != UploadStore::Outcome::Ok) return Reply::envelope(500, "文件不完整");
        return Reply::envelope(200, "", {{"mid", *mid}});
    }

    // Answers the request and records the answer; the connection then closes.
    void answer(Link& link, Stream& c, int status, std::string body) {
        {
            std::lock_guard lock(mutex);
            if (UploadRequest* r = recordLocked(c)) r->answer = std::to_string(status) + " " + reasonFor(status);
        }
        link.answer(status, std::move(body));
    }

    void refuse(Link& link, Stream& c, int status, const std::string& message) {
        UploadStore::release(c.writer);
        answer(link, c, status, Reply::envelope(status, message).body);
    }

    // ---- the port (ConnectionLoop::StreamPort): on the loop's thread

    static UploadRequest requestOf(const RequestHead& head) {
        UploadRequest r;
        r.method = head.method;
        r.target = head.target;
        r.path = head.path;
        r.head = head.text;
        if (const auto q = r.target.find('?'); q != std::string::npos)
            r.query = Request::parseUrlEncoded(std::string_view(r.target).substr(q + 1));
        for (const auto& [name, value] : head.fields) r.headers.emplace(name, value);
        if (const auto length = contentLength(head.field("content-length"))) r.contentLength = static_cast<int64_t>(*length);
        return r;
    }

    // A request's head has come, its body one the port takes (its length known, within its cap).
    void headWhole(Link& link, const RequestHead& head) override {
        Stream& c = streams[link.id()] = Stream{};
        c.request = requestOf(head);
        addRecord(c);
        const UploadRequest& r = c.request;
        if (r.path == kUploadPath && r.method == "POST") return beginUpload(link, c);
        // A small call: its body, if any, read whole.
        if (r.contentLength <= 0) return answerSmallCall(link, c, {});
        link.readWhole();
    }

    void bodyWhole(Link& link, std::string body) override {
        if (auto it = streams.find(link.id()); it != streams.end()) answerSmallCall(link, it->second, std::move(body));
    }

    void bodyBytes(Link& link, std::string_view bytes, bool) override {
        auto it = streams.find(link.id());
        if (it == streams.end()) return;
        Stream& c = it->second;
        if (c.mode == Stream::Mode::Upload) write(link, c, bytes.data(), bytes.size());
        else if (c.mode == Stream::Mode::Drain) drop(link, c, bytes.data(), bytes.size());
    }

    void refused(const RequestHead& head, int status) override {
        Stream c;
        c.request = requestOf(head);
        c.request.answer = std::to_string(status) + " " + reasonFor(status);
        addRecord(c);
    }

    void closed(uint64_t id) override {
        if (auto it = streams.find(id); it != streams.end()) {
            UploadStore::release(it->second.writer);
            streams.erase(it);
        }
    }

    // The small call's body has come: it is answered, and the connection closed.
    void answerSmallCall(Link& link, Stream& c, std::string body) {
        UploadRequest& r = c.request;
        if (!body.empty()) {
            noteBody(c, body.data(), body.size());
            if (lowerCase(r.header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0) {
                r.form = Request::parseUrlEncoded(body);
                std::lock_guard lock(mutex);
                if (UploadRequest* record = recordLocked(c)) record->form = r.form;
            }
        }
        Reply reply;
        if (r.path == kGetUploadPath)
            reply = getUpload(r);
        else if (r.path == kUploadOverPath)
            reply = uploadOver(r);
        else
            reply = Reply::envelope(404, "接口不存在");
        answer(link, c, reply.httpStatus, reply.body);
    }

    // ---- the file thread

    void fileThreadRuns() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(workMutex);
                workCame.wait(lock, [this] { return workEnds || !work.empty(); });
                if (work.empty()) return;
                job = std::move(work.front());
                work.pop_front();
            }
            job();
        }
    }

    // Runs `job` on the file thread; what it gives back goes to `then` on the loop's thread, with
    // the connection's link and its stream (null when it has closed).
    template <class Result>
    void onFileThread(uint64_t id, std::function<Result()> job, std::function<void(Link*, Stream*, Result&)> then) {
        std::lock_guard lock(workMutex);
        work.push_back([this, id, job = std::move(job), then = std::move(then)]() mutable {
            auto result = std::make_shared<Result>(job());
            loop->post(id, [this, id, result, then = std::move(then)](Link* link) {
                auto it = link ? streams.find(id) : streams.end();
                if (it == streams.end()) return then(nullptr, nullptr, *result);
                then(link, &it->second, *result);
            });
        });
        workCame.notify_one();
    }

    // ---- uploads

    // An upload request's head has come: the request must be its user's, name the upload, and
    // start where the part can go on from; then the part is resumed on the file thread (the
    // connection not read meanwhile) and its body goes into the part. A request refused is
    // answered from its head; the body of an upload that is whole already is read and dropped,
    // and the upload's media id answered.
    void beginUpload(Link& link, Stream& c) {
        const UploadRequest& r = c.request;
        const auto uid = ownerOf(r);
        if (!uid) return refuse(link, c, 401, "验证失败,请重新登录");
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        const auto position = parseInteger(r.param("uploadpos"));
        if (!upid || !mid || !position) return refuse(link, c, 400, "上传参数错误");
        switch (const auto opened = store.open(*uid, *upid, *mid, *position, r.contentLength, c.writer)) {
        case UploadStore::Outcome::Ok: break;
        case UploadStore::Outcome::Whole:
            drainThenAnswer(link, c, *mid);
            return link.stream();
        case UploadStore::Outcome::Unknown: return refuse(link, c, 404, "上传不存在");
        default:
            if (const char* why = noRoom(opened)) return refuse(link, c, 413, why);
            return refuse(link, c, 400, "上传参数错误");
        }
        c.mode = Stream::Mode::Working;
        link.hold();
        onFileThread<std::pair<UploadStore::Outcome, UploadStore::Writer>>(
            link.id(),
            [this, writer = c.writer]() mutable {
                const auto outcome = store.resume(writer);
                return std::make_pair(outcome, writer);
            },
            [this](Link* link, Stream* c, std::pair<UploadStore::Outcome, UploadStore::Writer>& resumed) {
                if (!c) return UploadStore::release(resumed.second);
                c->writer = resumed.second;
                resumed.second.fd = -1;
                resumedUpload(*link, *c, resumed.first);
            });
    }

    void drainThenAnswer(Link& link, Stream& c, int64_t mid) {
        c.mode = Stream::Mode::Drain;
        c.bodyLeft = c.request.contentLength - c.writer.at;
        c.answerStatus = 200;
        c.answerBody = Reply::envelope(200, "", {{"mid", mid}}).body;
        if (c.bodyLeft <= 0) answer(link, c, c.answerStatus, c.answerBody);
    }

    // The part is ready from the request's position on: the fault this connection is to meet is
    // taken, and the body goes into the part.
    void resumedUpload(Link& link, Stream& c, UploadStore::Outcome outcome) {
        switch (outcome) {
        case UploadStore::Outcome::Ok: break;
        case UploadStore::Outcome::Whole:
            drainThenAnswer(link, c, c.writer.mid);
            return link.goOn();
        case UploadStore::Outcome::Superseded: return link.close();
        case UploadStore::Outcome::Invalid: return refuse(link, c, 400, "上传参数错误");
        default: return refuse(link, c, 500, "存储失败");
        }
        {
            std::lock_guard lock(mutex);
            if (!faults.empty()) {
                c.fault = faults.front();
                faults.pop_front();
            } else {
                c.fault = standingFault;
            }
        }
        const int64_t length = c.request.contentLength;
        c.strikeAt = c.fault ? std::max(c.fault->atByte, c.writer.at) : length + 1;
        c.mode = Stream::Mode::Upload;
        if (sameIgnoringCase(trimmed(c.request.header("expect")), "100-continue") && c.strikeAt > c.writer.at && !link.sendContinue())
            return link.close();
        // The fault may strike before a byte of the body.
        if (c.writer.at >= c.strikeAt || c.writer.at >= length) write(link, c, nullptr, 0);
        if (c.mode == Stream::Mode::Upload) link.goOn();
    }

    // Writes the body's bytes into the part file up to its end or where the fault strikes, and
    // then finishes the upload or lets the fault strike. The connection closes when a newer one
    // took the upload over or the part file cannot be written (what arrived before is kept); it
    // is answered 413 when the user's parts would hold too much (this part is emptied).
    void write(Link& link, Stream& c, const char* data, size_t n) {
        const int64_t length = c.request.contentLength;
        for (size_t used = 0;;) {
            const int64_t at = c.writer.at;
            if (at >= length) return finishUpload(link, c);
            if (at >= c.strikeAt) return strike(link, c);
            if (used == n) return;
            const size_t take = static_cast<size_t>(std::min<int64_t>({static_cast<int64_t>(n - used), length - at, c.strikeAt - at}));
            noteBody(c, data + used, take);
            if (const auto appended = store.append(c.writer, data + used, take); appended != UploadStore::Outcome::Ok) {
                if (const char* why = noRoom(appended)) return refuse(link, c, 413, why);
                return link.close();
            }
            used += take;
        }
    }

    // Reads and drops the body's bytes; once all have come, the answer waiting goes out and the
    // connection closes.
    void drop(Link& link, Stream& c, const char* data, size_t n) {
        const size_t take = static_cast<size_t>(std::min<int64_t>(c.bodyLeft, static_cast<int64_t>(n)));
        noteBody(c, data, take);
        c.bodyLeft -= static_cast<int64_t>(take);
        if (c.bodyLeft > 0) return;
        if (c.answerStatus) answer(link, c, c.answerStatus, c.answerBody);
        else link.close();
    }

    // The fault strikes.
    void strike(Link& link, Stream& c) {
        UploadStore::release(c.writer);
        c.mode = Stream::Mode::Drain;
        switch (c.fault->kind) {
        case Fault::Kind::Cut: return link.close();
        case Fault::Kind::Stall: return link.stall();
        case Fault::Kind::Answer: {
            // What the client still sends is read and dropped for a while.
            const int status = c.fault->httpStatus;
            return answer(link, c, status, Reply::envelope(status, reasonFor(status)).body);
        }
        }
    }

    // Every byte is here: on the file thread, the file is whole only with the SHA-1 it was
    // announced with; then the answer goes out.
    void finishUpload(Link& link, Stream& c) {
        c.mode = Stream::Mode::Working;
        link.hold();
        UploadStore::Writer writer = c.writer;
        c.writer.fd = -1;
        onFileThread<UploadStore::Outcome>(
            link.id(),
            [this, writer]() mutable {
                const auto outcome = store.finish(writer);
                UploadStore::release(writer);
                return outcome;
            },
            [this, mid = writer.mid](Link* link, Stream* c, UploadStore::Outcome& outcome) {
                if (!c) return;
                if (outcome == UploadStore::Outcome::Ok)
                    answer(*link, *c, 200, Reply::envelope(200, "", {{"mid", mid}}).body);
                else if (outcome == UploadStore::Outcome::Mismatch)
                    answer(*link, *c, 500, Reply::envelope(500, "文件校验失败").body);
                else if (outcome == UploadStore::Outcome::Failed)
                    answer(*link, *c, 500, Reply::envelope(500, "存储失败").body);
                else
                    link->close();
            });
    }
};

UploadService::UploadService(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    if (impl_->options.storeDir.empty()) throw std::invalid_argument("upload service: no store folder");
}

UploadService::~UploadService() { stop(); }

void UploadService::start() {
    if (impl_->loop) return;
    impl_->store.load();
    // The upload port is served as the API's is: one loop, one reader, the one value of limits.
    const ServerLimits limits = impl_->options.limits.resolved(ServerLimits::fileLimit());
    auto own = impl_->options.loop ? nullptr : std::make_unique<ConnectionLoop>(limits, impl_->options.loopClock);
    ConnectionLoop* loop = own ? own.get() : impl_->options.loop;
    ConnectionLoop::PortSpec spec;
    spec.host = impl_->options.host;
    spec.port = impl_->options.port;
    spec.limits = limits.uploads;
    spec.streams = impl_.get();
    try {
        impl_->port = loop->boundPort(loop->listen(std::move(spec)));
    } catch (const std::exception&) {
        throw std::runtime_error("upload service: cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port));
    }
    {
        std::lock_guard lock(impl_->workMutex);
        impl_->workEnds = false;
    }
    impl_->ownLoop = std::move(own);
    impl_->loop = loop;
    impl_->fileThread = std::thread([impl = impl_] { impl->fileThreadRuns(); });
    if (impl_->ownLoop) impl_->ownLoop->start();
}

void UploadService::stop() {
    if (!impl_->loop) return;
    if (impl_->ownLoop) impl_->ownLoop->stop();
    {
        std::lock_guard lock(impl_->workMutex);
        impl_->workEnds = true;
    }
    impl_->workCame.notify_one();
    impl_->fileThread.join();
    for (auto& [id, stream] : impl_->streams) UploadStore::release(stream.writer);
    impl_->streams.clear();
    impl_->ownLoop.reset();
    impl_->loop = nullptr;
}

size_t UploadService::connectionCap(size_t files) { return ServerLimits{}.resolved(files).uploads.connections; }

bool UploadService::isRunning() const { return impl_->loop != nullptr; }
int UploadService::port() const { return impl_->port.load(); }
std::string UploadService::hostPort() const { return impl_->hostPort(); }
const std::filesystem::path& UploadService::storeDir() const { return impl_->options.storeDir; }

void UploadService::attach(DemoServer& api) {
    std::weak_ptr<Impl> weak = impl_;
    api.onRequest(kAllInOnePath, [weak](const Request& request) {
        auto impl = weak.lock();
        return impl ? impl->allInOne(request) : Reply::envelope(503, "上传服务未启动");
    });
    std::lock_guard lock(impl_->mutex);
    impl_->signedInUser = [&api](const std::string& token) { return api.signedInUser(token); };
}

int64_t UploadService::storeFile(std::string_view bytes) { return impl_->store.storeFile(bytes); }
std::optional<std::string> UploadService::fileForMid(int64_t mid) const { return impl_->store.fileForMid(mid); }
std::optional<std::string> UploadService::storedFile(std::string_view sha1) const { return impl_->store.storedFile(sha1); }
bool UploadService::hasFile(std::string_view sha1) const { return impl_->store.hasFile(sha1); }
int64_t UploadService::bytesHeld(int64_t upid) const { return impl_->store.bytesHeld(upid); }
int64_t UploadService::upidFor(std::string_view sha1) const { return impl_->store.upidFor(sha1); }
int64_t UploadService::bytesHeldBy(int64_t uid) const { return impl_->store.bytesHeldBy(uid); }
int64_t UploadService::bytesStored() const { return impl_->store.bytesStored(); }
int64_t UploadService::rehashedBytes() const { return impl_->store.rehashedBytes(); }

void UploadService::faultOnce(Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.push_back(fault);
}

void UploadService::faultAlways(Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->standingFault = fault;
}

void UploadService::clearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.clear();
    impl_->standingFault.reset();
}

void UploadService::claimBytesOnce(int64_t byte) {
    std::lock_guard lock(impl_->mutex);
    impl_->claims.push_back(byte);
}

std::vector<UploadRequest> UploadService::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

std::vector<UploadRequest> UploadService::requestsFor(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    std::vector<UploadRequest> out;
    for (const auto& r : impl_->log)
        if (r.path == path) out.push_back(r);
    return out;
}

size_t UploadService::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log.size();
}

size_t UploadService::requestCount(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<size_t>(std::count_if(impl_->log.begin(), impl_->log.end(), [&](const auto& r) { return r.path == path; }));
}

void UploadService::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
    ++impl_->logEpoch;
}

}  // namespace demo
