#include "UploadService.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "ConnectionLoop.h"
#include "HeadFields.h"
#include "RequestLog.h"
#include "Reply.h"
#include "UploadStore.h"
#include "foundation/Mutex.h"

namespace demo {

namespace {

// A whole decimal number (an optional '-' and digits only); nothing otherwise.
std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

UploadService::Fault UploadService::Fault::cutAt(int64_t byte) { return Fault{Kind::Cut, byte, 0}; }
UploadService::Fault UploadService::Fault::answer(int httpStatus, int64_t atByte) {
    return Fault{Kind::Answer, atByte, httpStatus};
}
UploadService::Fault UploadService::Fault::stall(int64_t atByte) { return Fault{Kind::Stall, atByte, 0}; }

struct UploadService::Impl : ConnectionLoop::StreamPort {
    using Action = ConnectionLoop::Action;
    using Peer = ConnectionLoop::Peer;

    // What the service keeps of one connection's request, as the loop serves it.
    struct Stream {
        enum class Mode {
            Small,   // a small call: its body read whole by the loop
            Upload,  // an upload's body arriving, written into its part on the file thread
            Drain,   // an upload's body arriving, read and dropped (the file is whole already)
        };
        Mode mode = Mode::Small;
        Request request;
        uint64_t record = 0;  // its number in the log
        int64_t bodyLeft = 0;  // Drain: bytes of the body still to come
        // Drain: the answer once the body has come (0: none).
        int answerStatus = 0;
        std::string answerBody;
        // Upload: its hold on the upload's part (where it has written to; the file thread's while
        // a write is under way), the fault it meets and the file offset where that strikes (past
        // the end: never).
        UploadStore::Writer writer;
        std::optional<Fault> fault;
        int64_t strikeAt = 0;
        // Upload: the file offset its bytes have come to, those not yet with the file thread (the
        // loop charges them to the connection), and how many are (0: none; they go with their own
        // charge, until they are written, whether the connection stays or not).
        int64_t taken = 0;
        std::string pending;
        size_t writing = 0;
        // Held until the file thread's queue has room.
        bool waitingForRoom = false;
    };

    explicit Impl(Options o)
        : options(std::move(o)),
          store(options.storeDir, options.limits.store, options.clock, options.freeDisk) {}

    Options options;
    UploadStore store;
    RequestLog log;
    // The loop that serves the port: the options' (shared) or its own.
    std::unique_ptr<ConnectionLoop> ownLoop;
    ConnectionLoop* loop = nullptr;
    std::atomic<int> port{0};
    // The loop thread's: each connection's request, the bytes of uploads queued for the file
    // thread (those of connections closed since, until they are written, too), and the uploads
    // waiting for room there, by client (an address), the clients in the order of their turns.
    std::unordered_map<uint64_t, Stream> streams;
    size_t queued = 0;
    std::unordered_map<std::string, std::deque<uint64_t>> waitingForRoom;
    std::deque<std::string> roomTurns;

    // The file thread: resumes parts, writes and hashes their bytes, finishes them, one at a time,
    // and hands each outcome to the loop.
    std::thread fileThread;
    fnd::Mutex workMutex;
    fnd::CondVar workCame;
    std::deque<std::function<void()>> work GUARDED_BY(workMutex);
    bool workEnds GUARDED_BY(workMutex) = false;

    mutable fnd::Mutex mutex;
    // The signed-in user a session token is (the API server's sessions, attach()).
    std::function<std::optional<int64_t>(const std::string& token)> signedInUser GUARDED_BY(mutex);
    std::deque<Fault> faults GUARDED_BY(mutex);
    std::optional<Fault> standingFault GUARDED_BY(mutex);
    std::deque<int64_t> claims GUARDED_BY(mutex);

    std::string hostPort() const { return options.host + ":" + std::to_string(port.load()); }
    // How much of the uploads' bytes may wait for the file thread: the loop's limits, which the
    // port is served by.
    const StoreLimits& queueLimits() const { return loop->limits().store; }

