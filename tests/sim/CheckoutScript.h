#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Files.h"

namespace zarv::test {

// A shell script of the checkout (scripts/run-demo, scripts/wander) run as make runs it: from the
// checkout's top folder, its output and errors into log. The exit status is -1 when the script did
// not end by itself.
struct CheckoutScriptRun {
    int status = -1;
    std::string output;
};

inline CheckoutScriptRun runCheckoutScript(const std::string& script, std::vector<std::string> args,
                                           const std::filesystem::path& log) {
    const std::filesystem::path source = ZARV_SOURCE_DIR;
    // Everything the child needs is made before fork(): between fork and exec it makes only
    // async-signal-safe calls.
    std::vector<std::string> all{"sh", script};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        if (chdir(source.c_str()) != 0) _exit(126);
        execv("/bin/sh", argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return {-1, ""};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fnd::Files::readFile(log).value_or("")};
}

}  // namespace zarv::test
