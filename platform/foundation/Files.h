#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// File helpers that every store uses: whole-file reads, atomic writes and joins that cannot
// leave their folder.
class Files {
public:
    // Writes bytes to a temporary file in the same folder, flushes it to disk, then renames it
    // over path (and flushes the folder), so a reader sees the old or the new content, never a
    // part. The file gets the given mode. On failure nothing is left behind and, when asked,
    // error says why.
    static bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                    unsigned mode = 0644, std::string* error = nullptr);
    // The whole content of a regular file; nothing when it is missing or unreadable.
    static std::optional<std::string> readFile(const std::filesystem::path& path);

    // folder/name for one file or folder name. Refuses (gives nothing for) an empty name, ".",
    // "..", a name with '/' or a NUL byte.
    static std::optional<std::filesystem::path> safeJoinName(const std::filesystem::path& folder,
                                                             std::string_view name);
    // folder/relative for a relative path of one or more names. Refuses an empty or absolute path
    // and any "..", "." or empty component, and NUL bytes: the result always lies inside folder.
    static std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& folder,
                                                         std::string_view relative);

    // Creates the folder and its parents; true when it exists as a folder afterwards.
    static bool ensureDirectory(const std::filesystem::path& path);

    // Renames a store's file that cannot be read to "<path>.corrupt-<n>", n the first number from 1
    // whose name is free, so it is kept for inspection and never overwritten. The new path, or
    // nothing when the rename failed (error says why).
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                                          std::string* error = nullptr);
};

}  // namespace fnd