    // ---- the API server's all-in-one check (runs on the API server's thread)

    // The signed-in user of the live session the token names, when the `uid` the request names (if
    // any) is that user; else nothing.
    std::optional<int64_t> ownerOf(const std::string& token, const std::string& uidParam) {
        std::function<std::optional<int64_t>(const std::string&)> owners;
        {
            fnd::MutexLock lock(mutex);
            owners = signedInUser;
        }
        if (!owners || token.empty()) return std::nullopt;
        const auto owner = owners(token);
        const auto uid = parseInteger(uidParam);
        if (!owner || (uid && *uid > 0 && *uid != *owner)) return std::nullopt;
        return owner;
    }
    // The user of a request: its token's (a header, as on the API server).
    std::optional<int64_t> ownerOf(const Request& r) { return ownerOf(r.header("token"), r.param("uid")); }
    static Reply notSignedIn() { return Reply::envelope(401, "验证失败,请重新登录"); }
    // Why an upload cannot go on, when the store says there is no room for it: the message the app
    // shows (status 413); empty otherwise.
    std::string noRoom(UploadStore::Outcome outcome) const {
        switch (outcome) {
        case UploadStore::Outcome::Full: return "你的上传空间已用完";
        case UploadStore::Outcome::NewUserFull:
            return "新注册的账号上传空间不能超过" + std::to_string(options.limits.store.newUserBytes >> 20) + "MB";
        case UploadStore::Outcome::BlockFull: return "当前网络的上传空间已用完";
        case UploadStore::Outcome::TooManyParts: return "上传中的文件过多,请稍后再试";
        case UploadStore::Outcome::TooManyFiles: return "你上传的文件数已达上限";
        case UploadStore::Outcome::StoreFull: return "服务器存储空间不足,请稍后再试";
        default: return {};
        }
    }

    Reply allInOne(const Request& request) {
        const auto uid = ownerOf(request);
        if (!uid) return notSignedIn();
        const std::string sha1 = request.param("sha1");
        const auto size = parseInteger(request.param("size"));
        if (!UploadStore::isSha1Name(sha1) || !size || *size < 0) return Reply::envelope(400, "参数错误");
        const auto offer = store.begin(*uid, sha1, *size);
        switch (offer.outcome) {
        case UploadStore::Outcome::Whole: return Reply::envelope(200, "", {{"mid", offer.mid}, {"status", 1}});
        case UploadStore::Outcome::TooLarge:
            return Reply::envelope(413, "文件过大,不能超过" + std::to_string(options.limits.store.maxFileBytes >> 20) + "MB");
        default:
            if (const auto why = noRoom(offer.outcome); !why.empty()) return Reply::envelope(413, why);
        }
        return Reply::envelope(200, "",
                               {{"mid", offer.mid},
                                {"status", 0},
                                {"upid", offer.upid},
                                {"uploadip", hostPort()},
                                {"uploadpos", offer.held}});
    }

    // ---- the small calls

    Reply getUpload(const Request& r) {
        const auto uid = ownerOf(r);
        if (!uid) return notSignedIn();
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        int64_t byte = 0;
        const auto outcome = upid && mid ? store.held(*uid, *upid, *mid, byte) : UploadStore::Outcome::Unknown;
        if (outcome == UploadStore::Outcome::Unknown) return Reply::envelope(404, "上传不存在");
        if (const auto why = noRoom(outcome); !why.empty()) return Reply::envelope(413, why);
        {
            fnd::MutexLock lock(mutex);
            if (!claims.empty()) {
                byte = claims.front();
                claims.pop_front();
            }
        }
        return Reply::envelope(200, "", {{"byte", byte}, {"upid", *upid}, {"mid", *mid}});
    }

