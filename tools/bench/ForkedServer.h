#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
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
    using Serve = std::function<void(const std::vector<std::string>& args, const Ready& ready)>;

    // The child runs serve(ready) in a copy of this process (fork() alone): it starts with this
    // process's memory, which its sizes then count.
    ForkedServer(size_t portCount, const std::function<void(const Ready& ready)>& serve) : ports_(portCount) {
        start([&](int portFd, int controlFd) {
            serve([&](const std::vector<int>& ports) { handOver(portFd, controlFd, ports); });
            std::_Exit(0);
        });
    }

    // The child is this program started anew (fork(), then exec() of its own file) with `args`:
    // it holds nothing of this process's memory, so that its sizes are its own however much this
    // process holds. The program's main hands its arguments to serveIfAsked() before anything else.
    ForkedServer(size_t portCount, const std::vector<std::string>& args) : ports_(portCount) {
        start([&](int portFd, int controlFd) {
            std::vector<std::string> words{"/proc/self/exe", std::string(kServeWord), std::to_string(portFd), std::to_string(controlFd)};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& word : words) argv.push_back(word.data());
            argv.push_back(nullptr);
            // Nothing else of this process's files goes with it.
            const int low = std::min(portFd, controlFd), high = std::max(portFd, controlFd);
            if (low > 3) ::close_range(3, static_cast<unsigned>(low - 1), 0);
            if (high > low + 1) ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
            ::close_range(static_cast<unsigned>(high + 1), ~0u, 0);
            ::execv("/proc/self/exe", argv.data());
            std::perror("exec");
            std::_Exit(127);
        });
    }

    // In a child started with arguments: runs serve(args, ready) and answers true, after which the
    // program ends; false in any other process.
    static bool serveIfAsked(int argc, char** argv, const Serve& serve) {
        if (argc < 4 || argv[1] != kServeWord) return false;
        const int portFd = std::atoi(argv[2]), controlFd = std::atoi(argv[3]);
        serve(std::vector<std::string>(argv + 4, argv + argc), [&](const std::vector<int>& ports) { handOver(portFd, controlFd, ports); });
        return true;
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
    static constexpr std::string_view kServeWord = "--forked-server";

    // Forks; the child runs `child` with its ends of the pipes (and does not return).
    void start(const std::function<void(int portFd, int controlFd)>& child) {
        int portPipe[2], control[2];
        if (::pipe(portPipe) != 0 || ::pipe(control) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(portPipe[0]);
            ::close(control[1]);
            child(portPipe[1], control[0]);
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

    // The child's side: hands its ports over, then waits until this process lets it go.
    static void handOver(int portFd, int controlFd, const std::vector<int>& ports) {
        [[maybe_unused]] const ssize_t w = ::write(portFd, ports.data(), ports.size() * sizeof(int));
        char c;
        while (::read(controlFd, &c, 1) > 0) {}
    }

    pid_t pid_ = -1;
    int control_ = -1;
    std::vector<int> ports_;
};

}  // namespace zarv::bench
