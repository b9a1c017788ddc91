/*
 * Forks the process to run a walk in the child while the parent listens on a pipe for one-line
 * messages, each told by its first letter. The channel's methods write those lines in the child,
 * and the parent's `take` reads them back into a script, three counts and the text of an
 * exception. The parent reads until the pipe ends or falls silent for too long, then collects the
 * child's status. A plain exit passes that status on; otherwise the collected script and counts
 * become the fault's report and its replay file.
 */
#include "WanderWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <vector>

#include "foundation/Files.h"

namespace sim {

namespace {

// A message of the channel is one line: newlines in what it carries become spaces.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

void WanderChannel::send(const std::string& message) {
    // A write may take only part of the message, so the loop goes on from the first byte not yet
    // sent. On an error other than an interruption the rest is dropped and the walk goes on.
    for (size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::write(fd_, message.data() + sent, message.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

void WanderChannel::scriptLine(const std::string& line) {
    // Texts in a script line are quoted, and newlines typed are none.
    send("L " + oneLine(line) + "\n");
}

// "U 2" drops the last two script lines the parent holds.
void WanderChannel::takeBack(size_t lines) { send("U " + std::to_string(lines) + "\n"); }

void WanderChannel::progress(int steps, int screens, int faults) {
    send("P " + std::to_string(steps) + " " + std::to_string(screens) + " " + std::to_string(faults) + "\n");
}

void WanderChannel::threw(const std::string& what) {
    send("T " + oneLine(what) + "\n");
}

int WanderWatch::run(const Options& options, const std::function<int(WanderChannel&)>& walk) {
    std::ostream& out = options.report ? *options.report : std::cout;
    int fds[2];
    if (::pipe(fds) != 0) {
        out << "wander: cannot make a pipe: " << std::strerror(errno) << "\n";
        return 2;
    }
    // Text still buffered at the fork would be copied into the child, and printed a second time
    // when the child flushes.
    out.flush();
    const pid_t child = ::fork();
    if (child < 0) {
        out << "wander: cannot start the walk: " << std::strerror(errno) << "\n";
        return 2;
    }
    if (child == 0) {
        ::close(fds[0]);
        WanderChannel channel(fds[1]);
        // An exception out of the walk is the app's crash; it must not unwind into the watcher's
        // caller, which is the parent's code.
        int status = 1;
        try {
            status = walk(channel);
        } catch (const std::exception& e) {
            channel.threw(e.what());
        } catch (...) {
            channel.threw("an exception of no known type");
        }
        // `_exit` flushes no streams, so what the walk printed must go out first.
        std::cout.flush();
        std::cerr.flush();
        ::_exit(status);
    }
    ::close(fds[1]);

    std::vector<std::string> script;
    int steps = 0, screens = 0, faults = 0;
    std::string pending, thrown;
    bool frozen = false;
    auto take = [&](const std::string& line) {
        if (line.rfind("L ", 0) == 0) {
            script.push_back(line.substr(2));
        } else if (line.rfind("U ", 0) == 0) {
            const size_t n = std::stoul(line.substr(2));
            // Taking back more lines than are held leaves an empty script.
            script.resize(script.size() >= n ? script.size() - n : 0);
        } else if (line.rfind("T ", 0) == 0) {
            thrown = line.substr(2);
        } else if (line.rfind("P ", 0) == 0) {
            std::istringstream(line.substr(2)) >> steps >> screens >> faults;
        }
    };
    const auto awaitWord = options.awaitWord ? options.awaitWord : [](int fd, std::chrono::milliseconds limit) {
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(limit.count()));
            if (ready < 0 && errno == EINTR) continue;
            // An error or a closed pipe counts as ready too: the read that follows then ends the
            // loop.
            return ready != 0;
        }
    };
    for (;;) {
        // The limit starts anew with each wait, so it bounds the silence between messages, not the
        // length of the walk.
        if (!awaitWord(fds[0], options.frozenAfter)) {
            frozen = true;
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        // A read can stop in the middle of a line: of "P 3 2 0\nL ta" the first line is taken and
        // "L ta" stays in `pending` for the next read.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            take(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that reported an exception also exits normally, with status 1, so the exit status
    // alone can't tell a crash.
    if (!frozen && thrown.empty() && WIFEXITED(status)) return WEXITSTATUS(status);

    // The step under way when the app crashed or froze.
    const int step = steps + 1;
    // The walk's own faults, as of its last progress line, are counted already: after 2 of them
    // this one is number 3.
    ++faults;
    std::string detail;
    if (!thrown.empty()) {
        detail = "crash: the app threw " + thrown;
    } else if (frozen) {
        detail = "hang: the app's main thread did not come back for " +
                 std::to_string(std::chrono::duration_cast<std::chrono::seconds>(options.frozenAfter).count()) + " s";
    } else {
        const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        detail = std::string("crash: the app ended with signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
    }
    const std::string name = "seed-" + std::to_string(options.seed) + "-fault-" + std::to_string(faults);
    out << "wander: fault " << faults << " at step " << step << ": " << detail << "\n";
    out << "  no screenshot: the app is gone (the steps replay to it)\n";
    std::string text = "# The wanderer's steps (seed-" + std::to_string(options.seed) + ") up to its fault at step " +
                       std::to_string(step) + ":\n#   " + detail +
                       "\n# `make wander REPLAY=THIS_FILE` replays them from a fresh launch with the checks.\n";
    for (const auto& line : script) text += line + "\n";
    const auto file = options.outDir / (name + ".zsim");
    std::string error;
    if (fnd::Files::ensureDirectory(options.outDir) && fnd::Files::writeFileAtomically(file, text, 0644, &error))
        out << "  steps: " << file.string() << "\n";
    else out << "  steps not written: " << error << "\n";
    // Prints `step` rather than `steps`, so the step cut short is counted.
    out << "wander: seed " << options.seed << ", " << step << " steps, " << screens << " screens, " << faults << " faults\n";
    out.flush();
    return 1;
}

}  // namespace sim
