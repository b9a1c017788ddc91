#include "ConnectionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace demo {

namespace {

thread_local bool closeRequested = false;
thread_local std::string rangeHeader;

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
    bool holdNext_ = false;
    std::string held_;
};

constexpr std::string_view kHeadEnd = "\r\n\r\n";

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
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

// A Content-Length value: digits, or the same digits repeated in a list ("5, 5").
std::optional<size_t> contentLength(std::string_view text) {
    std::optional<size_t> length;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = trimmed(text.substr(0, comma));
        if (item.empty() || item.size() > 18 ||
            !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const size_t value = std::stoull(std::string(item));
        if (length && *length != value) return std::nullopt;
        length = value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return length;
}

// Whether the last transfer coding of a Transfer-Encoding value is "chunked".
bool endsChunked(std::string_view codings) {
    const size_t comma = codings.rfind(',');
    return sameIgnoringCase(trimmed(comma == std::string_view::npos ? codings : codings.substr(comma + 1)), "chunked");
}

}  // namespace

struct ConnectionServer::Connection {
    int fd = -1;
    // Read from the connection and not yet answered: a head, whole or in part, and what follows it.
    std::string buffered;
    // When the next request's head must be whole; once it is, when its body must be.
    std::chrono::steady_clock::time_point deadline;
    size_t answered = 0;
    // The request under way, once its head is whole: the head's length (0 before), when it was
    // whole, and where its body ends (by its length), or, chunked, where its next chunk starts.
    size_t headLength = 0;
    std::chrono::steady_clock::time_point headWhole;
    size_t bodyEnd = 0;
    bool chunked = false;
    size_t nextChunk = 0;

    // Ready for the next request's head.
    void startRequest() {
        headLength = 0;
        bodyEnd = 0;
        chunked = false;
        nextChunk = 0;
    }
    void close() {
        if (fd < 0) return;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        fd = -1;
    }
};

// The poll loop that watches the waiting connections, and the answering threads that take the
// connections whose request head has arrived. Runs from its making to stop().
class ConnectionServer::Dispatcher {
public:
    Dispatcher(ConnectionServer& server, Limits limits) : server_(server), limits_(limits) {
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        watcher_ = std::thread([this] { watchLoop(); });
        for (size_t i = 0; i < std::max<size_t>(1, limits_.answeringThreads); ++i)
            answering_.emplace_back([this] { answerLoop(); });
    }
    ~Dispatcher() {
        stop();
        if (wake_ >= 0) ::close(wake_);
    }

