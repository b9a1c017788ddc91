#pragma once

#include <filesystem>

namespace media {

// The synthetic camera's recordings: a moving test pattern of width × height pixels (even sizes),
// seconds long at 10 frames a second, encoded with libavcodec (MPEG-4 video in a QuickTime file),
// with a 440 Hz tone (AAC, mono) unless asked not to, and shown turned clockwise by rotation degrees
// (a display matrix, as a phone held upright records).
class ClipWriter {
public:
    // False when the sizes are odd or empty, the rotation no multiple of 90, or the file cannot be
    // written.
    static bool write(const std::filesystem::path& file, int width, int height, double seconds, int rotation = 0,
                      bool tone = true);
};

}  // namespace media
