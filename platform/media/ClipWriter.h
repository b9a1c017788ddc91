#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "media/Bitmap.h"

namespace media {

// Short clips (the tests' clips; the synthetic camera's recordings and the demo's drawn clips give
// their own frames, below): a moving test pattern of width × height pixels (even sizes),
// seconds long at 10 frames a second, encoded with libavcodec (MPEG-4 video in a QuickTime file,
// or in Matroska for a file named .mkv),
// with a 440 Hz tone (AAC, mono) unless asked not to, and shown turned clockwise by rotation degrees
// (a display matrix, as a phone held upright records). Clips of the caller's own frames and sound,
// in H.264 when asked, are written the same way.
class ClipWriter {
public:
    // False when the sizes are odd or empty, the rotation no multiple of 90, or the file cannot be
    // written.
    static bool write(const std::filesystem::path& file, int width, int height, double seconds, int rotation = 0,
                      bool tone = true);

    // Frames drawn by the caller: frame index, its time in seconds, and a picture of the clip's
    // size to paint (straight RGBA, cleared to opaque black before each call).
    using FrameSource = std::function<void(int index, double seconds, Bitmap& picture)>;
    // Sound drawn by the caller: `count` mono samples (-1…1) from sample index `first` at
    // kSampleRate samples a second.
    using SoundSource = std::function<void(int64_t first, float* samples, int count)>;
    static constexpr int kSampleRate = 44100;
    enum class VideoCodec { Mpeg4, H264 };
    struct Options {
        int width = 0;
        int height = 0;
        double seconds = 0;
        int framesPerSecond = 10;
        int rotation = 0;
        bool tone = true;
        // The index (moov) before the media data, so that a player can start before the end arrives.
        bool indexFirst = false;
        // The rotation as the "rotate" tag older files carry, instead of a display matrix.
        bool rotationAsTag = false;
        int64_t bitRate = 0;  // 0: the encoder's default
        FrameSource source;   // empty: the moving test pattern
        SoundSource sound;    // empty: the 440 Hz tone (when tone is on)
        VideoCodec codec = VideoCodec::Mpeg4;
        // Frames stored ahead of the ones shown before them (B-frames), at most this many in a row.
        int reorderedFrames = 0;
    };
    static bool write(const std::filesystem::path& file, const Options& options);
};

}  // namespace media