    Reply uploadOver(const Request& r) {
        const auto uid = ownerOf(r);
        if (!uid) return notSignedIn();
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        const auto outcome = upid && mid ? store.over(*uid, *upid, *mid, r.param("sha1")) : UploadStore::Outcome::Unknown;
        if (outcome == UploadStore::Outcome::Unknown) return Reply::envelope(404, "上传不存在");
        if (outcome != UploadStore::Outcome::Ok) return Reply::envelope(500, "文件不完整");
        return Reply::envelope(200, "", {{"mid", *mid}});
    }

    // The small call's body has come: it is answered, and the connection closed.
    Action answerSmallCall(Stream& c, std::string body) {
        Request& r = c.request;
        if (!body.empty()) {
            log.addBody(c.record, body);
            if (lowerCase(r.contentType).rfind("application/x-www-form-urlencoded", 0) == 0) {
                r.form = Request::parseUrlEncoded(body);
                log.update(c.record, [&](Request& record) { record.form = r.form; });
            }
        }
        Reply reply;
        if (r.path == kGetUploadPath)
            reply = getUpload(r);
        else if (r.path == kUploadOverPath)
            reply = uploadOver(r);
        else
            reply = Reply::envelope(404, "接口不存在");
        return answer(c, reply.httpStatus, reply.body);
    }

    // The request's answer, recorded; the connection then closes.
    Action answer(Stream& c, int status, std::string body) {
        log.update(c.record, [&](Request& r) { r.answer = std::to_string(status) + " " + ConnectionLoop::reason(status); });
        return Action::answerWith(status, std::move(body));
    }

    Action refuse(Stream& c, int status, const std::string& message) {
        UploadStore::release(c.writer);
        return answer(c, status, Reply::envelope(status, message).body);
    }

    // ---- the port (ConnectionLoop::StreamPort): on the loop's thread

    // A request's head has come, its body one the port takes (its length known, within its cap).
    Action headWhole(const Peer& peer, const RequestHead& head) override {
        Stream& c = streams[peer.id] = Stream{};
        c.request = Request::received(head, {}, peer.address, peer.port);
        c.record = log.add(c.request);
        if (c.request.path == kUploadPath && c.request.method == "POST") return beginUpload(peer.id, c);
        // A small call: its body, if any, read whole.
        if (c.request.contentLength <= 0) return answerSmallCall(c, {});
        return Action::whole();
    }

    Action bodyWhole(uint64_t id, std::string body) override {
        auto it = streams.find(id);
        return it == streams.end() ? Action::close() : answerSmallCall(it->second, std::move(body));
    }

    Action bodyBytes(uint64_t id, std::string_view bytes, bool) override {
        auto it = streams.find(id);
        if (it == streams.end()) return Action::close();
        Stream& c = it->second;
        if (c.mode == Stream::Mode::Upload) return take(id, c, bytes);
        if (c.mode == Stream::Mode::Drain) return drop(c, bytes);
        return Action::readOn();
    }

    void refused(const Peer& peer, const RequestHead& head, int status) override {
        Request r = Request::received(head, {}, peer.address, peer.port);
        r.answer = std::to_string(status) + " " + ConnectionLoop::reason(status);
        log.add(std::move(r));
    }

    // An upload's bytes taken from its connection and not yet handed to the file thread (those
    // handed over are charged with their write).
    size_t holds(uint64_t id) const override {
        auto it = streams.find(id);
        return it == streams.end() ? 0 : it->second.pending.size();
    }

    void closed(uint64_t id) override {
        auto it = streams.find(id);
        if (it == streams.end()) return;
        // What it had not handed over counts no more; a write under way counts until it is done, and
        // hands its writer back on its own.
        queued -= it->second.pending.size();
        UploadStore::release(it->second.writer);
        streams.erase(it);
        makeRoom();
    }

    // ---- the file thread

    void fileThreadRuns() {
        for (;;) {
            std::function<void()> job;
            {
                fnd::MutexLock lock(workMutex);
                while (!workEnds && work.empty()) workCame.wait(workMutex);
                if (work.empty()) return;
                job = std::move(work.front());
                work.pop_front();
            }
            job();
        }
    }

