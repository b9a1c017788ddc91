#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// The folder of answer files: request path "topic/info.json" is answered by
// <root>/topic/info.json. A second folder may complete it (the media drawn at build time: videos
// and their covers): a path the root has no file for is looked up there. Request paths come from
// the network and never lead outside either folder.
//
// A file sent as it stands (a picture, a video: anything but an API answer, whose text the server
// fills in) may be read to be shared: answers sent at once hold its bytes once, read once, and
// they are let go of when the last of them goes. Shared files hold `sharedCap` bytes together at
// most; a file past it is read for its caller alone. A file changed on disk is read anew.
class DataFolder {
public:
    enum class Result { Found, Missing, Refused };
    enum class Reading { Own, Shared };

    struct Entry {
        Result result = Result::Missing;
        std::string bytes;  // empty when shared
        std::string contentType;
        // Read with Reading::Shared: the bytes held once for every holder (null when not shared).
        std::shared_ptr<const std::string> shared;
    };

    // Text in a JSON data file that is replaced by the server's base URL when served, so that
    // picture addresses in the demo data point at the running server.
    static constexpr std::string_view kBaseUrlToken = "{{base}}";

    explicit DataFolder(std::filesystem::path root, std::filesystem::path media = {}, size_t sharedCap = 0);

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& media() const { return media_; }

    // A relative path of plain names: not empty, no leading '/', no '\\', no NUL, and no
    // empty, "." or ".." segment.
    static bool isSafeRequestPath(std::string_view path);

    // Reads the file answering `path`; JSON files (and files without an extension) get `baseUrl`
    // in place of kBaseUrlToken. Reading::Shared shares a file sent as it stands, within the cap.
    Entry read(std::string_view path, std::string_view baseUrl, Reading reading = Reading::Own) const;
    // The bytes of the shared files someone holds now.
    size_t sharedBytes() const;

    static std::string contentTypeFor(const std::filesystem::path& file);

    // The files that may answer a request for `path` with these parameters ahead of the plain
    // file, in the order they are tried: "PATH/p=v.json" (PATH without ".json") for each
    // parameter p = v in name order. Only values of ASCII letters, digits, '-' and '_' are
    // looked up, so a parameter never names a file outside the path's own folder, and only those
    // that make a file name (255 bytes at most).
    static std::vector<std::string> variantPaths(std::string_view path,
                                                 const std::multimap<std::string, std::string>& params);

private:
    struct Shared;

    Entry readFrom(const std::filesystem::path& root, std::string_view path, std::string_view baseUrl, Reading reading) const;

    std::filesystem::path root_;
    std::filesystem::path media_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace demo
