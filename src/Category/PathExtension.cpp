#include "Category/PathExtension.h"

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackupAttribute = "user.zarv.exclude-from-backup";

std::string join(const std::string& folder, std::string_view name) {
    if (folder.empty()) return {};
    auto path = fnd::Files::safeJoin(folder, name);
    return path ? path->string() : std::string();
}

}  // namespace

std::string documentPath() {
    // The sandbox can be replaced (a fresh one per test), so the folder is looked up each time and
    // marked once per folder.
    static std::mutex mutex;
    static std::string marked;
    std::string path = fnd::Sandbox::documents().string();
    std::lock_guard lock(mutex);
    if (path != marked) {
        addSkipBackupAttributeToItemAtURL(path);
        marked = path;
    }
    return path;
}

std::string cachePath() { return fnd::Sandbox::caches().string(); }

bool addSkipBackupAttributeToItemAtURL(std::string_view path) {
    std::error_code ec;
    std::string p(path);
    if (p.empty() || !fs::exists(p, ec)) return false;
    const char one = 1;
    if (setxattr(p.c_str(), kBackupAttribute, &one, 1, 0) == 0) return true;
    // A file system without user attributes has nothing that backs it up either.
    return errno == ENOTSUP;
}

std::string pathForDocuments() { return fnd::Sandbox::documents().string(); }
std::string pathForCaches() { return fnd::Sandbox::caches().string(); }
std::string pathForMainBundle() { return fnd::Bundle::main().resourcePath().string(); }
std::string pathForTemp() { return fnd::Sandbox::tmp().string(); }
std::string pathForPreferences() { return pathForSystemFile(22); }

std::string pathForSystemFile(int kind) {
    fs::path home = fnd::Sandbox::home();
    switch (kind) {
    case 1: return (home / "Applications").string();
    case 5: return fnd::Sandbox::library().string();
    case 9: return fnd::Sandbox::documents().string();
    case 12: return (home / "Desktop").string();
    case 13: return fnd::Sandbox::caches().string();
    case 14: return (fnd::Sandbox::library() / "Application Support").string();
    case 15: return (home / "Downloads").string();
    case 22: return (fnd::Sandbox::library() / "PreferencePanes").string();
    default: return {};
    }
}

std::string filePathAtDocumentsWithFileName(std::string_view name) { return join(pathForDocuments(), name); }
std::string filePathAtCachesWithFileName(std::string_view name) { return join(pathForCaches(), name); }
std::string filePathAtMainBundleWithFileName(std::string_view name) { return join(pathForMainBundle(), name); }
std::string filePathAtTempWithFileName(std::string_view name) { return join(pathForTemp(), name); }
std::string filePathAtPreferencesWithFileName(std::string_view name) { return join(pathForPreferences(), name); }
std::string filePathForSystemFile(int kind, std::string_view name) { return join(pathForSystemFile(kind), name); }

std::string getAppVer() { return fnd::Bundle::main().bundleVersion(); }

}  // namespace zarv
