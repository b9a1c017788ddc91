#include "ConnectionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "HeadFields.h"

namespace demo {

namespace {

thread_local bool closeRequested = false;
thread_local std::string rangeHeader;
thread_local std::string contentTypeHeader;

// Waits until the socket is ready for `events`, at most `ms` milliseconds; false on a timeout or an
// error.
bool waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, ms);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
        ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& in = reinterpret_cast<const sockaddr_in6&>(addr);
        ::inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
        port = ntohs(in.sin6_port);
    }
    ip = text;
}

// One accepted connection as the library reads and writes it. Reads are buffered (the library
// reads a request's lines a byte at a time), starting with what the poll loop read before; the
// first write of an answer (its status line and headers, which the library writes at once) is held
// and goes out with the next write, or before the connection is read again or the answer ends.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int fd, int readTimeoutMs, int writeTimeoutMs, std::string buffered)
        : fd_(fd), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs), buffer_(std::move(buffered)) {}

    // Whether the next write is an answer's head, to go out with what follows it.
    void holdNextWrite(bool hold = true) { holdNext_ = hold; }
    bool hasBuffered() const { return at_ < buffer_.size(); }
    // Passes over what the answer left unread of the request, which ends `end` bytes into what the
    // stream was given (a body the library does not read, as a GET's).
    void passRequest(size_t end) {
        if (!refilled_ && at_ < end) at_ = std::min(end, buffer_.size());
    }
    // What was read and not yet taken (the start of the next request).
    std::string takeBuffered() {
        std::string rest = buffer_.substr(at_);
        buffer_.clear();
        at_ = 0;
        return rest;
    }
    // Sends what is held (the hold of a head not yet written stays).
    bool flush() {
        if (held_.empty()) return true;
        const bool ok = sendAll(nullptr, 0) >= 0;
        held_.clear();
        return ok;
    }

    bool is_readable() const override { return hasBuffered() || waitFor(fd_, POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        // The peer may be waiting for what is held (an interim "100 Continue").
        if (!flush()) return -1;
        if (!hasBuffered()) {
            if (!waitFor(fd_, POLLIN, readTimeoutMs_)) return -1;
            char chunk[4096];
            const ssize_t n = recvSome(chunk, sizeof chunk);
            if (n <= 0) return n;
            buffer_.assign(chunk, static_cast<size_t>(n));
            at_ = 0;
            refilled_ = true;
        }
        const size_t n = std::min(size, buffer_.size() - at_);
        std::memcpy(ptr, buffer_.data() + at_, n);
        at_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (holdNext_) {
            holdNext_ = false;
            held_.assign(ptr, size);
            return static_cast<ssize_t>(size);
        }
        return sendAll(ptr, size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
    socket_t socket() const override { return fd_; }

private:
    ssize_t recvSome(char* out, size_t size) {
        for (;;) {
            const ssize_t n = ::recv(fd_, out, size, 0);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    // Sends what is held and then the `size` bytes at ptr, all of them; answers size, or -1.
    ssize_t sendAll(const char* ptr, size_t size) {
        size_t heldSent = 0, sent = 0;
        while (heldSent < held_.size() || sent < size) {
            if (!waitFor(fd_, POLLOUT, writeTimeoutMs_)) return -1;
            iovec parts[2];
            int count = 0;
            if (heldSent < held_.size()) parts[count++] = {held_.data() + heldSent, held_.size() - heldSent};
            if (sent < size) parts[count++] = {const_cast<char*>(ptr) + sent, size - sent};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = static_cast<size_t>(count);
            const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return -1;
            size_t done = static_cast<size_t>(n);
            const size_t fromHeld = std::min(done, held_.size() - heldSent);
            heldSent += fromHeld;
            sent += done - fromHeld;
        }
        held_.clear();
        return static_cast<ssize_t>(size);
    }

    int fd_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::string buffer_;
    size_t at_ = 0;
    bool refilled_ = false;  // buffer_ holds what was read from the socket, no longer what was given
    bool holdNext_ = false;
    std::string held_;
};

constexpr std::string_view kHeadEnd = "\r\n\r\n";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Takes the header lines named `name` (with any continuation lines) out of the whole request head
// at the start of bytes, and answers their values, joined with ", ".
std::string takeHeaderLines(std::string& bytes, std::string_view name) {
    const size_t headEnd = bytes.find(kHeadEnd);
    if (headEnd == std::string::npos) return {};
    std::string values;
    size_t end = headEnd + 2;  // past the last header line's CRLF; the blank line follows
    size_t line = bytes.find("\r\n") + 2;  // past the request line
    while (line < end) {
        const size_t next = bytes.find("\r\n", line) + 2;
        const std::string_view text(bytes.data() + line, next - 2 - line);
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || !sameIgnoringCase(text.substr(0, colon), name)) {
            line = next;
            continue;
        }
        std::string value(trimmed(text.substr(colon + 1)));
        size_t stop = next;
        while (stop < end && (bytes[stop] == ' ' || bytes[stop] == '\t')) {
            const size_t after = bytes.find("\r\n", stop) + 2;
            value += " " + std::string(trimmed(std::string_view(bytes.data() + stop, after - 2 - stop)));
            stop = after;
        }
        values += (values.empty() ? "" : ", ") + value;
        bytes.erase(line, stop - line);
        end -= stop - line;
    }
    return values;
}

// The values of the header lines named `name` in the whole request head at the start of bytes,
// joined with ", " (the head is left as it is).
std::string headerValues(const std::string& bytes, std::string_view name) {
    std::string head = bytes.substr(0, bytes.find(kHeadEnd) + kHeadEnd.size());
    return takeHeaderLines(head, name);
}

// The method and the path of the request line at the start of bytes: the target without its
// leading '/' and its query ("topic/edit.json").
std::pair<std::string, std::string> methodAndPath(const std::string& bytes) {
    const std::string_view line(bytes.data(), bytes.find("\r\n"));
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return {std::string(line), {}};
    std::string_view target = line.substr(space + 1);
    target = target.substr(0, target.find(' '));
    target = target.substr(0, target.find_first_of("?#"));
    if (!target.empty() && target.front() == '/') target.remove_prefix(1);
    return {std::string(line.substr(0, space)), std::string(target)};
}

// The answer the poll loop gives a request it refuses: the status with an envelope that says why.
std::string refusal(int status) {
    struct Text {
        int status;
        const char* reason;
        const char* message;
    };
    static constexpr Text kTexts[] = {{400, "Bad Request", "请求格式有误"},
                                      {411, "Length Required", "请求缺少长度"},
                                      {413, "Payload Too Large", "请求内容过大"},
                                      {415, "Unsupported Media Type", "不支持的内容编码"},
                                      {501, "Not Implemented", "不支持的传输编码"}};
    const Text* text = &kTexts[0];
    for (const auto& t : kTexts)
        if (t.status == status) text = &t;
    const std::string body = "{\"status\":" + std::to_string(status) + ",\"message\":\"" + text->message + "\",\"attachment\":null}";
    return "HTTP/1.1 " + std::to_string(status) + " " + text->reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

struct ConnectionServer::Connection {
    int fd = -1;
    // The dispatcher's count of open connections, which counts this one until it is closed.
    std::atomic<size_t>* openCount = nullptr;
    // Read from the connection and not yet answered: a head, whole or in part, and what follows it.
    std::string buffered;
    // When the next request's head must be whole; once it is, when its body must be; once the
    // connection is refused, when it is closed.
    std::chrono::steady_clock::time_point deadline;
    // Since when it waits for its next request: its accept, or the end of its previous answer.
    std::chrono::steady_clock::time_point waitingSince;
    size_t answered = 0;
    // The request under way, once its head is whole: the head's length (0 before), when it was
    // whole, the most its body may hold, and where its body ends (by its length), or, chunked,
    // where its next chunk starts.
    size_t headLength = 0;
    std::chrono::steady_clock::time_point headWhole;
    size_t bodyCap = 0;
    size_t bodyEnd = 0;
    bool chunked = false;
    size_t nextChunk = 0;
    // Answered by the poll loop: what the client still sends is dropped (`dropped` bytes so far).
    bool refused = false;
    size_t dropped = 0;

    // Ready for the next request's head.
    void startRequest() {
        headLength = 0;
        bodyCap = 0;
        bodyEnd = 0;
        chunked = false;
        nextChunk = 0;
    }
    void close() {
        if (fd < 0) return;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        fd = -1;
        if (openCount) openCount->fetch_sub(1);
    }
};

// The poll loop that watches the waiting connections, and the answering threads that take the
// connections whose request has arrived. Runs from its making to stop().
class ConnectionServer::Dispatcher {
public:
    Dispatcher(ConnectionServer& server, Limits limits)
        : server_(server), limits_(std::move(limits)),
          cap_(limits_.maxConnections > 0 ? limits_.maxConnections : connectionCap(fileLimit())) {
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        watcher_ = std::thread([this] { watchLoop(); });
        for (size_t i = 0; i < std::max<size_t>(1, limits_.answeringThreads); ++i)
            answering_.emplace_back([this] { answerLoop(); });
    }
    ~Dispatcher() {
        stop();
        if (wake_ >= 0) ::close(wake_);
    }

    // A connection just accepted, to watch; returns once there is room for the next one (the
    // poll loop closes a waiting connection when this one passes the cap).
    void accept(Connection connection) {
        connection.openCount = &open_;
        open_.fetch_add(1);
        watch(std::move(connection));
        std::unique_lock lock(mutex_);
        while (!stopping_ && open_.load() > cap_) roomChanged_.wait_for(lock, std::chrono::milliseconds(100));
    }

    // A connection to watch until its next request (head and body) has arrived (at once when it
    // already has), its head by the head deadline from now.
    void watch(Connection connection) {
        const auto now = std::chrono::steady_clock::now();
        connection.deadline = now + limits_.headDeadline;
        connection.waitingSince = now;
        connection.startRequest();
        const Progress progress = advance(connection, now);
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || progress == Progress::Dropped) {
                connection.close();
                return;
            }
            if (progress == Progress::Whole) {
                ready_.push_back(std::move(connection));
                readyChanged_.notify_one();
                return;
            }
            incoming_.push_back(std::move(connection));
        }
        wake();
    }

    // Closes the connections that wait, lets the answers under way end and joins the threads.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopping_ && !watcher_.joinable()) return;
            stopping_ = true;
            for (auto& connection : incoming_) connection.close();
            for (auto& connection : ready_) connection.close();
            incoming_.clear();
            ready_.clear();
        }
        readyChanged_.notify_all();
        roomChanged_.notify_all();
        wake();
        if (watcher_.joinable()) watcher_.join();
        for (auto& thread : answering_)
            if (thread.joinable()) thread.join();
        answering_.clear();
    }

private:
    // Whole: to be answered. Dropped: to be closed without an answer. Refused: answered here, and
    // read until it closes.
    enum class Progress { Waiting, Whole, Dropped, Refused };
    enum class Chunks { Waiting, Whole, TooLarge, Unreadable };

    // How far the request the connection has sent so far has come: its head must be whole within
    // kMaxHeadBytes; then the body its head announces (by its Content-Length, or chunked) must
    // arrive whole within its route's cap, by the body deadline. An "Expect: 100-continue" is
    // answered here (and taken out of the head) once the body is one the server takes: the client
    // sends it once it hears that.
    Progress advance(Connection& connection, std::chrono::steady_clock::time_point now) {
        std::string& bytes = connection.buffered;
        if (connection.headLength == 0) {
            const size_t end = bytes.find(kHeadEnd);
            if (end == std::string::npos) return bytes.size() >= kMaxHeadBytes ? Progress::Dropped : Progress::Waiting;
            if (end + kHeadEnd.size() > kMaxHeadBytes) return Progress::Dropped;
            const bool continueAsked = sameIgnoringCase(trimmed(headerValues(bytes, "expect")), "100-continue");
            if (continueAsked) takeHeaderLines(bytes, "expect");
            connection.headLength = bytes.find(kHeadEnd) + kHeadEnd.size();
            connection.headWhole = now;
            if (const int status = readBodyLength(connection)) return refuse(connection, status, now);
            if (!connection.chunked && connection.bodyEnd == connection.headLength) return Progress::Whole;
            if (continueAsked) {
                static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                if (::send(connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
                    static_cast<ssize_t>(kContinue.size()))
                    return Progress::Dropped;
            }
        }
        // A second more for each kMinBodyBytesPerSecond that has arrived.
        const size_t arrived = (connection.chunked ? bytes.size() : std::min(bytes.size(), connection.bodyEnd)) - connection.headLength;
        connection.deadline = connection.headWhole + limits_.bodyDeadline +
                              std::chrono::milliseconds(arrived * 1000 / kMinBodyBytesPerSecond);
        if (!connection.chunked) return bytes.size() >= connection.bodyEnd ? Progress::Whole : Progress::Waiting;
        switch (readChunks(connection)) {
        case Chunks::Waiting: return Progress::Waiting;
        case Chunks::Whole: return Progress::Whole;
        case Chunks::TooLarge: return refuse(connection, 413, now);
        case Chunks::Unreadable: return refuse(connection, 400, now);
        }
        return Progress::Waiting;
    }

    // Reads from the whole head how its body comes, and what its route lets it hold; 0, or the
    // status that refuses the request.
    int readBodyLength(Connection& connection) {
        const std::string& bytes = connection.buffered;
        const auto [method, path] = methodAndPath(bytes);
        connection.bodyCap = limits_.bodyCap ? limits_.bodyCap(path) : kDefaultBodyCap;
        connection.bodyEnd = connection.headLength;
        const std::string codings = headerValues(bytes, "transfer-encoding");
        const std::string length = headerValues(bytes, "content-length");
        // A body sent compressed would hold more than its cap once the library inflated it.
        const std::string encoding = headerValues(bytes, "content-encoding");
        const bool compressed = !encoding.empty() && !sameIgnoringCase(trimmed(encoding), "identity");
        if (!codings.empty()) {
            if (!sameIgnoringCase(trimmed(codings), "chunked")) return 501;
            if (compressed) return 415;
            connection.chunked = true;
            connection.nextChunk = connection.headLength;
            return 0;
        }
        if (!length.empty()) {
            const auto announced = contentLength(length);
            if (!announced) return 400;
            if (*announced > connection.bodyCap) return 413;
            if (compressed && *announced > 0) return 415;
            connection.bodyEnd += *announced;
            return 0;
        }
        // Any other method has no body without a length, as the library reads it.
        return method == "POST" || method == "PUT" || method == "PATCH" ? 411 : 0;
    }

    // How far the chunked body after the head has come, reading on from the chunk where it stopped
    // before: whole once its last chunk and its trailer's blank line have arrived; too large once
    // what has arrived, or a chunk announced, takes it past its cap (its size lines and trailer
    // count); unreadable when a size line is not one or is longer than kMaxChunkLine, or a chunk's
    // bytes are not followed by a line break.
    static Chunks readChunks(Connection& connection) {
        const std::string& bytes = connection.buffered;
        const size_t limit = connection.headLength + connection.bodyCap;  // where the body must end by
        for (;;) {
            const size_t at = connection.nextChunk;
            const size_t lineEnd = bytes.find("\r\n", at);
            if (lineEnd == std::string::npos || lineEnd - at > kMaxChunkLine) {
                if (bytes.size() - at > kMaxChunkLine) return Chunks::Unreadable;
                return bytes.size() > limit ? Chunks::TooLarge : Chunks::Waiting;
            }
            std::string_view sizeText(bytes.data() + at, lineEnd - at);
            sizeText = trimmed(sizeText.substr(0, sizeText.find(';')));
            if (sizeText.empty() || sizeText.size() > 15 || !std::all_of(sizeText.begin(), sizeText.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                }))
                return Chunks::Unreadable;
            const size_t size = std::stoull(std::string(sizeText), nullptr, 16);
            if (size == 0) {
                // The trailer's fields, each a line, end with a blank line.
                for (size_t line = lineEnd + 2;;) {
                    const size_t end = bytes.find("\r\n", line);
                    if (end == std::string::npos) return bytes.size() > limit ? Chunks::TooLarge : Chunks::Waiting;
                    if (end + 2 > limit) return Chunks::TooLarge;
                    if (end == line) {
                        connection.bodyEnd = end + 2;
                        return Chunks::Whole;
                    }
                    line = end + 2;
                }
            }
            const size_t next = lineEnd + 2 + size + 2;
            if (next > limit) return Chunks::TooLarge;
            if (bytes.size() < next) return Chunks::Waiting;
            if (bytes.compare(next - 2, 2, "\r\n") != 0) return Chunks::Unreadable;
            connection.nextChunk = next;
        }
    }

    // Answers the request `status` from here; the connection is then read until its client closes
    // it, kLinger has passed or kMaxLingerBytes have come, what comes dropped (so that the answer
    // is not lost to a reset while the client still sends).
    static Progress refuse(Connection& connection, int status, std::chrono::steady_clock::time_point now) {
        const std::string answer = refusal(status);
        [[maybe_unused]] const ssize_t sent = ::send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(connection.fd, SHUT_WR);
        std::string().swap(connection.buffered);
        connection.refused = true;
        connection.deadline = now + kLinger;
        return Progress::Refused;
    }

    // Closes connections until no more than the cap are open: refused ones first (those refused
    // earliest), then those that have waited longest for a request head.
    void makeRoom(std::vector<Connection>& watched) {
        bool closed = false;
        while (open_.load() > cap_) {
            Connection* oldest = nullptr;
            for (auto& connection : watched) {
                if (connection.fd < 0 || (!connection.refused && connection.headLength != 0)) continue;
                const bool earlier = !oldest || (connection.refused != oldest->refused
                                                     ? connection.refused
                                                     : (connection.refused ? connection.deadline < oldest->deadline
                                                                           : connection.waitingSince < oldest->waitingSince));
                if (earlier) oldest = &connection;
            }
            if (!oldest) break;
            oldest->close();
            closed = true;
        }
        if (closed) {
            std::lock_guard lock(mutex_);
            roomChanged_.notify_all();
        }
    }

    void wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void watchLoop() {
        std::vector<Connection> watched;
        std::vector<pollfd> polled;
        char chunk[16384];
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                for (auto& connection : incoming_) watched.push_back(std::move(connection));
                incoming_.clear();
            }
            // Past their deadline: closed. The poll waits until the next deadline at most (not at
            // all while connections are to be closed for the new ones).
            const auto now = std::chrono::steady_clock::now();
            int timeoutMs = -1;
            for (auto& connection : watched) {
                if (connection.fd < 0) continue;
                if (connection.deadline <= now) {
                    connection.close();
                    continue;
                }
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(connection.deadline - now).count();
                timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
            }
            std::erase_if(watched, [](const Connection& c) { return c.fd < 0; });
            if (open_.load() > cap_) timeoutMs = 0;
            polled.assign(1, pollfd{wake_, POLLIN, 0});
            for (const auto& connection : watched) polled.push_back(pollfd{connection.fd, POLLIN, 0});
            if (::poll(polled.data(), polled.size(), timeoutMs) < 0 && errno != EINTR) break;
            if (polled[0].revents) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
            }
            for (size_t i = 1; i < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                Connection& connection = watched[i - 1];
                const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
                if (n <= 0) {
                    connection.close();  // the peer left, or the connection failed
                    continue;
                }
                if (connection.refused) {
                    connection.dropped += static_cast<size_t>(n);
                    if (connection.dropped > kMaxLingerBytes) connection.close();
                    continue;
                }
                connection.buffered.append(chunk, static_cast<size_t>(n));
                const Progress progress = advance(connection, std::chrono::steady_clock::now());
                if (progress == Progress::Whole) {
                    std::lock_guard lock(mutex_);
                    ready_.push_back(std::move(connection));
                    connection.fd = -1;
                    readyChanged_.notify_one();
                } else if (progress == Progress::Dropped) {
                    connection.close();
                }
            }
            // Once what has come is read: a connection whose request is arriving does not wait.
            makeRoom(watched);
            std::erase_if(watched, [](const Connection& c) { return c.fd < 0; });
        }
        for (auto& connection : watched) connection.close();
    }

    void answerLoop() {
        for (;;) {
            Connection connection;
            {
                std::unique_lock lock(mutex_);
                readyChanged_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
                if (ready_.empty()) return;
                connection = std::move(ready_.front());
                ready_.pop_front();
            }
            if (server_.answer(connection)) watch(std::move(connection));
            else connection.close();
        }
    }

    ConnectionServer& server_;
    const Limits limits_;
    // The most connections open at once, and how many are open (accepted and not yet closed).
    const size_t cap_;
    std::atomic<size_t> open_{0};
    int wake_ = -1;
    std::mutex mutex_;
    std::condition_variable readyChanged_;
    std::condition_variable roomChanged_;
    bool stopping_ = false;
    std::vector<Connection> incoming_;  // to be watched (new, or answered and kept open)
    std::deque<Connection> ready_;      // a whole request arrived: waiting for an answering thread
    std::thread watcher_;
    std::vector<std::thread> answering_;
};

