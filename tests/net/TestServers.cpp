/*
 * Runs loopback servers for network tests: HTTP or TLS through httplib, a scripted single TCP
 * session, and ports that stay silent or refuse. The raw TCP classes take their port from
 * boundSocket and differ in what they do with the socket afterwards. The HTTP and scripted servers
 * work on threads of their own, so what tests read meanwhile is atomic or behind a mutex, and
 * their destructors unblock the thread before joining it.
 */
#include "TestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zarv::test {

namespace {

int boundSocket(uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; the number is known only after bind, so it is read
    // back from the socket.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

TestHttpServer::TestHttpServer() : server_(std::make_unique<httplib::Server>()) {}

TestHttpServer::TestHttpServer(const std::filesystem::path& certificate, const std::filesystem::path& privateKey)
    : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), privateKey.c_str())), tls_(true) {
    if (!server_->is_valid()) throw std::runtime_error("TLS server set-up failed");
}

TestHttpServer::~TestHttpServer() {
    server_->stop();
    // A server that was never started has no thread to join.
    if (thread_.joinable()) thread_.join();
}

void TestHttpServer::start() {
    // One request per connection, so that stopping never waits for an idle keep-alive connection.
    server_->set_keep_alive_max_count(1);
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(mutex_);
        requests_.push_back({req.method, req.target, req.headers});
        // Unhandled lets httplib go on to the registered routes after the request is recorded.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("bind failed");
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        // Ends the wait in start() even if listening fails before the server ever counts as
        // running.
        listenEnded_ = true;
    });
    // stop() only takes effect once the accept loop runs: a server stopped before would listen on.
    while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
}

std::string TestHttpServer::baseURL(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<TestHttpServer::Recorded> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller can walk it while requests still arrive.
    return requests_;
}

size_t TestHttpServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

TestTcpServer::TestTcpServer(std::function<void(int fd)> session) {
    listenFd_ = boundSocket(port_);
    if (::listen(listenFd_, 4) != 0) throw std::runtime_error("listen");
    thread_ = std::thread([this, session = std::move(session)] {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            connFd_ = fd;
            session(fd);
            // Cleared before the close, so that a destructor loading it later does not shut down a
            // descriptor number already reused.
            connFd_ = -1;
            ::close(fd);
        }
        // Also set when accept fails, so finished() does not prove that a session ran.
        finished_ = true;
    });
}

TestTcpServer::~TestTcpServer() {
    ::shutdown(listenFd_, SHUT_RDWR);
    int fd = connFd_.load();
    // A session blocked in read sees the end of the stream and can return, which the join needs.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    thread_.join();
    ::close(listenFd_);
}

bool TestTcpServer::readExactly(int fd, std::string& out, size_t n) {
    out.clear();
    char buf[65536];
    while (out.size() < n) {
        // The cap leaves bytes after the n-th in the socket: for n = 100000 the first read takes
        // at most 65536, and after a full one the next at most 34464.
        ssize_t r = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
        if (r <= 0) return false;
        out.append(buf, static_cast<size_t>(r));
    }
    return true;
}

bool TestTcpServer::readUntil(int fd, std::string& out, const std::string& delimiter) {
    out.clear();
    char c;
    // The size check keeps the subtraction from wrapping. Reading single bytes consumes nothing
    // past the delimiter, which stays at the end of out.
    while (out.size() < delimiter.size() || out.compare(out.size() - delimiter.size(), delimiter.size(), delimiter) != 0) {
        if (::read(fd, &c, 1) != 1) return false;
        out.push_back(c);
    }
    return true;
}

std::string TestTcpServer::readToEnd(int fd) {
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        // An error ends the loop just as the end of the stream does; what came before is returned.
        if (r <= 0) return out;
        out.append(buf, static_cast<size_t>(r));
    }
}

bool TestTcpServer::writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process. A send may take only part of the data, hence the loop.
        ssize_t w = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

SilentListener::SilentListener() {
    fd_ = boundSocket(port_);
    if (::listen(fd_, 16) != 0) throw std::runtime_error("listen");
}

SilentListener::~SilentListener() { ::close(fd_); }

// Keeping the socket open reserves the port, so no other listener can take it while the test
// expects a refusal.
RefusingPort::RefusingPort() { fd_ = boundSocket(port_); }

RefusingPort::~RefusingPort() { ::close(fd_); }

}  // namespace zarv::test
