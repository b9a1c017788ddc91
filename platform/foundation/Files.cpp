/*
 * Reads, replaces and sets aside whole files, and builds paths from names. The functions share no
 * state and report failure through their return value, some with a text as well. A write goes to a
 * temporary neighbour of the target and becomes visible at the rename; a read uses one open
 * descriptor from the type check to the last byte. Both joins check each name before adding it to
 * the folder.
 */
#include "foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace fnd {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it has to run before a cleanup call such as close or unlink can change it.
void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

bool validName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

bool Files::writeFileAtomically(const fs::path& path, std::string_view bytes, unsigned mode, std::string* error) {
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp replaces the X's in place, so it needs a writable buffer ending in NUL; the same
    // buffer then names the file for rename and unlink.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        setError(error, "cannot create a temporary file in " + folder.string());
        return false;
    }
    auto fail = [&](const std::string& what) {
        setError(error, what);
        ::close(fd);
        ::unlink(name.data());
        return false;
    };
    // mkstemp creates the file for its owner alone; fchmod sets the exact mode, which the umask
    // does not reduce, before the file appears under its final name.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail("cannot set the mode of " + path.string());
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write " + path.string());
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot flush " + path.string());
    // Not through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        setError(error, "cannot close " + path.string());
        ::unlink(name.data());
        return false;
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        setError(error, "cannot rename over " + path.string());
        ::unlink(name.data());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The new content is already in place here, so failing to open the folder does not turn the
    // result into false.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> Files::readFile(const fs::path& path) {
    // Not blocking: a pipe or a device under that name is refused below instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // Read in large pieces into a string of the file's size (one byte more, so that the read
    // that finds the end needs no growth); a file that grows meanwhile is read to its end.
    std::string content(static_cast<size_t>(info.st_size) + 1, '\0');
    size_t done = 0;
    for (;;) {
        // A 10-byte file starts with 11 bytes: one read takes 10, the next has room for 1 and
        // returns 0, so no doubling happens.
        if (done == content.size()) content.resize(content.size() * 2);
        const ssize_t n = ::read(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    content.resize(done);
    return content;
}

std::optional<fs::path> Files::safeJoinName(const fs::path& folder, std::string_view name) {
    if (!validName(name)) return std::nullopt;
    return folder / fs::path(std::string(name));
}

std::optional<fs::path> Files::safeJoin(const fs::path& folder, std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    fs::path result = folder;
    size_t start = 0;
    // "a/b" yields "a", then "b"; "a//b" and "a/" yield an empty part and are refused.
    for (;;) {
        size_t slash = relative.find('/', start);
        std::string_view part = relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!validName(part)) return std::nullopt;
        result /= fs::path(std::string(part));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return result;
}

bool Files::ensureDirectory(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

std::optional<fs::path> Files::moveAside(const fs::path& path, std::string* error) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            if (error) *error = ec.message();
            return std::nullopt;
        }
        return aside;
    }
}

}  // namespace fnd