    // A connection to watch until its next request (head and body) has arrived (at once when it
    // already has), its head by the head deadline from now.
    void watch(Connection connection) {
        const auto now = std::chrono::steady_clock::now();
        connection.deadline = now + limits_.headDeadline;
        connection.startRequest();
        const Progress progress = advance(connection, now);
        {
            std::lock_guard lock(mutex_);
            if (stopping_ || progress == Progress::Refused) {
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
        wake();
        if (watcher_.joinable()) watcher_.join();
        for (auto& thread : answering_)
            if (thread.joinable()) thread.join();
        answering_.clear();
    }

private:
    enum class Progress { Waiting, Whole, Refused };

    // How far the request the connection has sent so far has come: its head must be whole within
    // kMaxHeadBytes; then the body its head announces (by its Content-Length, or chunked) must
    // arrive whole by the body deadline. A head the server cannot read a body length from goes on
    // to the library as it is, which answers it. An "Expect: 100-continue" is answered here (and
    // taken out of the head): the client sends its body once it hears it.
    Progress advance(Connection& connection, std::chrono::steady_clock::time_point now) {
        std::string& bytes = connection.buffered;
        if (connection.headLength == 0) {
            const size_t end = bytes.find(kHeadEnd);
            if (end == std::string::npos) return bytes.size() >= kMaxHeadBytes ? Progress::Refused : Progress::Waiting;
            if (end + kHeadEnd.size() > kMaxHeadBytes) return Progress::Refused;
            const bool continueAsked = sameIgnoringCase(trimmed(headerValues(bytes, "expect")), "100-continue");
            if (continueAsked) takeHeaderLines(bytes, "expect");
            connection.headLength = bytes.find(kHeadEnd) + kHeadEnd.size();
            connection.headWhole = now;
            const std::string codings = headerValues(bytes, "transfer-encoding");
            const std::string length = headerValues(bytes, "content-length");
            if (!codings.empty()) {
                if (!endsChunked(codings)) return Progress::Whole;
                connection.chunked = true;
                connection.nextChunk = connection.headLength;
            } else if (const auto announced = contentLength(length); !length.empty() && announced) {
                if (*announced == 0) return Progress::Whole;
                connection.bodyEnd = connection.headLength + *announced;
            } else {
                return Progress::Whole;  // no body, or a length the library refuses
            }
            if (continueAsked) {
                static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                if (::send(connection.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
                    static_cast<ssize_t>(kContinue.size()))
                    return Progress::Refused;
            }
        }
        const size_t body = bytes.size() - connection.headLength;
        const size_t announced = connection.chunked ? body : connection.bodyEnd - connection.headLength;
        // A second more for each kMinBodyBytesPerSecond announced (or, chunked, arrived).
        const double seconds = std::min(1e9, static_cast<double>(std::max(body, announced)) / kMinBodyBytesPerSecond);
        connection.deadline = connection.headWhole + limits_.bodyDeadline +
                              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
        if (!connection.chunked) return bytes.size() >= connection.bodyEnd ? Progress::Whole : Progress::Waiting;
        return chunkedBodyWhole(connection) ? Progress::Whole : Progress::Waiting;
    }

    // Whether the chunked body after the head has arrived to its last chunk and its trailer's
    // blank line (or reads wrong: the library answers that), reading on from the chunk where it
    // stopped before.
    static bool chunkedBodyWhole(Connection& connection) {
        const std::string& bytes = connection.buffered;
        for (;;) {
            const size_t at = connection.nextChunk;
            const size_t lineEnd = bytes.find("\r\n", at);
            if (lineEnd == std::string::npos) return bytes.size() - at > kMaxChunkLine;
            std::string_view sizeText(bytes.data() + at, lineEnd - at);
            sizeText = trimmed(sizeText.substr(0, sizeText.find(';')));
            if (sizeText.empty() || sizeText.size() > 15 || !std::all_of(sizeText.begin(), sizeText.end(), [](char c) {
                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                }))
                return true;
            const size_t size = std::stoull(std::string(sizeText), nullptr, 16);
            if (size == 0) {
                // The trailer's fields, each a line, end with a blank line.
                for (size_t line = lineEnd + 2;;) {
                    const size_t end = bytes.find("\r\n", line);
                    if (end == std::string::npos) return false;
                    if (end == line) return true;
                    line = end + 2;
                }
            }
            const size_t next = lineEnd + 2 + size + 2;
            if (bytes.size() < next) return false;
            if (bytes.compare(next - 2, 2, "\r\n") != 0) return true;
            connection.nextChunk = next;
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
            // Past their deadline: closed. The poll waits until the next deadline at most.
            const auto now = std::chrono::steady_clock::now();
            int timeoutMs = -1;
            for (auto& connection : watched) {
                if (connection.deadline <= now) {
                    connection.close();
                    continue;
                }
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(connection.deadline - now).count();
                timeoutMs = timeoutMs < 0 ? static_cast<int>(left) : std::min(timeoutMs, static_cast<int>(left));
            }
            std::erase_if(watched, [](const Connection& c) { return c.fd < 0; });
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
                connection.buffered.append(chunk, static_cast<size_t>(n));
                const Progress progress = advance(connection, std::chrono::steady_clock::now());
                if (progress == Progress::Whole) {
                    std::lock_guard lock(mutex_);
                    ready_.push_back(std::move(connection));
                    connection.fd = -1;
                    readyChanged_.notify_one();
                } else if (progress == Progress::Refused) {
                    connection.close();
                }
            }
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
    int wake_ = -1;
    std::mutex mutex_;
    std::condition_variable readyChanged_;
    bool stopping_ = false;
    std::vector<Connection> incoming_;  // to be watched (new, or answered and kept open)
    std::deque<Connection> ready_;      // a whole head arrived: waiting for an answering thread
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

ConnectionServer::ConnectionServer(Limits limits) : limits_(limits) {
    new_task_queue = [this] { return new ListenerQueue(*this); };
}

ConnectionServer::~ConnectionServer() = default;

bool ConnectionServer::useSystemBacklog() {
    // The library listens with a backlog of its own; listening again sets the backlog (Linux), to
    // what the system allows at most (a larger one is cut to it).
    int backlog = SOMAXCONN;
    std::ifstream in("/proc/sys/net/core/somaxconn");
    if (int configured = 0; in >> configured && configured > 0) backlog = configured;
    return svr_sock_ != INVALID_SOCKET && ::listen(svr_sock_, backlog) == 0;
}

void ConnectionServer::closeAfterThisAnswer() { closeRequested = true; }

const std::string& ConnectionServer::rangeAsSent() { return rangeHeader; }

bool ConnectionServer::process_and_close_socket(socket_t sock) {
    Connection connection;
    connection.fd = sock;
    if (dispatcher_) dispatcher_->watch(std::move(connection));
    else connection.close();
    return true;
}

bool ConnectionServer::answer(Connection& connection) {
    const int readMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int writeMs = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    rangeHeader = takeHeaderLines(connection.buffered, "range");
    ConnectionStream stream(connection.fd, readMs, writeMs, std::move(connection.buffered));
    const bool last = ++connection.answered >= keep_alive_max_count_;
    closeRequested = false;
    bool closedByPeer = false;
    stream.holdNextWrite();
    bool ok = process_request(stream, last, closedByPeer, nullptr);
    ok = stream.flush() && ok;
    const bool keep = ok && !closedByPeer && !closeRequested && !last && svr_sock_ != INVALID_SOCKET;
    closeRequested = false;
    rangeHeader.clear();
    if (keep) connection.buffered = stream.takeBuffered();
    return keep;
}

}  // namespace demo
