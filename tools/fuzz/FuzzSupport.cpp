/*
 * Isolates fuzz inputs from the network and from each other. The first freshApp call in a process
 * picks a folder named after its pid and registers the removal at exit; each call then empties
 * that folder and points the sandbox and keychain into it before dropping the process state.
 * relaunch drops only that state, so stored files survive.
 */
#include "FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/Keychain.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"

namespace zarv::fuzz {

namespace {

std::filesystem::path& workFolder() {
    // Constructed before freshApp registers removeWorkFolder, hence destroyed after that handler
    // has run.
    static std::filesystem::path folder;
    return folder;
}

void removeWorkFolder() {
    std::error_code ec;
    if (!workFolder().empty()) std::filesystem::remove_all(workFolder(), ec);
}

// A process that ended on a finding left its folder behind.
void removeFoldersOfEndedProcesses(const std::filesystem::path& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("zarv-fuzz-")) continue;
        const long pid = std::strtol(name.c_str() + 10, nullptr, 10);
        // Signal 0 only probes: "zarv-fuzz-4312" goes once 4312 no longer exists, while EPERM
        // means a live process of another user. A name without a number parses as 0 and is kept.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

void quietProcess() {
    static const bool done = [] {
        setenv("ZARV_LOG_LEVEL", "off", 1);
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            setenv(name, "http://127.0.0.1:9", 1);
        // Hosts listed here would bypass the proxy.
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        return true;
    }();
    (void)done;
}

void freshApp() {
    quietProcess();
    if (workFolder().empty()) {
        // In memory where the system offers it: the stores write atomically and sync, per input.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        removeFoldersOfEndedProcesses(base);
        workFolder() = base / ("zarv-fuzz-" + std::to_string(getpid()));
        std::atexit(removeWorkFolder);
    }
    std::error_code ec;
    std::filesystem::remove_all(workFolder(), ec);
    std::filesystem::create_directories(workFolder(), ec);
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    fnd::Sandbox::setHome(workFolder() / "home");
    fnd::Keychain::setDirectory(workFolder() / "keychain");
    fnd::ProcessState::reset();
}

void relaunch() { fnd::ProcessState::reset(); }

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    // abort skips atexit handlers, so the folder stays until a later process sweeps it.
    std::abort();
}

}  // namespace zarv::fuzz
