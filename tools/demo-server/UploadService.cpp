#include "UploadService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "ServerLimits.h"
#include "DemoServer.h"
#include "HeadFields.h"
#include "Reply.h"
#include "UploadStore.h"

namespace demo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 256 * 1024;
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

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

// Sends what the socket takes at once: the service's answers are small, and nothing it sent
// before them can fill the socket's buffer.
bool sendNow(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string httpResponse(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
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

struct UploadService::Impl {
    // One connection of the listener, as its poll loop serves it.
    struct Connection {
        enum class Phase {
            Head,     // its request head arriving
            Body,     // a small call's body arriving
            Upload,   // an upload's body arriving, written into its part file
            Drain,    // an upload's body arriving, read and dropped
            Stalled,  // a test's fault: not read, until the client goes or the service stops
            Working,  // its upload's part being resumed or finished on the file thread: not read
            Refused,  // answered from its head: what comes is read and dropped, for a while
        };
        int fd = -1;
        uint64_t id = 0;  // the loop's serial number of it, by which the file thread's answers find it
        Phase phase = Phase::Head;
        Clock::time_point accepted;
        Clock::time_point headWhole;
        // When its head must be whole; then its body; once refused, when it closes. A stalled
        // connection has none.
        Clock::time_point deadline;
        std::string buffered;  // the head and what came with it; then a small call's body
        UploadRequest request;
        // Its request's record in the log, while the log is the one it went into (see logEpoch).
        size_t record = 0;
        uint64_t recordEpoch = 0;
        int64_t bodyArrived = 0;  // bytes of the body that have arrived
        int64_t bodyLeft = 0;     // Body, Drain: bytes of the body still to come
        // Upload: its hold on the upload's part (where it writes next), the fault it meets and
        // the file offset where that strikes (past the end: never); Working: the body bytes that
        // came with the head.
        UploadStore::Writer writer;
        std::optional<Fault> fault;
        int64_t strikeAt = 0;
        std::string early;
        // Drain: the answer once the body has come (0: none).
        int answerStatus = 0;
        std::string answerBody;
        size_t dropped = 0;  // Refused: bytes dropped
    };

    explicit Impl(Options o)
        : options(std::move(o)),
          store(options.storeDir,
                UploadStore::Limits{kMaxFileBytes, options.bytesPerUser, kMaxPartsPerUser,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(kPartIdleTime), kHashCheckpointBytes},
                options.clock) {}

    Options options;
    UploadStore store;
    size_t cap = 0;   // the most connections open at once (set by start())
    size_t open = 0;  // connections open (the poll loop's)
    int listenFd = -1;
    int wakeFd = -1;
    std::atomic<int> port{0};
    std::thread loopThread;
    uint64_t nextConnectionId = 1;  // the loop's

    // The file thread: resumes and finishes parts, one at a time, and hands each answer to the loop.
    std::thread fileThread;
    std::mutex workMutex;  // the two below
    std::condition_variable workCame;
    std::deque<std::function<void()>> work;
    bool workEnds = false;
    // Answers for the loop, each for the connection of that id (null when it is gone).
    std::mutex readyMutex;
    std::vector<std::pair<uint64_t, std::function<void(Connection*)>>> ready;

    mutable std::mutex mutex;  // everything below
    bool stopping = false;
    // Who a session token is (the API server's sessions, attach()).
    std::function<std::optional<int64_t>(const std::string& token)> sessionOwner;
    std::deque<Fault> faults;
    std::optional<Fault> standingFault;
    std::deque<int64_t> claims;
    std::vector<UploadRequest> log;
    uint64_t logEpoch = 0;  // one more for each clearRequests()

    std::string hostPort() const { return options.host + ":" + std::to_string(port.load()); }

    // ---- the API server's all-in-one check (runs on the API server's thread)

    // The user of the live session the token names, when the `uid` the request names (if any) is
    // that user; else nothing.
    std::optional<int64_t> ownerOf(const std::string& token, const std::string& uidParam) {
        std::function<std::optional<int64_t>(const std::string&)> owners;
        {
            std::lock_guard lock(mutex);
            owners = sessionOwner;
        }
        if (!owners || token.empty()) return std::nullopt;
        const auto owner = owners(token);
        const auto uid = parseInteger(uidParam);
        if (!owner || (uid && *uid > 0 && *uid != *owner)) return std::nullopt;
        return owner;
    }

    static Reply notSignedIn() { return Reply::envelope(401, "验证失败,请重新登录"); }
    static Reply full() { return Reply::envelope(413, "上传中的文件过多,请稍后再试"); }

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
        case UploadStore::Outcome::Full: return full();
        default: break;
        }
        return Reply::envelope(200, "",
                               {{"mid", offer.mid},
                                {"status", 0},
                                {"upid", offer.upid},
                                {"uploadip", hostPort()},
                                {"uploadpos", offer.held}});
    }

    // ---- the record of each request

    void addRecord(Connection& c) {
        std::lock_guard lock(mutex);
        log.push_back(c.request);
        c.record = log.size() - 1;
        c.recordEpoch = logEpoch;
    }

    // The connection's record, when the log still holds it. Called with the mutex held.
    UploadRequest* recordLocked(const Connection& c) {
        return c.recordEpoch == logEpoch && c.record < log.size() ? &log[c.record] : nullptr;
    }

    void noteBody(const Connection& c, const char* data, size_t n) {
        std::lock_guard lock(mutex);
        UploadRequest* r = recordLocked(c);
        if (!r) return;
        r->bodyBytes += static_cast<int64_t>(n);
        if (r->body.size() < UploadRequest::kMaxKeptBody)
            r->body.append(data, std::min(n, UploadRequest::kMaxKeptBody - r->body.size()));
    }

    void answer(Connection& c, int status, const std::string& body) {
        {
            std::lock_guard lock(mutex);
            if (UploadRequest* r = recordLocked(c)) r->answer = std::to_string(status) + " " + reasonFor(status);
        }
        sendNow(c.fd, httpResponse(status, body));
    }

    // ---- the listener: one poll loop (see UploadService.h)

    void wake() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void loop() {
        std::vector<std::unique_ptr<Connection>> connections;
        std::vector<pollfd> polled;
        std::vector<char> chunk(kReadChunk);
        // Accepting waits while the process has no file to spare and no connection can be closed.
        Clock::time_point acceptAgain{};
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
            }
            // Past their deadline: closed. The poll waits until the next deadline at most.
            const auto now = Clock::now();
            int timeoutMs = -1;
            auto waitUntil = [&](Clock::time_point when) {
                const auto left = std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
                timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
            };
            for (auto& c : connections) {
                if (c->phase == Connection::Phase::Stalled || c->phase == Connection::Phase::Working) continue;
                if (c->deadline <= now) close(*c);
                else waitUntil(c->deadline);
            }
            std::erase_if(connections, [](const auto& c) { return c->fd < 0; });
            const bool accepting = acceptAgain <= now;
            if (!accepting) waitUntil(acceptAgain);
            polled.assign({pollfd{wakeFd, POLLIN, 0}, pollfd{accepting ? listenFd : -1, POLLIN, 0}});
            for (const auto& c : connections)
                polled.push_back(pollfd{c->fd, static_cast<short>(c->phase == Connection::Phase::Stalled || c->phase == Connection::Phase::Working ? POLLRDHUP : POLLIN), 0});
            if (::poll(polled.data(), polled.size(), timeoutMs) < 0 && errno != EINTR) break;
            if (polled[0].revents) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
            }
            runReady(connections);
            for (size_t i = 2; i < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                Connection& c = *connections[i - 2];
                if (c.phase == Connection::Phase::Stalled || c.phase == Connection::Phase::Working) {
                    close(c);  // its client went
                    continue;
                }
                const ssize_t n = ::recv(c.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
                if (n <= 0) {
                    close(c);  // the client went, or the connection failed
                    continue;
                }
                received(c, chunk.data(), static_cast<size_t>(n), Clock::now());
            }
            if (polled[1].revents && !acceptAll(connections)) acceptAgain = Clock::now() + std::chrono::milliseconds(100);
            std::erase_if(connections, [](const auto& c) { return c->fd < 0; });
        }
        for (auto& c : connections) close(*c);
    }

    // Accepts the connections waiting, each closing one at the cap; false when the process has no
    // file left for the next and no connection can be closed for it.
    bool acceptAll(std::vector<std::unique_ptr<Connection>>& connections) {
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if (errno == EMFILE || errno == ENFILE) {
                    if (closeOne(connections, nullptr)) continue;
                    return false;
                }
                return true;  // none waits
            }
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->id = nextConnectionId++;
            c->accepted = Clock::now();
            c->deadline = c->accepted + options.headDeadline;
            Connection* accepted = c.get();
            connections.push_back(std::move(c));
            if (++open > cap) closeOne(connections, accepted);
        }
    }

    // Closes a connection to make room: one refused (the one refused earliest), else the one that
    // has waited longest for its request head, else the body furthest behind the pace its deadline
    // asks (kMinBodyBytesPerSecond since its head: less than the body deadline is left), `accepted`
    // (just accepted) only when none of these is open. A body keeping that pace is never closed
    // for another connection, nor one a test's fault stalls.
    bool closeOne(std::vector<std::unique_ptr<Connection>>& connections, Connection* accepted) {
        using Phase = Connection::Phase;
        const auto behindAfter = Clock::now() + options.bodyDeadline;
        auto rank = [&](const Connection& c) {
            if (c.phase == Phase::Refused) return 0;
            if (c.phase == Phase::Head) return 1;
            const bool body = c.phase == Phase::Body || c.phase == Phase::Upload || c.phase == Phase::Drain || c.phase == Phase::Working;
            return body && c.deadline < behindAfter ? 2 : 3;
        };
        Connection* chosen = nullptr;
        for (auto& c : connections) {
            if (c->fd < 0 || c.get() == accepted || rank(*c) == 3) continue;
            const bool before = !chosen || rank(*c) < rank(*chosen) ||
                                (rank(*c) == rank(*chosen) && (rank(*c) == 1 ? c->accepted < chosen->accepted : c->deadline < chosen->deadline));
            if (before) chosen = c.get();
        }
        if (!chosen) chosen = accepted;
        if (!chosen) return false;
        close(*chosen);
        return true;
    }

    void close(Connection& c) {
        UploadStore::release(c.writer);
        if (c.fd < 0) return;
        ::shutdown(c.fd, SHUT_RDWR);
        ::close(c.fd);
        c.fd = -1;
        --open;
    }

    // The body's deadline: the body deadline from the head's end, a second more for each
    // kMinBodyBytesPerSecond that has arrived.
    void renewBodyDeadline(Connection& c) const {
        c.deadline = c.headWhole + options.bodyDeadline +
                     std::chrono::milliseconds(c.bodyArrived * 1000 / static_cast<int64_t>(ServerLimits{}.minBodyBytesPerSecond));
    }

    void received(Connection& c, const char* data, size_t n, Clock::time_point now) {
        switch (c.phase) {
        case Connection::Phase::Head:
            c.buffered.append(data, n);
            return readHead(c, now);
        case Connection::Phase::Body: {
            const size_t take = static_cast<size_t>(std::min<int64_t>(c.bodyLeft, static_cast<int64_t>(n)));
            c.buffered.append(data, take);
            c.bodyArrived += static_cast<int64_t>(take);
            c.bodyLeft -= static_cast<int64_t>(take);
            renewBodyDeadline(c);
            if (c.bodyLeft == 0) answerSmallCall(c);
            return;
        }
        case Connection::Phase::Upload:
            return write(c, data, n);
        case Connection::Phase::Drain:
            return drop(c, data, n);
        case Connection::Phase::Refused:
            c.dropped += n;
            if (c.dropped > ServerLimits{}.lingerBytes) close(c);
            return;
        case Connection::Phase::Stalled:
        case Connection::Phase::Working:
            return;
        }
    }

    // Answers `status` from the request's head; the connection is then read until its client
    // closes it, kLinger has passed or kMaxLingerBytes have come, what comes dropped (so that the
    // answer is not lost to a reset while the client still sends).
    void refuse(Connection& c, int status, const std::string& message) {
        answer(c, status, Reply::envelope(status, message).body);
        ::shutdown(c.fd, SHUT_WR);
        UploadStore::release(c.writer);
        std::string().swap(c.buffered);
        c.phase = Connection::Phase::Refused;
        c.deadline = Clock::now() + ServerLimits{}.linger;
    }

    // Once the head has arrived whole (within kMaxHeadBytes), the request starts: its body's
    // length is read, and the body is taken or the request refused.
    void readHead(Connection& c, Clock::time_point now) {
        const size_t end = std::string_view(c.buffered).substr(0, kMaxHeadBytes).find(kHeadEnd);
        if (end == std::string_view::npos) {
            if (c.buffered.size() >= kMaxHeadBytes) close(c);
            return;
        }
        UploadRequest& r = c.request;
        r.head = c.buffered.substr(0, end + kHeadEnd.size());
        std::string rest = c.buffered.substr(end + kHeadEnd.size());
        std::string().swap(c.buffered);
        c.headWhole = now;
        if (!parseHead(r)) {
            addRecord(c);
            return refuse(c, 400, "请求无效");
        }
        const int refusal = readBodyLength(r);
        addRecord(c);
        switch (refusal) {
        case 0: break;
        case 400: return refuse(c, 400, "请求格式有误");
        case 411: return refuse(c, 411, "请求缺少长度");
        case 501: return refuse(c, 501, "不支持的传输编码");
        default: return refuse(c, refusal, "请求内容过大");
        }
        if (r.path == kUploadPath && r.method == "POST") return beginUpload(c, rest);

        // A small call: its body, if any, within kSmallBodyCap.
        if (r.contentLength <= 0) return answerSmallCall(c);
        if (sameIgnoringCase(trimmed(r.header("expect")), "100-continue") && !sendNow(c.fd, kContinue)) return close(c);
        c.phase = Connection::Phase::Body;
        c.bodyLeft = r.contentLength;
        renewBodyDeadline(c);
        if (!rest.empty()) received(c, rest.data(), rest.size(), now);
    }

    // How the request's body comes, by its head: 0 when its length is known (contentLength, -1 for
    // a request without a body), else the status that refuses it.
    static int readBodyLength(UploadRequest& r) {
        auto values = [&r](const std::string& name) {
            std::string joined;
            for (auto [it, end] = r.headers.equal_range(name); it != end; ++it) joined += (joined.empty() ? "" : ", ") + it->second;
            return joined;
        };
        const std::string codings = values("transfer-encoding");
        const std::string length = values("content-length");
        // A chunked body has no length: the service reads a body by its Content-Length alone.
        if (!codings.empty()) return sameIgnoringCase(trimmed(codings), "chunked") ? 411 : 501;
        if (length.empty()) return r.method == "POST" || r.method == "PUT" || r.method == "PATCH" ? 411 : 0;
        const auto announced = contentLength(length);
        if (!announced) return 400;
        r.contentLength = static_cast<int64_t>(*announced);
        const bool upload = r.path == kUploadPath && r.method == "POST";
        return *announced > (upload ? static_cast<uint64_t>(kMaxFileBytes) : kSmallBodyCap) ? 413 : 0;
    }

    // The small call's body has come: it is answered, and the connection closed.
    void answerSmallCall(Connection& c) {
        UploadRequest& r = c.request;
        if (!c.buffered.empty()) {
            noteBody(c, c.buffered.data(), c.buffered.size());
            if (lowerCase(r.header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0) {
                r.form = Request::parseUrlEncoded(c.buffered);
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
        answer(c, reply.httpStatus, reply.body);
        close(c);
    }

    static bool parseHead(UploadRequest& r) {
        std::string_view head(r.head);
        auto lineEnd = head.find("\r\n");
        auto line = head.substr(0, lineEnd);
        auto sp1 = line.find(' ');
        auto sp2 = line.rfind(' ');
        if (sp1 == std::string_view::npos || sp2 == sp1) return false;
        r.method = std::string(line.substr(0, sp1));
        r.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
        if (line.substr(sp2 + 1).rfind("HTTP/1.", 0) != 0 || r.target.empty() || r.target[0] != '/') return false;
        auto q = r.target.find('?');
        r.path = Request::decodeComponent(std::string_view(r.target).substr(1, q == std::string::npos ? std::string::npos : q - 1));
        if (q != std::string::npos) r.query = Request::parseUrlEncoded(std::string_view(r.target).substr(q + 1));
        size_t pos = lineEnd + 2;
        while (pos < head.size()) {
            auto end = head.find("\r\n", pos);
            auto h = head.substr(pos, end - pos);
            pos = end + 2;
            if (h.empty()) break;
            auto colon = h.find(':');
            if (colon == std::string_view::npos || colon == 0) return false;
            auto value = h.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            r.headers.emplace(lowerCase(std::string(h.substr(0, colon))), std::string(value));
        }
        return true;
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
        if (outcome == UploadStore::Outcome::Full) return full();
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

    // Runs `job` on the file thread; what it gives back goes to `then` on the loop, with the
    // connection of that id (null when it has gone).
    template <class Result>
    void onFileThread(uint64_t connection, std::function<Result()> job, std::function<void(Connection*, Result&)> then) {
        std::lock_guard lock(workMutex);
        work.push_back([this, connection, job = std::move(job), then = std::move(then)]() mutable {
            auto result = std::make_shared<Result>(job());
            {
                std::lock_guard ready_(readyMutex);
                ready.emplace_back(connection, [result, then = std::move(then)](Connection* c) { then(c, *result); });
            }
            wake();
        });
        workCame.notify_one();
    }

    // The file thread's answers, each to its connection when it is still open.
    void runReady(std::vector<std::unique_ptr<Connection>>& connections) {
        std::vector<std::pair<uint64_t, std::function<void(Connection*)>>> answers;
        {
            std::lock_guard lock(readyMutex);
            answers.swap(ready);
        }
        for (auto& [id, answer] : answers) {
            auto it = std::find_if(connections.begin(), connections.end(), [id](const auto& c) { return c->id == id && c->fd >= 0; });
            answer(it == connections.end() ? nullptr : it->get());
        }
    }

    // ---- uploads

    // An upload request's head has come: the request must be its user's, name the upload, and
    // start where the part can go on from; then the part is resumed on the file thread (the
    // connection not read meanwhile) and the body that came with the head (`rest`) written. A
    // request refused is answered from its head; the body of an upload that is whole already is
    // read and dropped, and the upload's media id answered.
    void beginUpload(Connection& c, const std::string& rest) {
        const UploadRequest& r = c.request;
        const auto uid = ownerOf(r);
        if (!uid) return refuse(c, 401, "验证失败,请重新登录");
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        const auto position = parseInteger(r.param("uploadpos"));
        if (!upid || !mid || !position) return refuse(c, 400, "上传参数错误");
        switch (store.open(*uid, *upid, *mid, *position, r.contentLength, c.writer)) {
        case UploadStore::Outcome::Ok: break;
        case UploadStore::Outcome::Whole: return drainThenAnswer(c, *mid, rest);
        case UploadStore::Outcome::Full: return refuse(c, 413, "上传中的文件过多,请稍后再试");
        case UploadStore::Outcome::Unknown: return refuse(c, 404, "上传不存在");
        default: return refuse(c, 400, "上传参数错误");
        }
        c.phase = Connection::Phase::Working;
        c.early = rest;
        renewBodyDeadline(c);
        onFileThread<std::pair<UploadStore::Outcome, UploadStore::Writer>>(
            c.id,
            [this, writer = c.writer]() mutable {
                const auto outcome = store.resume(writer);
                return std::make_pair(outcome, writer);
            },
            [this](Connection* c, std::pair<UploadStore::Outcome, UploadStore::Writer>& resumed) {
                if (!c) return UploadStore::release(resumed.second);
                c->writer = resumed.second;
                resumed.second.fd = -1;
                resumedUpload(*c, resumed.first);
            });
    }

    void drainThenAnswer(Connection& c, int64_t mid, const std::string& rest) {
        c.phase = Connection::Phase::Drain;
        c.bodyLeft = c.request.contentLength - c.writer.at;
        c.answerStatus = 200;
        c.answerBody = Reply::envelope(200, "", {{"mid", mid}}).body;
        renewBodyDeadline(c);
        drop(c, rest.data(), rest.size());
    }

    // The part is ready from the request's position on: the fault this connection is to meet is
    // taken, and the body goes into the part.
    void resumedUpload(Connection& c, UploadStore::Outcome outcome) {
        std::string rest;
        rest.swap(c.early);
        switch (outcome) {
        case UploadStore::Outcome::Ok: break;
        case UploadStore::Outcome::Whole: return drainThenAnswer(c, c.writer.mid, rest);
        case UploadStore::Outcome::Superseded: return close(c);
        case UploadStore::Outcome::Invalid: return refuse(c, 400, "上传参数错误");
        default: return refuse(c, 500, "存储失败");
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
        c.phase = Connection::Phase::Upload;
        if (sameIgnoringCase(trimmed(c.request.header("expect")), "100-continue") && c.strikeAt > c.writer.at &&
            !sendNow(c.fd, kContinue))
            return close(c);
        renewBodyDeadline(c);
        write(c, rest.data(), rest.size());
    }

    // Writes the body's bytes into the part file up to its end or where the fault strikes, and
    // then finishes the upload or lets the fault strike. The connection closes when a newer one
    // took the upload over or the part file cannot be written (what arrived before is kept); it
    // is answered 413 when the user's parts would hold too much (this part is emptied).
    void write(Connection& c, const char* data, size_t n) {
        c.bodyArrived += static_cast<int64_t>(n);
        renewBodyDeadline(c);
        const int64_t length = c.request.contentLength;
        for (size_t used = 0;;) {
            const int64_t at = c.writer.at;
            if (at >= length) return finishUpload(c);
            if (at >= c.strikeAt) return strike(c, length - at - static_cast<int64_t>(n - used));
            if (used == n) return;
            const size_t take = static_cast<size_t>(std::min<int64_t>({static_cast<int64_t>(n - used), length - at, c.strikeAt - at}));
            noteBody(c, data + used, take);
            {
                std::lock_guard lock(mutex);
                if (stopping) return close(c);
            }
            switch (store.append(c.writer, data + used, take)) {
            case UploadStore::Outcome::Ok: break;
            case UploadStore::Outcome::Full: return refuse(c, 413, "上传中的文件过多,请稍后再试");
            default: return close(c);
            }
            used += take;
        }
    }

    // Reads and drops the body's bytes; once all have come, the answer waiting goes out and the
    // connection closes.
    void drop(Connection& c, const char* data, size_t n) {
        const size_t take = static_cast<size_t>(std::min<int64_t>(c.bodyLeft, static_cast<int64_t>(n)));
        noteBody(c, data, take);
        c.bodyArrived += static_cast<int64_t>(take);
        c.bodyLeft -= static_cast<int64_t>(take);
        renewBodyDeadline(c);
        if (c.bodyLeft > 0) return;
        if (c.answerStatus) answer(c, c.answerStatus, c.answerBody);
        close(c);
    }

    // The fault strikes: `unread` bytes of the body are still to come.
    void strike(Connection& c, int64_t unread) {
        UploadStore::release(c.writer);
        switch (c.fault->kind) {
        case Fault::Kind::Cut:
            return close(c);
        case Fault::Kind::Stall:
            c.phase = Connection::Phase::Stalled;
            return;
        case Fault::Kind::Answer: {
            const int status = c.fault->httpStatus;
            answer(c, status, Reply::envelope(status, reasonFor(status)).body);
            ::shutdown(c.fd, SHUT_WR);
            c.phase = Connection::Phase::Drain;
            c.bodyLeft = unread;
            if (unread <= 0) close(c);
            return;
        }
        }
    }

    // Every byte is here: on the file thread, the file is whole only with the SHA-1 it was
    // announced with; then the answer goes out.
    void finishUpload(Connection& c) {
        c.phase = Connection::Phase::Working;
        UploadStore::Writer writer = c.writer;
        c.writer.fd = -1;
        onFileThread<UploadStore::Outcome>(
            c.id,
            [this, writer]() mutable {
                const auto outcome = store.finish(writer);
                UploadStore::release(writer);
                return outcome;
            },
            [this, mid = writer.mid](Connection* c, UploadStore::Outcome& outcome) {
                if (!c) return;
                if (outcome == UploadStore::Outcome::Ok)
                    answer(*c, 200, Reply::envelope(200, "", {{"mid", mid}}).body);
                else if (outcome == UploadStore::Outcome::Mismatch)
                    answer(*c, 500, Reply::envelope(500, "文件校验失败").body);
                else if (outcome == UploadStore::Outcome::Failed)
                    answer(*c, 500, Reply::envelope(500, "存储失败").body);
                close(*c);
            });
    }
};

UploadService::UploadService(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    if (impl_->options.storeDir.empty()) throw std::invalid_argument("upload service: no store folder");
}

UploadService::~UploadService() { stop(); }

void UploadService::start() {
    if (impl_->loopThread.joinable()) return;
    std::signal(SIGPIPE, SIG_IGN);
    impl_->store.load();

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const auto service = std::to_string(impl_->options.port);
    if (::getaddrinfo(impl_->options.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("upload service: bad address " + impl_->options.host);
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool bound = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, systemBacklog()) == 0;
    ::freeaddrinfo(found);
    const int wake = bound ? ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC) : -1;
    if (!bound || wake < 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("upload service: cannot listen on " + impl_->options.host + ":" + service);
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    impl_->port = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                                   : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = false;
    }
    impl_->listenFd = fd;
    impl_->wakeFd = wake;
    impl_->cap = impl_->options.maxConnections > 0 ? impl_->options.maxConnections : connectionCap(ServerLimits::fileLimit());
    impl_->open = 0;
    {
        std::lock_guard lock(impl_->workMutex);
        impl_->workEnds = false;
    }
    impl_->fileThread = std::thread([impl = impl_] { impl->fileThreadRuns(); });
    impl_->loopThread = std::thread([impl = impl_] { impl->loop(); });
}

void UploadService::stop() {
    if (!impl_->loopThread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake();
    impl_->loopThread.join();
    {
        std::lock_guard lock(impl_->workMutex);
        impl_->workEnds = true;
    }
    impl_->workCame.notify_one();
    impl_->fileThread.join();
    std::vector<std::unique_ptr<Impl::Connection>> none;
    impl_->runReady(none);  // what the file thread finished for connections now closed
    ::close(impl_->listenFd);
    ::close(impl_->wakeFd);
    impl_->listenFd = -1;
    impl_->wakeFd = -1;
}

size_t UploadService::connectionCap(size_t files) { return ServerLimits{}.resolved(files).uploads.connections; }

bool UploadService::isRunning() const { return impl_->loopThread.joinable(); }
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
    impl_->sessionOwner = [&api](const std::string& token) { return api.sessionOwner(token); };
}

int64_t UploadService::storeFile(std::string_view bytes) { return impl_->store.storeFile(bytes); }
std::optional<std::string> UploadService::fileForMid(int64_t mid) const { return impl_->store.fileForMid(mid); }
std::optional<std::string> UploadService::storedFile(std::string_view sha1) const { return impl_->store.storedFile(sha1); }
bool UploadService::hasFile(std::string_view sha1) const { return impl_->store.hasFile(sha1); }
int64_t UploadService::bytesHeld(int64_t upid) const { return impl_->store.bytesHeld(upid); }
int64_t UploadService::upidFor(std::string_view sha1) const { return impl_->store.upidFor(sha1); }
int64_t UploadService::bytesHeldBy(int64_t uid) const { return impl_->store.bytesHeldBy(uid); }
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
