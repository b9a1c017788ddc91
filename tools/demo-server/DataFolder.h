#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileBody.h"

namespace demo {

// The folder of answer files: request path "topic/info.json" is answered by
// <root>/topic/info.json. A second folder may complete it (the media drawn at build time: videos
// and their covers): a path the root has no file for is looked up there. Request paths come from
// the network and never lead outside either folder.
//
// A file sent as it stands (a picture, a video: anything but an API answer, whose text the server
// fills in) may be left on disk (Reading::FromDisk): the answer sends it from there as its client
// takes it, and no answer holds its bytes in memory.
class DataFolder {
public:
    enum class Result { Found, Missing, Refused };
    enum class Reading { Whole, FromDisk };

    struct Entry {
        Result result = Result::Missing;
        std::string bytes;  // empty when left on disk
        std::string contentType;
        // Read with Reading::FromDisk, a file sent as it stands: the file, its bytes not read.
        std::optional<FileBody> file;
    };

    // Text in a JSON data file that is replaced by the server's base URL when served, so that
    // picture addresses in the demo data point at the running server.
    static constexpr std::string_view kBaseUrlToken = "{{base}}";

    explicit DataFolder(std::filesystem::path root, std::filesystem::path media = {});

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& media() const { return media_; }

    // A relative path of plain names: not empty, no leading '/', no '\\', no NUL, and no
    // empty, "." or ".." segment.
    static bool isSafeRequestPath(std::string_view path);

    // Reads the file answering `path`; JSON files (and files without an extension) get `baseUrl`
    // in place of kBaseUrlToken. Reading::FromDisk leaves a file sent as it stands on disk.
    Entry read(std::string_view path, std::string_view baseUrl, Reading reading = Reading::Whole) const;

    static std::string contentTypeFor(const std::filesystem::path& file);

    // The files that may answer a request for `path` with these parameters ahead of the plain
    // file, in the order they are tried: "PATH/p=v.json" (PATH without ".json") for each
    // parameter p = v in name order. Only values of ASCII letters, digits, '-' and '_' are
    // looked up, so a parameter never names a file outside the path's own folder, and only those
    // that make a file name (255 bytes at most).
    static std::vector<std::string> variantPaths(std::string_view path,
                                                 const std::multimap<std::string, std::string>& params);

private:
    Entry readFrom(const std::filesystem::path& root, std::string_view path, std::string_view baseUrl, Reading reading) const;

    std::filesystem::path root_;
    std::filesystem::path media_;
};

}  // namespace demo