    // Runs `job` on the file thread; what it gives back goes to `then` on the loop's thread with
    // the connection's stream (null when it has closed), whose action the loop does.
    template <class Result>
    void onFileThread(uint64_t id, std::function<Result()> job, std::function<Action(Stream*, Result&)> then) {
        fnd::MutexLock lock(workMutex);
        work.push_back([this, id, job = std::move(job), then = std::move(then)]() mutable {
            auto result = std::make_shared<Result>(job());
            loop->post(id, [this, id, result, then = std::move(then)](bool open) {
                auto it = open ? streams.find(id) : streams.end();
                return then(it == streams.end() ? nullptr : &it->second, *result);
            });
        });
        workCame.notifyOne();
    }

    // ---- uploads

    // An upload request's head has come: the request must be its user's, name the upload, and
    // start where the part can go on from; then the part is resumed on the file thread (the
    // connection held meanwhile) and its body goes into the part. A request refused is answered
    // from its head; the body of an upload that is whole already is read and dropped, and the
    // upload's media id answered.
    Action beginUpload(uint64_t id, Stream& c) {
        const Request& r = c.request;
        const auto uid = ownerOf(r);
        if (!uid) return refuse(c, 401, "验证失败,请重新登录");
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        const auto position = parseInteger(r.param("uploadpos"));
        if (!upid || !mid || !position) return refuse(c, 400, "上传参数错误");
        switch (const auto opened = store.open(*uid, *upid, *mid, *position, r.contentLength, c.writer)) {
        case UploadStore::Outcome::Ok: break;
        case UploadStore::Outcome::Whole: return drainThenAnswer(c, *mid);
        case UploadStore::Outcome::Unknown: return refuse(c, 404, "上传不存在");
        default:
            if (const auto why = noRoom(opened); !why.empty()) return refuse(c, 413, why);
            return refuse(c, 400, "上传参数错误");
        }
        using Resumed = std::pair<UploadStore::Outcome, UploadStore::Writer>;
        onFileThread<Resumed>(
            id,
            [this, writer = c.writer]() mutable {
                const auto outcome = store.resume(writer);
                return std::make_pair(outcome, writer);
            },
            [this, id](Stream* c, Resumed& resumed) {
                if (!c) {
                    UploadStore::release(resumed.second);
                    return Action::readOn();
                }
                c->writer = resumed.second;
                resumed.second.fd = -1;
                return resumedUpload(id, *c, resumed.first);
            });
        return Action::hold();
    }

    Action drainThenAnswer(Stream& c, int64_t mid) {
        c.mode = Stream::Mode::Drain;
        c.bodyLeft = c.request.contentLength - c.writer.at;
        c.answerStatus = 200;
        c.answerBody = Reply::envelope(200, "", {{"mid", mid}}).body;
        return c.bodyLeft <= 0 ? answer(c, c.answerStatus, c.answerBody) : Action::readOn();
    }

    // The part is ready from the request's position on: the fault this connection is to meet is
    // taken, and the body goes into the part.
    Action resumedUpload(uint64_t id, Stream& c, UploadStore::Outcome outcome) {
        switch (outcome) {
        case UploadStore::Outcome::Ok: break;
        case UploadStore::Outcome::Whole: return drainThenAnswer(c, c.writer.mid);
        case UploadStore::Outcome::Superseded: return Action::close();
        case UploadStore::Outcome::Invalid: return refuse(c, 400, "上传参数错误");
        default: return refuse(c, 500, "存储失败");
        }
        {
            fnd::MutexLock lock(mutex);
            if (!faults.empty()) {
                c.fault = faults.front();
                faults.pop_front();
            } else {
                c.fault = standingFault;
            }
        }
        c.strikeAt = c.fault ? std::max(c.fault->atByte, c.writer.at) : c.request.contentLength + 1;
        c.taken = c.writer.at;
        c.mode = Stream::Mode::Upload;
        // The fault may strike before a byte of the body.
        return written(id, c);
    }

