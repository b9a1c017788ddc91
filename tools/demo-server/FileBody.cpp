/*
 * Ties an answer to one version of a file on disk. of() records its size, device, inode and
 * modification time; open() compares them again on the descriptor it returns, and head() reads
 * through open(), so both refuse a file that has changed since. versionTag() builds a quoted tag
 * from the same four values without touching the disk.
 */
#include "FileBody.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

namespace demo {

namespace {

int64_t modifiedOf(const struct stat& st) { return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

}  // namespace

std::optional<FileBody> FileBody::of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileBody{path, static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    modifiedOf(st)};
}

int FileBody::open() const {
    int fd = -1;
    // O_NONBLOCK keeps the open from waiting if a FIFO now stands at the path; the check below
    // then turns it away.
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    // Checked on the descriptor, not the path, so the file compared is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != size ||
        static_cast<uint64_t>(st.st_dev) != device || static_cast<uint64_t>(st.st_ino) != inode || modifiedOf(st) != modified) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string FileBody::head(size_t most) const {
    std::string bytes;
    const int fd = open();
    if (fd < 0) return bytes;
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(most, size)));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // End of file or an error stops the reading; the last resize drops the part not filled.
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

std::string FileBody::versionTag() const {
    // The place on disk too: a file put in another's place with the same size and time is another.
    const uint64_t change = static_cast<uint64_t>(modified) ^ (std::hash<uint64_t>{}(inode ^ (device << 32)) << 1);
    char tag[48];
    std::snprintf(tag, sizeof tag, "\"%llx-%016llx\"", static_cast<unsigned long long>(size), static_cast<unsigned long long>(change));
    return tag;
}

}  // namespace demo
