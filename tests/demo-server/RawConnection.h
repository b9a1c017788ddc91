#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace demo::test {

// A connection of the test's own to the server, written and read byte by byte.
class RawConnection {
public:
    // From `from` (another address of the loopback, "127.0.0.2": another client), when given; taking
    // at most about `receiveBuffer` bytes ahead of the test's reads, when given.
    explicit RawConnection(int port, const char* from = nullptr, int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&source), sizeof source);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // Closes the connection with a reset, as a client that goes away at once: the server sees it
    // whatever it is waiting for.
    void reset() {
        const linger now{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        ::close(fd_);
        fd_ = -1;
    }
    bool send(std::string_view bytes) { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // Whether the server closed the connection within `wait` (what it sent before is kept).
    bool closedWithin(std::chrono::milliseconds wait) {
        pollfd p{fd_, POLLIN, 0};
        while (::poll(&p, 1, static_cast<int>(wait.count())) > 0) {
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return true;
            received_.append(chunk, static_cast<size_t>(n));
        }
        return false;
    }
    // Whether the server reset the connection within `wait`, told without reading what it sent.
    bool resetWithin(std::chrono::milliseconds wait) {
        pollfd p{fd_, 0, 0};
        return ::poll(&p, 1, static_cast<int>(wait.count())) > 0 && (p.revents & (POLLERR | POLLHUP));
    }
    // Reads until `done` holds of what was received, the server closes the connection or `limit`
    // passes (a test clock that does not move may keep an answer back for ever); whether `done` holds.
    bool readUntil(const std::function<bool(const std::string& received)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done(received_)) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p{fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return done(received_);
            received_.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }
    bool receivedWithin(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return readUntil([&](const std::string& received) { return received.find(text) != std::string::npos; }, limit);
    }
    // Sends `bytes` bytes one at a time, afterEach run after each (a test clock moved on); whether
    // every byte went.
    bool trickle(int bytes, const std::function<void()>& afterEach) {
        for (int sent = 0; sent < bytes; ++sent) {
            if (!send("a")) return false;
            afterEach();
        }
        return true;
    }
    const std::string& received() const { return received_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

}  // namespace demo::test
