/*
 * Resolves the app's folders and turns file names or file addresses into paths inside them. Folder
 * lookups ask the sandbox or bundle on each call, and the functions taking a file name send folder
 * and name through one checked join, with an empty string as the sign of failure. documentPath
 * also marks its folder as excluded from backup and remembers the last folder handled under a
 * mutex. Bundle paths and file addresses convert both ways: one direction encodes, the other
 * decodes and then checks that the file lies in the bundle.
 */
#include "Category/PathExtension.h"

#include <sys/xattr.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "foundation/Sandbox.h"

namespace zarv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackupAttribute = "user.zarv.exclude-from-backup";

std::string join(const std::string& folder, std::string_view name) {
    // An unsupported kind in pathForSystemFile arrives here as an empty folder; joining it would
    // turn the name into a relative path.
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
    // The lock covers comparing, marking and remembering, so threads arriving together do not
    // interleave on the shared string.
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
    // Flags of 0 create the attribute or replace it, so marking an item again also succeeds.
    if (setxattr(p.c_str(), kBackupAttribute, &one, 1, 0) == 0) return true;
    // A file system without user attributes has nothing that backs it up either.
    return errno == ENOTSUP;
}

// Unlike documentPath, this lookup does not touch the backup mark.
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

std::string bundleFilePathForURL(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    // Refusing a bare scheme here also keeps url[i] in range in the loop below.
    if (url.size() <= kScheme.size()) return {};
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return {};
    std::string rest(url.substr(kScheme.size()));
    // The cut comes before decoding, so an encoded "%3F" or "%23" remains part of the file name.
    if (auto cut = rest.find_first_of("?#"); cut != std::string::npos) rest.erase(cut);
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // "%20" becomes a space, while a percent sign without two hex digits after it is kept as
        // it stands. Decoding runs once: "%2541" gives "%41", not "A".
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) return {};
    std::error_code ec;
    // Both sides are resolved the same way, symbolic links included, so that their components can
    // be compared.
    const auto root = std::filesystem::weakly_canonical(pathForMainBundle(), ec);
    if (ec) return {};
    const auto file = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    if (ec) return {};
    auto r = root.begin();
    auto f = file.begin();
    // Comparing whole components keeps a root "/app" from matching "/apple/x", which a text prefix
    // test would accept.
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f) return {};
    // Reaching the end of file here means that the path is the bundle folder itself.
    if (f == file.end() || !std::filesystem::is_regular_file(file, ec)) return {};
    return file.string();
}

std::string fileURLForBundlePath(std::string_view path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string url = "file://";
    // Works on bytes, so a UTF-8 character outside ASCII becomes several escapes. The unsigned
    // type keeps c >> 4 within 0 to 15; a space, 0x20, gives digits 2 and 0, hence "%20".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

}  // namespace zarv
