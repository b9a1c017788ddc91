#include "UploadService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "DemoServer.h"
#include "Reply.h"

namespace demo {

namespace {

constexpr size_t kMaxHead = 16 * 1024;
constexpr size_t kMaxSmallBody = 64 * 1024;
constexpr size_t kReadChunk = 256 * 1024;
constexpr int kDrainIdleMs = 2000;

// A whole decimal number (an optional '-' and digits only); nothing otherwise.
std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool isSha1Name(std::string_view s) {
    return s.size() == 40 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string toHex(const unsigned char* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Incremental SHA-1.
class Sha1 {
public:
    Sha1() : ctx_(EVP_MD_CTX_new()) { reset(); }
    ~Sha1() { EVP_MD_CTX_free(ctx_); }
    Sha1(const Sha1&) = delete;
    Sha1& operator=(const Sha1&) = delete;
    void reset() { EVP_DigestInit_ex(ctx_, EVP_sha1(), nullptr); }
    void update(const void* data, size_t n) { EVP_DigestUpdate(ctx_, data, n); }
    // The digest of what was fed so far; the state goes on unchanged.
    std::string hex() const {
        EVP_MD_CTX* copy = EVP_MD_CTX_new();
        EVP_MD_CTX_copy_ex(copy, ctx_);
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(copy, md, &len);
        EVP_MD_CTX_free(copy);
        return toHex(md, len);
    }
    static std::string of(std::string_view bytes) {
        Sha1 s;
        s.update(bytes.data(), bytes.size());
        return s.hex();
    }

private:
    EVP_MD_CTX* ctx_;
};

std::string reasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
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

struct UploadService::Impl : std::enable_shared_from_this<Impl> {
    // One upload id: the bytes held so far live in parts/<upid>, hashed as they arrive.
    struct Upload {
        int64_t upid = 0;
        int64_t mid = 0;
        std::string sha1;
        int64_t size = 0;
        int64_t held = 0;
        bool complete = false;
        uint64_t generation = 0;  // bumped by each upload connection; an older one stops writing
        std::unique_ptr<Sha1> hash = std::make_unique<Sha1>();  // over [0, held)
    };

    struct Connection {
        std::thread thread;
        int fd = -1;
        bool done = false;
    };

    explicit Impl(Options o) : options(std::move(o)) {}

    Options options;
    mutable std::mutex mutex;  // everything below
    std::condition_variable changed;
    bool stopping = false;
    int listenFd = -1;
    std::atomic<int> port{0};
    std::thread acceptThread;
    std::list<Connection> connections;

    std::map<int64_t, Upload> uploads;
    std::map<std::string, int64_t> midOfFile;  // whole files by SHA-1
    std::map<std::string, int64_t> upidOfSha1;
    int64_t nextMid = 7001;
    int64_t nextUpid = 9001;
    std::deque<Fault> faults;
    std::optional<Fault> standingFault;
    std::deque<int64_t> claims;
    std::vector<UploadRequest> log;

    std::filesystem::path partPath(int64_t upid) const { return options.storeDir / "parts" / std::to_string(upid); }
    std::filesystem::path filePath(const std::string& sha1) const { return options.storeDir / "files" / sha1; }

    std::string hostPort() const { return options.host + ":" + std::to_string(port.load()); }

    std::filesystem::path midIndexPath() const { return options.storeDir / "mids.tsv"; }

    // A whole file keeps its media id across runs: "sha1 TAB mid" lines, one per file.
    void noteMidLocked(const std::string& sha1, int64_t mid) {
        std::ofstream(midIndexPath(), std::ios::app) << sha1 << '\t' << mid << '\n';
    }

    // Whole files left by an earlier run are known again, by the media ids they had.
    void loadStore() {
        std::error_code ec;
        std::filesystem::create_directories(options.storeDir / "files", ec);
        std::filesystem::create_directories(options.storeDir / "parts", ec);
        std::ifstream index(midIndexPath());
        std::string sha1;
        int64_t mid = 0;
        while (index >> sha1 >> mid) {
            if (!isSha1Name(sha1) || mid <= 0 || !std::filesystem::is_regular_file(filePath(sha1), ec)) continue;
            midOfFile[sha1] = mid;
            nextMid = std::max(nextMid, mid + 1);
        }
        for (const auto& entry : std::filesystem::directory_iterator(options.storeDir / "files", ec)) {
            auto name = entry.path().filename().string();
            if (entry.is_regular_file() && isSha1Name(name) && !midOfFile.count(name)) {
                midOfFile[name] = nextMid++;
                noteMidLocked(name, midOfFile[name]);
            }
        }
    }

    // ---- the API server's all-in-one check (runs on the API server's thread)

    Reply allInOne(const Request& request) {
        const std::string sha1 = request.param("sha1");
        const auto size = parseInteger(request.param("size"));
        if (!isSha1Name(sha1) || !size || *size < 0) return Reply::envelope(400, "参数错误");
        std::lock_guard lock(mutex);
        if (auto it = midOfFile.find(sha1); it != midOfFile.end())
            return Reply::envelope(200, "", {{"mid", it->second}, {"status", 1}});
        Upload* upload = nullptr;
        if (auto it = upidOfSha1.find(sha1); it != upidOfSha1.end()) {
            auto& known = uploads.at(it->second);
            if (known.size == *size && !known.complete) upload = &known;
        }
        if (!upload) {
            Upload fresh;
            fresh.upid = nextUpid++;
            fresh.mid = nextMid++;
            fresh.sha1 = sha1;
            fresh.size = *size;
            std::error_code ec;
            std::filesystem::remove(partPath(fresh.upid), ec);
            upload = &(uploads[fresh.upid] = std::move(fresh));
            upidOfSha1[sha1] = upload->upid;
        }
        return Reply::envelope(200, "",
                               {{"mid", upload->mid},
                                {"status", 0},
                                {"upid", upload->upid},
                                {"uploadip", hostPort()},
                                {"uploadpos", upload->held}});
    }

    // ---- the listener

    void acceptLoop() {
        for (;;) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            std::unique_lock lock(mutex);
            reapLocked();
            if (stopping) {
                if (fd >= 0) ::close(fd);
                return;
            }
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) continue;
                return;
            }
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto& conn = connections.emplace_back();
            conn.fd = fd;
            auto* entry = &conn;
            conn.thread = std::thread([self = shared_from_this(), entry, fd] {
                self->serve(fd);
                std::lock_guard guard(self->mutex);
                if (entry->fd >= 0) {
                    ::shutdown(entry->fd, SHUT_RDWR);
                    ::close(entry->fd);
                    entry->fd = -1;
                }
                entry->done = true;
            });
        }
    }

