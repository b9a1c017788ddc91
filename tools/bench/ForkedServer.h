#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zarv::bench {

// The resident and peak resident sizes of a process, in MB.
inline std::pair<double, double> memoryOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    double rss = 0, peak = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atof(line.c_str() + 6) / 1024;
    }
    return {rss, peak};
}

// A server run in a child process, so that its memory is measured apart from the clients'. The
// child runs serve(ready): serve starts what it serves and calls ready(ports), which hands the
// ports to this process and returns once this process lets the child go (the destructor); serve
// then stops what it started. Made while this process has no other thread, since the child runs
// on after fork().
class ForkedServer {
public:
    using Ready = std::function<void(const std::vector<int>& ports)>;

    ForkedServer(size_t portCount, const std::function<void(const Ready& ready)>& serve) : ports_(portCount) {
        int portPipe[2], control[2];
        if (::pipe(portPipe) != 0 || ::pipe(control) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(portPipe[0]);
            ::close(control[1]);
            serve([&](const std::vector<int>& ports) {
                [[maybe_unused]] const ssize_t w = ::write(portPipe[1], ports.data(), ports.size() * sizeof(int));
                char c;
                while (::read(control[0], &c, 1) > 0) {}
            });
            std::_Exit(0);
        }
        ::close(portPipe[1]);
        ::close(control[0]);
        control_ = control[1];
        const auto bytes = static_cast<ssize_t>(ports_.size() * sizeof(int));
        if (::read(portPipe[0], ports_.data(), static_cast<size_t>(bytes)) != bytes) {
            std::fprintf(stderr, "the server did not start\n");
            std::exit(2);
        }
        ::close(portPipe[0]);
    }
    ~ForkedServer() {
        ::close(control_);
        ::waitpid(pid_, nullptr, 0);
    }
    ForkedServer(const ForkedServer&) = delete;
    ForkedServer& operator=(const ForkedServer&) = delete;

    int port(size_t i = 0) const { return ports_.at(i); }
    pid_t pid() const { return pid_; }
    // The child's resident and peak resident sizes, in MB.
    std::pair<double, double> memory() const { return memoryOf(pid_); }

private:
    pid_t pid_ = -1;
    int control_ = -1;
    std::vector<int> ports_;
};

}  // namespace zarv::bench
