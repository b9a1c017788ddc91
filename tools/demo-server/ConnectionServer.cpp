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
#include <functional>
#include <mutex>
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

// Takes the Range header lines (with any continuation lines) out of the whole request head at the
// start of bytes, and answers their values, joined with ", ".
std::string takeRangeHeader(std::string& bytes) {
    const size_t headEnd = bytes.find(kHeadEnd);
    if (headEnd == std::string::npos) return {};
    std::string values;
    size_t end = headEnd + 2;  // past the last header line's CRLF; the blank line follows
    size_t line = bytes.find("\r\n") + 2;  // past the request line
    while (line < end) {
        const size_t next = bytes.find("\r\n", line) + 2;
        const std::string_view text(bytes.data() + line, next - 2 - line);
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos || !sameIgnoringCase(text.substr(0, colon), "range")) {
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

}  // namespace

struct ConnectionServer::Connection {
    int fd = -1;
    // Read from the connection and not yet answered: a head, whole or in part, and what follows it.
    std::string buffered;
    // When the next request's head must be whole.
    std::chrono::steady_clock::time_point deadline;
    size_t answered = 0;

    bool hasWholeHead() const { return buffered.find(kHeadEnd) != std::string::npos; }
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

    // A connection to watch until its next head arrives (at once when it already has), by the
    // head deadline from now.
    void watch(Connection connection) {
        connection.deadline = std::chrono::steady_clock::now() + limits_.headDeadline;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                connection.close();
                return;
            }
            if (connection.hasWholeHead()) {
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
                if (connection.hasWholeHead()) {
                    std::lock_guard lock(mutex_);
                    ready_.push_back(std::move(connection));
                    connection.fd = -1;
                    readyChanged_.notify_one();
                } else if (connection.buffered.size() > kMaxHeadBytes) {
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
    rangeHeader = takeRangeHeader(connection.buffered);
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
