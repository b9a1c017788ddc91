#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zarv::test {

// An HTTP (or HTTPS) server on 127.0.0.1 and a free port, run by a thread of its own. Routes are
// registered on routes() before start(); every request is recorded (without its body) as
// it arrives, before it is routed.
class TestHttpServer {
public:
    struct Recorded {
        std::string method;
        std::string target;   // path and query as sent
        httplib::Headers headers;
    };

    TestHttpServer();
    TestHttpServer(const std::filesystem::path& certificate, const std::filesystem::path& privateKey);
    ~TestHttpServer();

    httplib::Server& routes() { return *server_; }
    void start();
    int port() const { return port_; }
    std::string baseURL(const std::string& path = "") const;

    std::vector<Recorded> requests() const;
    size_t requestCount() const;

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    mutable std::mutex mutex_;
    std::vector<Recorded> requests_;
};

// A TCP listener on 127.0.0.1 and a free port that accepts one connection and runs session on it
// (blocking POSIX I/O) in a thread of its own; the connection is closed when session returns.
class TestTcpServer {
public:
    explicit TestTcpServer(std::function<void(int fd)> session);
    ~TestTcpServer();

    uint16_t port() const { return port_; }
    bool finished() const { return finished_; }

    static bool readExactly(int fd, std::string& out, size_t n);
    static bool readUntil(int fd, std::string& out, const std::string& delimiter);
    static std::string readToEnd(int fd);
    static bool writeAll(int fd, const std::string& data);

private:
    int listenFd_ = -1;
    std::atomic<int> connFd_{-1};
    uint16_t port_ = 0;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// A port on 127.0.0.1 that takes connections into its backlog and never answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A port on 127.0.0.1 that is bound but not listening: connecting to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace zarv::test