// The listening loop's task queue: the library hands it each accepted connection as a task that
// calls process_and_close_socket, which runs at once (on the listening thread) and gives the
// connection to the dispatcher. Shutting the queue down (the loop ends when the server stops)
// stops the dispatcher.
class ConnectionServer::ListenerQueue : public httplib::TaskQueue {
public:
    explicit ListenerQueue(ConnectionServer& server) : server_(server), dispatcher_(server, server.limits_) {
        server_.dispatcher_ = &dispatcher_;
    }
    ~ListenerQueue() override { shutdown(); }

    void enqueue(std::function<void()> task) override { task(); }
    void shutdown() override {
        dispatcher_.stop();
        server_.dispatcher_ = nullptr;
    }

private:
    ConnectionServer& server_;
    Dispatcher dispatcher_;
};

ConnectionServer::ConnectionServer(Limits limits) : limits_(std::move(limits)) {
    new_task_queue = [this] { return new ListenerQueue(*this); };
}

ConnectionServer::~ConnectionServer() = default;

bool ConnectionServer::useSystemBacklog() {
    // The library listens with a backlog of its own; listening again sets the backlog (Linux), to
    // what the system allows at most (a larger one is cut to it).
    return svr_sock_ != INVALID_SOCKET && ::listen(svr_sock_, systemBacklog()) == 0;
}

