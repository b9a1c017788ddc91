#include "FuzzSupport.h"

#include <unistd.h>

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
    static std::filesystem::path folder;
    return folder;
}

void removeWorkFolder() {
    std::error_code ec;
    if (!workFolder().empty()) std::filesystem::remove_all(workFolder(), ec);
}

}  // namespace

void quietProcess() {
    static const bool done = [] {
        setenv("ZARV_LOG_LEVEL", "off", 1);
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            setenv(name, "http://127.0.0.1:9", 1);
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
    std::abort();
}

}  // namespace zarv::fuzz
