// A request to the demo server while 500 connections sit idle, 300 are kept open after a part of a
// video (as a player leaves them between parts), 40 send a request head a byte at a time and 50
// send a request body a byte at a time after a whole head (each a byte every 100 ms, never ending
// it): the time from connecting to the whole answer of a small data file, in 20 rounds, against
// the same request with no other connection open. Target: every round within 100 ms. The server
// runs in this process; its head and body deadlines are a minute here, so that every connection
// stays open while the rounds run, which the program checks afterwards.
// The program prints the figures and exits non-zero when the target is missed.
//   build/tools/bench/zarv-bench-waiting-connections

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DemoServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kIdle = 500;
constexpr int kKeptOpen = 300;
constexpr int kSlowHeads = 40;
constexpr int kSlowBodies = 50;
constexpr int kRounds = 20;
constexpr double kTargetMs = 100;
constexpr size_t kPart = 64 * 1024;

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        std::exit(2);
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Asks for the first part of the video on a new connection and reads the answer whole, leaving
// the connection open as a player does.
int keptOpenConnection(int port) {
    const int fd = connectTo(port);
    sendAll(fd, "GET /video/r.mov HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=0-" + std::to_string(kPart - 1) + "\r\n\r\n");
    std::string answer;
    char chunk[16384];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos || answer.size() < headEnd + 4 + kPart) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            std::fprintf(stderr, "a part was not answered\n");
            std::exit(2);
        }
        answer.append(chunk, static_cast<size_t>(n));
        headEnd = answer.find("\r\n\r\n");
    }
    if (answer.rfind("HTTP/1.1 206", 0) != 0) {
        std::fprintf(stderr, "a part was answered %s\n", answer.substr(0, 12).c_str());
        std::exit(2);
    }
    return fd;
}

// Whether the server has closed none of the connections.
int stillOpen(const std::vector<int>& fds) {
    int open = 0;
    for (int fd : fds) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 0) {
            ++open;
            continue;
        }
        char c;
        if (::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0) ++open;  // bytes, not a close
    }
    return open;
}

// The times of kRounds requests, each on a new connection, in milliseconds, sorted.
std::vector<double> requestTimes(int port) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        auto res = client.Get("/topic/info.json");
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!res || res->status != 200) {
            std::fprintf(stderr, "round %d: no answer\n", round);
            std::exit(2);
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return times;
}

}  // namespace

int main() {
    // Two ends of some 840 connections in one process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const fs::path dir = fs::temp_directory_path() / ("zarv-bench-waiting-" + std::to_string(::getpid()));
    fs::create_directories(dir / "topic");
    fs::create_directories(dir / "video");
    std::ofstream(dir / "topic/info.json") << R"({"status":200,"message":"","attachment":{"id":20001,"title":"降噪耳机"}})";
    std::ofstream(dir / "video/r.mov", std::ios::binary) << std::string(1024 * 1024, 'v');

    demo::DemoServer::Options options{dir};
    options.requestHeadDeadline = std::chrono::minutes(1);
    options.requestBodyDeadline = std::chrono::minutes(1);
    demo::DemoServer server(options);
    server.start();
    const int port = server.port();

    const std::vector<double> alone = requestTimes(port);

    std::vector<int> idle, kept, slow, slowBodies;
    for (int i = 0; i < kKeptOpen; ++i) kept.push_back(keptOpenConnection(port));
    for (int i = 0; i < kIdle; ++i) idle.push_back(connectTo(port));
    for (int i = 0; i < kSlowHeads; ++i) {
        slow.push_back(connectTo(port));
        sendAll(slow.back(), "GET /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    for (int i = 0; i < kSlowBodies; ++i) {
        slowBodies.push_back(connectTo(port));
        sendAll(slowBodies.back(), "POST /topic/info.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100000\r\n\r\nc=");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (int fd : slow) sendAll(fd, "a");
            for (int fd : slowBodies) sendAll(fd, "a");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // The slow heads have sent a few bytes each before the rounds start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::vector<double> crowded = requestTimes(port);
    done = true;
    trickle.join();
    const int open = stillOpen(idle) + stillOpen(kept) + stillOpen(slow) + stillOpen(slowBodies);
    const int all = kIdle + kKeptOpen + kSlowHeads + kSlowBodies;

    server.stop();
    for (const auto* fds : {&idle, &kept, &slow, &slowBodies})
        for (int fd : *fds) ::close(fd);
    std::error_code ec;
    fs::remove_all(dir, ec);

    const double worst = crowded.back();
    const bool met = worst <= kTargetMs && open == all;
    std::printf("a request with %d idle, %d kept-open, %d byte-a-time head and %d byte-a-time body connections open: median %.1f ms, "
                "worst %.1f ms of %d (target every one within %.0f ms): %s\n",
                kIdle, kKeptOpen, kSlowHeads, kSlowBodies, crowded[crowded.size() / 2], worst, kRounds, kTargetMs,
                met ? "met" : "NOT MET");
    std::printf("the same request alone: median %.1f ms, worst %.1f ms; %d of the %d connections still open after the rounds\n",
                alone[alone.size() / 2], alone.back(), open, all);
    return met ? 0 : 1;
}
