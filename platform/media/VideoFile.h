#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace media {

// What a video file holds, read with FFmpeg's libavformat: its first video stream's stored size and
// display rotation, whether it has sound, and the file's duration. Nothing is decoded.
struct VideoFile {
    int width = 0;
    int height = 0;
    double duration = 0;  // seconds
    // The duration counted in the video stream's own time units (1 / timescale seconds).
    int64_t durationValue = 0;
    int32_t timescale = 0;
    int rotation = 0;     // clockwise degrees the picture is turned when shown: 0, 90, 180 or 270
    bool hasAudio = false;

    static constexpr uintmax_t kMaxBytes = 2048ull << 20;

    // The file's description; nothing (and, when asked, why) for a missing file, one too large, or
    // one without a video stream libavformat can read.
    static std::optional<VideoFile> read(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace media
