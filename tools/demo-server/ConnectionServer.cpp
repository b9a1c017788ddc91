#include "ConnectionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace demo {

namespace {

thread_local bool closeRequested = false;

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
// reads a request's lines a byte at a time); the first write of an answer (its status line and
// headers, which the library writes at once) is held and goes out with the next write, or before
// the connection is read again or the answer ends.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int fd, int readTimeoutMs, int writeTimeoutMs)
        : fd_(fd), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    // Whether the next write is an answer's head, to go out with what follows it.
    void holdNextWrite(bool hold = true) { holdNext_ = hold; }
    bool hasBuffered() const { return at_ < end_; }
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
            const ssize_t n = recvSome(buffer_, sizeof buffer_);
            if (n <= 0) return n;
            at_ = 0;
            end_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, end_ - at_);
        std::memcpy(ptr, buffer_ + at_, n);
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
    char buffer_[4096];
    size_t at_ = 0;
    size_t end_ = 0;
    bool holdNext_ = false;
    std::string held_;
};

}  // namespace

void ConnectionServer::closeAfterThisAnswer() { closeRequested = true; }

bool ConnectionServer::process_and_close_socket(socket_t sock) {
    const int readMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int writeMs = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    const int keepAliveMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);
    ConnectionStream stream(sock, readMs, writeMs);
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (!stream.hasBuffered() && !waitFor(sock, POLLIN, keepAliveMs)) break;
        closeRequested = false;
        bool closedByPeer = false;
        stream.holdNextWrite();
        ok = process_request(stream, left == 1, closedByPeer, nullptr);
        ok = stream.flush() && ok;
        stream.holdNextWrite(false);
        if (!ok || closedByPeer || closeRequested) break;
    }
    closeRequested = false;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace demo
