#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace demo {

// A body the server sends from a file on disk as its client takes it (a data file sent as it
// stands, an upload), never read whole into memory: the file as it was when the answer was made
// (its size, its place on disk, its last change). An answer begun on one version of a file does not
// go on with another: once the file has changed, open() finds none, and the answer is cut short.
// A value: many answers share one by copying it.
struct FileBody {
    std::filesystem::path path;
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified = 0;  // nanoseconds

    // The regular file at `path` as it is now; nothing when there is none.
    static std::optional<FileBody> of(const std::filesystem::path& path);
    // The file opened for reading (close-on-exec) while it is still this version; -1 otherwise.
    int open() const;
    // Its first `most` bytes (fewer when it is shorter; none when it changed or cannot be read).
    std::string head(size_t most) const;
    // The version's tag, "<length>-<change>" in hex: it changes whenever the file does.
    std::string versionTag() const;
};

}  // namespace demo