    // Joins the threads of finished connections. Called with the mutex held.
    void reapLocked() {
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->done && it->thread.joinable()) {
                it->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    size_t addRecord(UploadRequest r) {
        std::lock_guard lock(mutex);
        log.push_back(std::move(r));
        return log.size() - 1;
    }

    void noteBody(size_t index, const char* data, size_t n) {
        std::lock_guard lock(mutex);
        auto& r = log[index];
        r.bodyBytes += static_cast<int64_t>(n);
        if (r.body.size() < UploadRequest::kMaxKeptBody)
            r.body.append(data, std::min(n, UploadRequest::kMaxKeptBody - r.body.size()));
    }

    void noteAnswer(size_t index, int status) {
        std::lock_guard lock(mutex);
        log[index].answer = std::to_string(status) + " " + reasonFor(status);
    }

    bool answer(int fd, size_t index, int status, const std::string& body) {
        noteAnswer(index, status);
        return sendAll(fd, httpResponse(status, body));
    }

    // Reads once; 0 when the peer closed or the read failed.
    static size_t readSome(int fd, char* buf, size_t n) {
        for (;;) {
            ssize_t got = ::recv(fd, buf, n, 0);
            if (got < 0 && errno == EINTR) continue;
            return got > 0 ? static_cast<size_t>(got) : 0;
        }
    }

    // Reads and drops up to `length` bytes, giving up when the peer is idle for a while.
    void drain(int fd, size_t index, int64_t length) {
        std::vector<char> buf(kReadChunk);
        while (length > 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kDrainIdleMs) <= 0) return;
            size_t n = readSome(fd, buf.data(), static_cast<size_t>(std::min<int64_t>(length, buf.size())));
            if (n == 0) return;
            noteBody(index, buf.data(), n);
            length -= static_cast<int64_t>(n);
        }
    }

