#include "foundation/Sandbox.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "foundation/Files.h"
#include "foundation/Log.h"

namespace fnd {

namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    std::optional<fs::path> explicitHome;
    fs::path prepared;  // the home whose folders were last created
};

State& state() {
    static State* s = new State;
    return *s;
}

fs::path defaultHome() {
    if (const char* env = std::getenv("ZARV_HOME"); env && *env) return fs::path(env);
    const char* home = std::getenv("HOME");
    fs::path base = (home && *home) ? fs::path(home) : fs::temp_directory_path();
    return base / ".local/share/zarv/sandbox";
}

void prepare(const fs::path& home) {
    for (const char* sub : {"Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
        if (!Files::ensureDirectory(home / sub)) Log::error("sandbox: cannot create " + (home / sub).string());
    }
}

}  // namespace

void Sandbox::setHome(const fs::path& path) {
    std::lock_guard lock(state().mutex);
    state().explicitHome = fs::absolute(path);
    prepare(*state().explicitHome);
    state().prepared = *state().explicitHome;
}

fs::path Sandbox::home() {
    std::lock_guard lock(state().mutex);
    fs::path home = state().explicitHome ? *state().explicitHome : defaultHome();
    if (home != state().prepared) {
        prepare(home);
        state().prepared = home;
    }
    return home;
}

fs::path Sandbox::documents() { return home() / "Documents"; }
fs::path Sandbox::library() { return home() / "Library"; }
fs::path Sandbox::caches() { return home() / "Library" / "Caches"; }
fs::path Sandbox::preferences() { return home() / "Library" / "Preferences"; }
fs::path Sandbox::tmp() { return home() / "tmp"; }

}  // namespace fnd
