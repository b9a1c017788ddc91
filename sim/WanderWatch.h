#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace sim {

// The walk's side of the watcher's pipe (see WanderWatch).
class WanderChannel {
public:
    explicit WanderChannel(int fd) : fd_(fd) {}
    void scriptLine(const std::string& line);
    void takeBack(size_t lines);
    void progress(int steps, int screens, int faults);
    // The walk ended on an exception nothing caught: the app's crash.
    void threw(const std::string& what);

private:
    void send(const std::string& message);
    int fd_;
};

// Runs a wanderer's walk in a child process and watches it, so that a walk that crashes the app or
// freezes its main thread is still reported as a fault with the steps that led there.
//
// The child tells the watcher, through a pipe, each line of its script before the command runs
// (and takes back the lines of a command that could not be carried out), and its counts after each
// step. When the child ends normally its exit status is the answer. When it dies of a signal or of
// an exception nothing caught, or
// tells nothing for `frozenAfter` of real time (it is then killed), the watcher reports a "crash"
// or "hang" fault at the step under way, writes the steps (the one under way last) as the
// fault's script, prints the walk's last line and answers 1. Start it before the process has
// any thread: it forks.
class WanderWatch {
public:
    struct Options {
        uint64_t seed = 1;
        std::filesystem::path outDir;
        std::chrono::milliseconds frozenAfter{std::chrono::seconds(120)};
        std::ostream* report = nullptr;
        // Waits for the walk's next word on the pipe fd, at most frozenAfter; answers false when
        // none came in that time (the walk is frozen). Unset: poll(2) on fd. A test that freezes
        // a walk on purpose waits here for the walk to say it froze.
        std::function<bool(int fd, std::chrono::milliseconds frozenAfter)> awaitWord;
    };

    // walk runs in the child with its channel and answers the child's exit status.
    static int run(const Options& options, const std::function<int(WanderChannel&)>& walk);
};

}  // namespace sim