    // Holds the connection without reading until the peer goes or the service stops.
    void stall(int fd) {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return stopping; })) return;
            }
            pollfd p{fd, POLLRDHUP, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) return;
        }
    }

    void serve(int fd) {
        std::string buffer;
        std::vector<char> chunk(kReadChunk);
        size_t headEnd = std::string::npos;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxHead) return;
            size_t n = readSome(fd, chunk.data(), chunk.size());
            if (n == 0) return;
            buffer.append(chunk.data(), n);
        }
        UploadRequest r;
        r.head = buffer.substr(0, headEnd + 4);
        std::string rest = buffer.substr(headEnd + 4);
        if (!parseHead(r)) {
            size_t index = addRecord(r);
            answer(fd, index, 400, Reply::envelope(400, "请求无效").body);
            return;
        }
        if (auto length = parseInteger(r.header("content-length"))) r.contentLength = *length;
        const std::string path = r.path;
        const size_t index = addRecord(r);

        if (path == kUploadPath && r.method == "POST") return serveUpload(fd, index, r, std::move(rest));

        // The small calls: a form body of modest size, if any.
        if (r.contentLength > 0) {
            if (r.contentLength > static_cast<int64_t>(kMaxSmallBody)) {
                answer(fd, index, 400, Reply::envelope(400, "请求过大").body);
                return;
            }
            if (lowerCase(r.header("expect")) == "100-continue") sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
            while (static_cast<int64_t>(rest.size()) < r.contentLength) {
                size_t n = readSome(fd, chunk.data(), chunk.size());
                if (n == 0) return;
                rest.append(chunk.data(), n);
            }
            rest.resize(static_cast<size_t>(r.contentLength));
            noteBody(index, rest.data(), rest.size());
            if (lowerCase(r.header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0) {
                std::lock_guard lock(mutex);
                log[index].form = Request::parseUrlEncoded(rest);
                r.form = log[index].form;
            }
        }
        Reply reply;
        if (path == kGetUploadPath)
            reply = getUpload(r);
        else if (path == kUploadOverPath)
            reply = uploadOver(r);
        else
            reply = Reply::envelope(404, "接口不存在");
        answer(fd, index, reply.httpStatus, reply.body);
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

    Reply getUpload(const UploadRequest& r) {
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        std::lock_guard lock(mutex);
        auto it = upid ? uploads.find(*upid) : uploads.end();
        if (it == uploads.end() || !mid || it->second.mid != *mid) return Reply::envelope(404, "上传不存在");
        int64_t byte = it->second.complete ? it->second.size : it->second.held;
        if (!claims.empty()) {
            byte = claims.front();
            claims.pop_front();
        }
        return Reply::envelope(200, "", {{"byte", byte}, {"upid", it->second.upid}, {"mid", it->second.mid}});
    }

    Reply uploadOver(const UploadRequest& r) {
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        std::lock_guard lock(mutex);
        auto it = upid ? uploads.find(*upid) : uploads.end();
        if (it == uploads.end() || !mid || it->second.mid != *mid) return Reply::envelope(404, "上传不存在");
        if (!it->second.complete || r.param("sha1") != it->second.sha1) return Reply::envelope(500, "文件不完整");
        return Reply::envelope(200, "", {{"mid", it->second.mid}});
    }

    // Makes the upload hold exactly [0, position): drops what lies beyond and hashes anew.
    // Called with the mutex held.
    void truncateLocked(Upload& upload, int fileFd, int64_t position) {
        if (upload.held == position) return;
        if (::ftruncate(fileFd, position) != 0) position = 0;
        upload.held = position;
        upload.hash->reset();
        std::vector<char> buf(kReadChunk);
        int64_t done = 0;
        while (done < position) {
            ssize_t n = ::pread(fileFd, buf.data(), static_cast<size_t>(std::min<int64_t>(buf.size(), position - done)), done);
            if (n <= 0) break;
            upload.hash->update(buf.data(), static_cast<size_t>(n));
            done += n;
        }
        if (done != position) {  // the part file fell short: start over
            (void)::ftruncate(fileFd, 0);
            upload.held = 0;
            upload.hash->reset();
        }
    }

    // An upload's body as one connection receives it.
    struct Receiving {
        Upload& upload;
        int fileFd;           // the part file, which the connection closes
        uint64_t generation;  // the connection's: a newer one for the upload stops this one
        std::optional<Fault> fault;
        int64_t strikeAt;     // the file offset where the fault strikes; past the end it never does
        int64_t start;        // where the body resumes
    };

    void serveUpload(int fd, size_t index, const UploadRequest& r, std::string rest) {
        auto receiving = beginReceiving(fd, index, r, static_cast<int64_t>(rest.size()));
        if (!receiving) return;
        struct FileCloser {
            int fd;
            ~FileCloser() { ::close(fd); }
        } closer{receiving->fileFd};

        if (lowerCase(r.header("expect")) == "100-continue" && receiving->strikeAt > receiving->start)
            sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        const int64_t length = r.contentLength;
        int64_t at = receiving->start;
        std::string pending = std::move(rest);
        if (!receiveBody(fd, index, *receiving, length, pending, at)) return;
        if (at < length) {  // the body stops short only where the fault strikes
            strike(fd, index, *receiving->fault, length - at - static_cast<int64_t>(pending.size()));
            return;
        }
        finishUpload(fd, index, *receiving);
    }

    // The upload the request resumes, its part file open and cut to where the request starts,
    // and the fault this connection is to meet; nothing, and the connection answered, for a
    // request that names no upload or the wrong place, an upload that is whole already (the rest
    // of the body read and dropped: `arrived` bytes of it came with the head) or a part file that
    // cannot be kept.
    std::optional<Receiving> beginReceiving(int fd, size_t index, const UploadRequest& r, int64_t arrived) {
        const auto upid = parseInteger(r.param("upid"));
        const auto mid = parseInteger(r.param("mid"));
        const auto position = parseInteger(r.param("uploadpos"));
        const int64_t length = r.contentLength;

        std::unique_lock lock(mutex);
        auto it = upid ? uploads.find(*upid) : uploads.end();
        if (it == uploads.end() || !mid || it->second.mid != *mid || !position || length != it->second.size ||
            *position < 0 || *position > std::min(it->second.held, length)) {
            lock.unlock();
            answer(fd, index, 400, Reply::envelope(400, "上传参数错误").body);
            return std::nullopt;
        }
        Upload& upload = it->second;
        if (upload.complete) {
            lock.unlock();
            drain(fd, index, length - *position - arrived);
            answer(fd, index, 200, Reply::envelope(200, "", {{"mid", upload.mid}}).body);
            return std::nullopt;
        }
        const int fileFd = ::open(partPath(upload.upid).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fileFd < 0) {
            lock.unlock();
            answer(fd, index, 500, Reply::envelope(500, "存储失败").body);
            return std::nullopt;
        }
        const uint64_t generation = ++upload.generation;
        truncateLocked(upload, fileFd, *position);
        if (upload.held != *position) {  // the part file could not be kept
            lock.unlock();
            ::close(fileFd);
            answer(fd, index, 500, Reply::envelope(500, "存储失败").body);
            return std::nullopt;
        }
        std::optional<Fault> fault;
        if (!faults.empty()) {
            fault = faults.front();
            faults.pop_front();
        } else {
            fault = standingFault;
        }
        const int64_t strikeAt = fault ? std::max(fault->atByte, upload.held) : length + 1;
        return Receiving{upload, fileFd, generation, fault, strikeAt, upload.held};
    }

    // Writes the body into the part file from `at` on (pending holds what was read and not yet
    // written) until its end or where the fault strikes; false when the connection is over: the
    // client went (what arrived is kept), a newer connection took the upload over, or the part file
    // could not be written.
    bool receiveBody(int fd, size_t index, const Receiving& receiving, int64_t length, std::string& pending, int64_t& at) {
        Upload& upload = receiving.upload;
        std::vector<char> chunk(kReadChunk);
        while (at < length && at < receiving.strikeAt) {
            if (pending.empty()) {
                size_t n = readSome(fd, chunk.data(), chunk.size());
                if (n == 0) return false;
                pending.assign(chunk.data(), n);
            }
            const size_t take =
                static_cast<size_t>(std::min<int64_t>({static_cast<int64_t>(pending.size()), length - at, receiving.strikeAt - at}));
            noteBody(index, pending.data(), take);
            {
                std::lock_guard guard(mutex);
                if (upload.generation != receiving.generation || stopping) return false;
                if (::pwrite(receiving.fileFd, pending.data(), take, at) != static_cast<ssize_t>(take)) {
                    truncateLocked(upload, receiving.fileFd, at);
                    return false;
                }
                upload.hash->update(pending.data(), take);
                upload.held = at + static_cast<int64_t>(take);
            }
            at += static_cast<int64_t>(take);
            pending.erase(0, take);
        }
        return true;
    }

    // The fault strikes: `unread` bytes of the body are still to come.
    void strike(int fd, size_t index, const Fault& fault, int64_t unread) {
        switch (fault.kind) {
        case Fault::Kind::Cut:
            return;
        case Fault::Kind::Stall:
            stall(fd);
            return;
        case Fault::Kind::Answer:
            answer(fd, index, fault.httpStatus, Reply::envelope(fault.httpStatus, reasonFor(fault.httpStatus)).body);
            ::shutdown(fd, SHUT_WR);
            drain(fd, index, unread);
            return;
        }
    }

    // Every byte is here: the file is whole only with the SHA-1 it was announced with.
    void finishUpload(int fd, size_t index, const Receiving& receiving) {
        Upload& upload = receiving.upload;
        bool whole = false;
        {
            std::lock_guard guard(mutex);
            if (upload.generation != receiving.generation) return;
            if (upload.hash->hex() == upload.sha1) {
                std::error_code ec;
                std::filesystem::rename(partPath(upload.upid), filePath(upload.sha1), ec);
                if (!ec) {
                    upload.complete = true;
                    midOfFile[upload.sha1] = upload.mid;
                    noteMidLocked(upload.sha1, upload.mid);
                    whole = true;
                }
            }
            if (!whole) truncateLocked(upload, receiving.fileFd, 0);
        }
        if (whole)
            answer(fd, index, 200, Reply::envelope(200, "", {{"mid", upload.mid}}).body);
        else
            answer(fd, index, 500, Reply::envelope(500, "文件校验失败").body);
    }
};