    // Takes the body's bytes for the part, up to its end or where the fault strikes, and hands
    // them to the file thread. The connection is held while the queue is full, and once the
    // bytes up to its end or its fault have come (until they are written).
    Action take(uint64_t id, Stream& c, std::string_view bytes) {
        const int64_t stop = std::min(c.request.contentLength, c.strikeAt);
        const std::string_view taken = bytes.substr(0, static_cast<size_t>(std::max<int64_t>(0, stop - c.taken)));
        log.addBody(c.record, taken);
        c.pending.append(taken);
        c.taken += static_cast<int64_t>(taken.size());
        queued += taken.size();
        if (c.writing == 0) writeOn(id, c);
        if (c.taken >= stop) return Action::hold();
        if (c.pending.size() >= queueLimits().uploadQueueBytes || queued >= queueLimits().writeQueueBytes) {
            if (!c.waitingForRoom) {
                auto& waiting = waitingForRoom[c.request.remoteAddress];
                if (waiting.empty()) roomTurns.push_back(c.request.remoteAddress);
                waiting.push_back(id);
            }
            c.waitingForRoom = true;
            return Action::hold();
        }
        return Action::readOn();
    }

    // The bytes taken and not yet written go to the file thread, which writes and hashes them.
    void writeOn(uint64_t id, Stream& c) {
        using Written = std::pair<UploadStore::Outcome, UploadStore::Writer>;
        // The bytes go to the file thread with their charge, which goes once they are written.
        struct Write {
            std::string bytes;
            Ledger::Charge charge;
        };
        auto write = std::make_shared<Write>();
        write->bytes.swap(c.pending);
        write->charge = loop->ledger()->charge(c.request.remoteAddress, write->bytes.size());
        const size_t size = c.writing = write->bytes.size();
        // The writer is the file thread's until it hands it back.
        UploadStore::Writer writer = c.writer;
        c.writer.fd = -1;
        onFileThread<Written>(
            id,
            [this, writer, write]() mutable {
                const auto outcome = store.append(writer, write->bytes.data(), write->bytes.size());
                std::string().swap(write->bytes);
                write->charge.release();
                return std::make_pair(outcome, writer);
            },
            [this, id, size](Stream* c, Written& done) {
                // Out of the queue, whether its connection is open or not.
                queued -= size;
                if (!c) {
                    UploadStore::release(done.second);
                    makeRoom();
                    return Action::readOn();
                }
                c->writing = 0;
                c->writer = done.second;
                done.second.fd = -1;
                makeRoom();
                if (done.first == UploadStore::Outcome::Ok) return written(id, *c);
                if (const auto why = noRoom(done.first); !why.empty()) return refuse(*c, 413, why);
                return Action::close();
            });
    }

    // Bytes were written (or none yet): the next go to the file thread; once all up to the end
    // are written the upload is finished, once all up to the fault the fault strikes; else the
    // connection is read on, or stays held while the queue is full.
    Action written(uint64_t id, Stream& c) {
        if (!c.pending.empty()) writeOn(id, c);
        if (c.writing == 0 && c.writer.at >= c.request.contentLength) return finishUpload(id, c);
        if (c.writing == 0 && c.writer.at >= c.strikeAt) return strike(c);
        if (c.taken >= std::min(c.request.contentLength, c.strikeAt)) return Action::hold();
        if (c.waitingForRoom && (c.pending.size() >= queueLimits().uploadQueueBytes || queued >= queueLimits().writeQueueBytes))
            return Action::hold();
        c.waitingForRoom = false;
        return Action::readOn();
    }

