#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct AVFormatContext;

namespace media {

// An audio or video file opened for reading its container with the FFmpeg libraries: the file
// checked for its size first, its streams' information read.
class MediaInput {
public:
    struct Closer {
        void operator()(AVFormatContext* context) const;
    };
    using Context = std::unique_ptr<AVFormatContext, Closer>;

    // Null with a reason in error (naming the file and, for a file FFmpeg cannot read, `kind`:
    // "audio", "video") for a missing, empty or oversized file, or one without stream information.
    static Context open(const std::filesystem::path& path, uintmax_t maxBytes, const std::string& kind,
                        std::string* error);
};

}  // namespace media
