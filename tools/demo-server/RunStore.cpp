/*
 * Gives a run its own locked folder and clears away folders with the same prefixes that no process
 * has locked. One descriptor, lock_, carries the lock from the staging folder through the rename
 * to the destructor, because flock belongs to the open directory and not to its name. Failures
 * come back as false or are passed over.
 */
#include "RunStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace demo {

namespace {

const char* stagingOf(const char* prefix) {
    return std::string_view(prefix) == RunStore::kStatePrefix ? "zarv-state-staging-" : "zarv-upload-staging-";
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Whether no process holds the folder's lock (its run is gone): the lock taken here is let go
// of at once.
bool abandoned(const std::filesystem::path& dir) {
    // A folder that cannot be opened, or a symlink (O_NOFOLLOW), counts as in use and is kept.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace

RunStore::~RunStore() {
    std::error_code ec;
    // Removed while the lock is still held, so that no other run takes the half-deleted folder for
    // an abandoned one.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    if (lock_ >= 0) ::close(lock_);
}

bool RunStore::make(const std::filesystem::path& temp) {
    const char* stagingPrefix = stagingOf(prefix_);
    std::error_code ec;
    std::vector<std::filesystem::path> gone;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code typeError;
        if (!entry.is_directory(typeError) || entry.is_symlink(typeError)) continue;
        if (startsWith(name, prefix_) && abandoned(entry.path())) gone.push_back(entry.path());
        if (startsWith(name, stagingPrefix) && abandoned(entry.path())) {
            const auto age = std::filesystem::file_time_type::clock::now() - entry.last_write_time(typeError);
            if (!typeError && age > std::chrono::minutes(1)) gone.push_back(entry.path());
        }
    }
    // Removal waits until the listing is done, so the directory does not change under the
    // iterator.
    for (const auto& dir : gone) {
        std::error_code removeError;
        // On an error remove_all returns the largest uintmax_t, which is also above 0, hence the
        // second test.
        if (std::filesystem::remove_all(dir, removeError) > 0 && !removeError) ++removed_;
    }

    std::string staging = (temp / (std::string(stagingPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(staging.data())) return false;
    lock_ = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // mkdtemp has filled in the X's: "zarv-upload-staging-a1B2c3" becomes
    // "zarv-upload-store-a1B2c3".
    const std::string suffix = staging.substr(staging.size() - 6);
    const auto dir = temp / (std::string(prefix_) + suffix);
    // The exists test matters because rename would silently replace an empty folder of that name.
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0 || std::filesystem::exists(dir, ec) ||
        (std::filesystem::rename(staging, dir, ec), ec)) {
        std::filesystem::remove_all(staging, ec);
        return false;
    }
    dir_ = dir;
    return true;
}

}  // namespace demo