    // The uploads held for room in the queue read on while it has room, a client at a time in
    // turn: one client's many uploads do not keep another's waiting.
    void makeRoom() {
        while (!roomTurns.empty() && queued < queueLimits().writeQueueBytes) {
            std::string client = std::move(roomTurns.front());
            roomTurns.pop_front();
            auto waiting = waitingForRoom.find(client);
            const uint64_t id = waiting->second.front();
            waiting->second.pop_front();
            if (waiting->second.empty()) waitingForRoom.erase(waiting);
            else roomTurns.push_back(std::move(client));
            auto it = streams.find(id);
            if (it == streams.end() || !it->second.waitingForRoom) continue;
            it->second.waitingForRoom = false;
            loop->post(id, [](bool) { return Action::readOn(); });
        }
    }

    // Reads and drops the body's bytes; once all have come, the answer waiting goes out and the
    // connection closes.
    Action drop(Stream& c, std::string_view bytes) {
        const std::string_view taken = bytes.substr(0, static_cast<size_t>(std::max<int64_t>(0, c.bodyLeft)));
        log.addBody(c.record, taken);
        c.bodyLeft -= static_cast<int64_t>(taken.size());
        if (c.bodyLeft > 0) return Action::readOn();
        if (c.answerStatus) return answer(c, c.answerStatus, c.answerBody);
        return Action::close();
    }

    // The fault strikes.
    Action strike(Stream& c) {
        UploadStore::release(c.writer);
        c.mode = Stream::Mode::Drain;
        switch (c.fault->kind) {
        case Fault::Kind::Cut: return Action::close();
        case Fault::Kind::Stall: return Action::stall();
        case Fault::Kind::Answer: {
            // What the client still sends is read and dropped for a while.
            const int status = c.fault->httpStatus;
            return answer(c, status, Reply::envelope(status, ConnectionLoop::reason(status)).body);
        }
        }
        return Action::close();
    }

