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
    // From `from` (another address of the loopback, "127.0.0.2": another client), when given.
    explicit RawConnection(int port, const char* from = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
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
    // Sends a byte every 50 ms (a wait the server's close ends) until the server closes the
    // connection, at most `bytes` of them (400 take 20 s); whether it closed.
    bool closedWhileTrickling(int bytes = 400) {
        for (int sent = 0; sent < bytes; ++sent) {
            if (closedWithin(std::chrono::milliseconds(50))) return true;
            send("a");
        }
        return false;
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
