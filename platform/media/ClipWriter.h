#pragma once

#include <filesystem>

namespace media {

// The synthetic camera's recordings: a moving test pattern of width × height pixels (even sizes),
// seconds long at 10 frames a second, encoded with libavcodec (MPEG-4 video in a QuickTime file).
class ClipWriter {
public:
    // False when the sizes are odd or empty or the file cannot be written.
    static bool write(const std::filesystem::path& file, int width, int height, double seconds);
};

}  // namespace media
