/*
 * Resolves the app's home folder and derives the standard paths from it. The subfolder getters go
 * through home(), which picks the path afresh under one mutex.
 */
#include "foundation/Sandbox.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "foundation/Files.h"
#include "foundation/Log.h"

namespace fnd {

namespace fs = std::filesystem;

namespace {

struct SandboxState {
    std::mutex mutex;
    std::optional<fs::path> explicitHome;
    fs::path prepared;  // the home whose folders were last created
};

// Allocated once and never deleted, so it outlives static objects whose destructors may still ask
// for a path at exit.
SandboxState& sandboxState() {
    static SandboxState* s = new SandboxState;
    return *s;
}

// A variable that is set but empty counts as unset.
fs::path defaultHome() {
    if (const char* env = std::getenv("ZARV_HOME"); env && *env) return fs::path(env);
    const char* home = std::getenv("HOME");
    fs::path base = (home && *home) ? fs::path(home) : fs::temp_directory_path();
    return base / ".local/share/zarv/sandbox";
}

// A folder that fails is logged and the others are still tried.
void prepare(const fs::path& home) {
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
        if (!Files::ensureDirectory(home / sub)) Log::error("sandbox: cannot create " + (home / sub).string());
    }
}

}  // namespace

void Sandbox::setHome(const fs::path& path) {
    std::lock_guard lock(sandboxState().mutex);
    // Made absolute now, so a later change of working directory does not move the home.
    sandboxState().explicitHome = fs::absolute(path);
    prepare(*sandboxState().explicitHome);
    sandboxState().prepared = *sandboxState().explicitHome;
}

fs::path Sandbox::home() {
    std::lock_guard lock(sandboxState().mutex);
    fs::path home = sandboxState().explicitHome ? *sandboxState().explicitHome : defaultHome();
    // Runs with the mutex held, so no other thread gets a new home before its folders have been
    // attempted.
    if (home != sandboxState().prepared) {
        prepare(home);
        sandboxState().prepared = home;
    }
    return home;
}

fs::path Sandbox::documents() { return home() / "Documents"; }
fs::path Sandbox::library() { return home() / "Library"; }
fs::path Sandbox::caches() { return home() / "Library" / "Caches"; }
fs::path Sandbox::preferences() { return home() / "Library" / "Preferences"; }
fs::path Sandbox::tmp() { return home() / "tmp"; }

}  // namespace fnd