    // Every byte is written: on the file thread, the file is whole only with the SHA-1 it was
    // announced with; then the answer goes out.
    Action finishUpload(uint64_t id, Stream& c) {
        UploadStore::Writer writer = c.writer;
        c.writer.fd = -1;
        onFileThread<UploadStore::Outcome>(
            id,
            [this, writer]() mutable {
                const auto outcome = store.finish(writer);
                UploadStore::release(writer);
                return outcome;
            },
            [this, mid = writer.mid](Stream* c, UploadStore::Outcome& outcome) {
                if (!c) return Action::readOn();
                if (outcome == UploadStore::Outcome::Ok) return answer(*c, 200, Reply::envelope(200, "", {{"mid", mid}}).body);
                if (outcome == UploadStore::Outcome::Mismatch) return answer(*c, 500, Reply::envelope(500, "文件校验失败").body);
                if (outcome == UploadStore::Outcome::Failed) return answer(*c, 500, Reply::envelope(500, "存储失败").body);
                return Action::close();
            });
        return Action::hold();
    }
};

UploadService::UploadService(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    if (impl_->options.storeDir.empty()) throw std::invalid_argument("upload service: no store folder");
}

UploadService::~UploadService() { stop(); }

void UploadService::start() {
    if (impl_->loop) return;
    impl_->store.load();
    // The upload port is served as the API's is: one loop, one reader, the loop's limits, and the
    // loop's ledger for what the log and the write queue hold for a client.
    auto own = impl_->options.loop ? nullptr : std::make_unique<ConnectionLoop>(impl_->options.limits, impl_->options.loopClock);
    ConnectionLoop* loop = own ? own.get() : impl_->options.loop;
    impl_->log.keepWithin(loop->limits().requestLog, loop->ledger());
    ConnectionLoop::PortSpec spec;
    spec.host = impl_->options.host;
    spec.port = impl_->options.port;
    spec.limits = loop->limits().uploads;
    spec.streams = impl_.get();
    try {
        impl_->port = loop->boundPort(loop->listen(std::move(spec)));
    } catch (const std::exception&) {
        throw std::runtime_error("upload service: cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port));
    }
    {
        fnd::MutexLock lock(impl_->workMutex);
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
        fnd::MutexLock lock(impl_->workMutex);
        impl_->workEnds = true;
    }
    impl_->workCame.notifyOne();
    impl_->fileThread.join();
    for (auto& [id, stream] : impl_->streams) UploadStore::release(stream.writer);
    impl_->streams.clear();
    impl_->ownLoop.reset();
    impl_->loop = nullptr;
}

bool UploadService::isRunning() const { return impl_->loop != nullptr; }
int UploadService::port() const { return impl_->port.load(); }
std::string UploadService::hostPort() const { return impl_->hostPort(); }
const std::filesystem::path& UploadService::storeDir() const { return impl_->options.storeDir; }

void UploadService::attach(Peers peers) {
    impl_->store.setUses({std::move(peers.mediaInUse), std::move(peers.standing)});
    fnd::MutexLock lock(impl_->mutex);
    impl_->signedInUser = std::move(peers.signedInUser);
}

UploadService::Media UploadService::media() const {
    std::weak_ptr<Impl> weak = impl_;
    Media media;
    media.allInOne = [weak](const Request& request) {
        auto impl = weak.lock();
        return impl ? impl->allInOne(request) : Reply::envelope(503, "上传服务未启动");
    };
    media.uploader = [weak](int64_t mid) -> std::optional<int64_t> {
        auto impl = weak.lock();
        return impl ? impl->store.uploaderOf(mid) : std::nullopt;
    };
    return media;
}

int64_t UploadService::storeFile(std::string_view bytes) { return impl_->store.storeFile(bytes); }
std::optional<std::string> UploadService::fileForMid(int64_t mid) const { return impl_->store.fileForMid(mid); }
std::optional<FileBody> UploadService::mediaFile(int64_t mid) const { return impl_->store.fileBodyForMid(mid); }
std::optional<std::string> UploadService::storedFile(std::string_view sha1) const { return impl_->store.storedFile(sha1); }
bool UploadService::hasFile(std::string_view sha1) const { return impl_->store.hasFile(sha1); }
int64_t UploadService::bytesHeld(int64_t upid) const { return impl_->store.bytesHeld(upid); }
int64_t UploadService::upidFor(std::string_view sha1) const { return impl_->store.upidFor(sha1); }
int64_t UploadService::bytesHeldBy(int64_t uid) const { return impl_->store.bytesHeldBy(uid); }
int64_t UploadService::bytesStored() const { return impl_->store.bytesStored(); }
int64_t UploadService::rehashedBytes() const { return impl_->store.rehashedBytes(); }
size_t UploadService::removeUnusedFiles() { return impl_->store.sweepUnused(); }

void UploadService::faultOnce(Fault fault) {
    fnd::MutexLock lock(impl_->mutex);
    impl_->faults.push_back(fault);
}

void UploadService::faultAlways(Fault fault) {
    fnd::MutexLock lock(impl_->mutex);
    impl_->standingFault = fault;
}

void UploadService::clearFaults() {
    fnd::MutexLock lock(impl_->mutex);
    impl_->faults.clear();
    impl_->standingFault.reset();
}

void UploadService::claimBytesOnce(int64_t byte) {
    fnd::MutexLock lock(impl_->mutex);
    impl_->claims.push_back(byte);
}

std::vector<Request> UploadService::requests() const { return impl_->log.all(); }
std::vector<Request> UploadService::requestsFor(std::string_view path) const { return impl_->log.forPath(path); }
size_t UploadService::requestCount() const { return impl_->log.count(); }
size_t UploadService::requestCount(std::string_view path) const { return impl_->log.count(path); }
void UploadService::clearRequests() { impl_->log.clear(); }
std::shared_ptr<Ledger> UploadService::ledger() const { return impl_->loop ? impl_->loop->ledger() : nullptr; }

}  // namespace demo