size_t ConnectionServer::fileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return static_cast<size_t>(files.rlim_cur);
}

size_t ConnectionServer::connectionCap(size_t files) {
    const size_t kept = std::max<size_t>(64, files / 8);
    return files > kept ? files - kept : std::max<size_t>(1, files / 2);
}

void ConnectionServer::closeAfterThisAnswer() { closeRequested = true; }

const std::string& ConnectionServer::rangeAsSent() { return rangeHeader; }

const std::string& ConnectionServer::contentTypeAsSent() { return contentTypeHeader; }

bool ConnectionServer::process_and_close_socket(socket_t sock) {
    Connection connection;
    connection.fd = sock;
    if (dispatcher_) dispatcher_->accept(std::move(connection));
    else connection.close();
    return true;
}

bool ConnectionServer::answer(Connection& connection) {
    const int readMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int writeMs = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    // The request ends where its body does; what the library is not shown of its head moves it.
    const size_t given = connection.buffered.size();
    rangeHeader = takeHeaderLines(connection.buffered, "range");
    const std::string contentType = headerValues(connection.buffered, "content-type");
    if (!startsWithIgnoringCase(trimmed(contentType), "multipart/form-data"))
        contentTypeHeader = takeHeaderLines(connection.buffered, "content-type");
    const size_t requestEnd = connection.bodyEnd - (given - connection.buffered.size());
    ConnectionStream stream(connection.fd, readMs, writeMs, std::move(connection.buffered));
    const bool last = ++connection.answered >= keep_alive_max_count_;
    closeRequested = false;
    bool closedByPeer = false;
    stream.holdNextWrite();
    bool ok = process_request(stream, last, closedByPeer, nullptr);
    ok = stream.flush() && ok;
    stream.passRequest(requestEnd);
    const bool keep = ok && !closedByPeer && !closeRequested && !last && svr_sock_ != INVALID_SOCKET;
    closeRequested = false;
    rangeHeader.clear();
    contentTypeHeader.clear();
    if (keep) connection.buffered = stream.takeBuffered();
    return keep;
}

}  // namespace demo