UploadService::UploadService(Options options) : impl_(std::make_shared<Impl>(std::move(options))) {
    if (impl_->options.storeDir.empty()) throw std::invalid_argument("upload service: no store folder");
}

UploadService::~UploadService() { stop(); }

void UploadService::start() {
    if (impl_->acceptThread.joinable()) return;
    std::signal(SIGPIPE, SIG_IGN);
    impl_->loadStore();

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const auto service = std::to_string(impl_->options.port);
    if (::getaddrinfo(impl_->options.host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("upload service: bad address " + impl_->options.host);
    int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const bool bound = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 64) == 0;
    ::freeaddrinfo(found);
    if (!bound) {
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
        impl_->listenFd = fd;
    }
    impl_->acceptThread = std::thread([impl = impl_] { impl->acceptLoop(); });
}

void UploadService::stop() {
    if (!impl_->acceptThread.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
        ::shutdown(impl_->listenFd, SHUT_RDWR);
        for (auto& c : impl_->connections)
            if (c.fd >= 0) ::shutdown(c.fd, SHUT_RDWR);
    }
    impl_->changed.notify_all();
    impl_->acceptThread.join();
    std::list<Impl::Connection> connections;
    {
        std::lock_guard lock(impl_->mutex);
        connections.splice(connections.end(), impl_->connections);
    }
    for (auto& c : connections)
        if (c.thread.joinable()) c.thread.join();
    std::lock_guard lock(impl_->mutex);
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
}

bool UploadService::isRunning() const { return impl_->acceptThread.joinable(); }
int UploadService::port() const { return impl_->port.load(); }
std::string UploadService::hostPort() const { return impl_->hostPort(); }
const std::filesystem::path& UploadService::storeDir() const { return impl_->options.storeDir; }

void UploadService::attach(DemoServer& api) {
    std::weak_ptr<Impl> weak = impl_;
    api.onRequest(kAllInOnePath, [weak](const Request& request) {
        auto impl = weak.lock();
        return impl ? impl->allInOne(request) : Reply::envelope(503, "上传服务未启动");
    });
}

int64_t UploadService::storeFile(std::string_view bytes) {
    const auto sha1 = Sha1::of(bytes);
    std::lock_guard lock(impl_->mutex);
    if (auto it = impl_->midOfFile.find(sha1); it != impl_->midOfFile.end()) return it->second;
    std::error_code ec;
    std::filesystem::create_directories(impl_->options.storeDir / "files", ec);
    std::ofstream(impl_->filePath(sha1), std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    const int64_t mid = impl_->midOfFile[sha1] = impl_->nextMid++;
    impl_->noteMidLocked(sha1, mid);
    return mid;
}

std::optional<std::string> UploadService::fileForMid(int64_t mid) const {
    std::string sha1;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& [file, id] : impl_->midOfFile)
            if (id == mid) sha1 = file;
    }
    if (sha1.empty()) return std::nullopt;
    return storedFile(sha1);
}

std::optional<std::string> UploadService::storedFile(std::string_view sha1) const {
    if (!isSha1Name(sha1) || !hasFile(sha1)) return std::nullopt;
    std::ifstream in(impl_->filePath(std::string(sha1)), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool UploadService::hasFile(std::string_view sha1) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->midOfFile.count(std::string(sha1)) > 0;
}

int64_t UploadService::bytesHeld(int64_t upid) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->uploads.find(upid);
    if (it == impl_->uploads.end()) return -1;
    return it->second.complete ? it->second.size : it->second.held;
}

int64_t UploadService::upidFor(std::string_view sha1) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->upidOfSha1.find(std::string(sha1));
    return it == impl_->upidOfSha1.end() ? 0 : it->second;
}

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
}

}  // namespace demo
