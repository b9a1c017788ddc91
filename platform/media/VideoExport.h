#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "media/Bitmap.h"

namespace media {

// The post videos: files re-encoded with the FFmpeg libraries as H.264 (libx264) and AAC in a
// QuickTime file with its index in front. Every call is synchronous and may run on any thread;
// the output is written under a temporary name and takes its own name only once complete, so a
// failed export leaves nothing at the output. An output that exists already is refused.
class VideoExport {
public:
    // The quality the app asks for: x264's preset and constant rate factor, AAC's rate.
    static constexpr const char* kPreset = "veryfast";
    static constexpr int kConstantRateFactor = 23;
    static constexpr int kAudioSampleRate = 44100;

    // Where the mark lies in an H × H square, in pixels from the top-left corner.
    struct MarkFrame {
        double x = 0, y = 0, width = 0, height = 0;
    };
    static MarkFrame markFrame(int side);

    // The square export: the picture turned upright, the top-left H × H of it kept unscaled (H = the
    // stored height; what the picture does not cover is black), the watermark laid over it at
    // markFrame(H), sound kept when there is any. maxSeconds > 0 keeps only the first maxSeconds.
    static bool exportSquare(const std::filesystem::path& source, const std::filesystem::path& output,
                             const Bitmap& watermark, double maxSeconds, std::string* error = nullptr);

    // The inputs end to end, in order, in one encoding of the first input's size; an input without
    // sound is silent for its length when another input has sound.
    static bool join(const std::vector<std::filesystem::path>& inputs, const std::filesystem::path& output,
                     std::string* error = nullptr);

    // The same decoding and encoding as the square export, without turning, cutting or marking:
    // the baseline of the export's benchmark.
    static bool transcode(const std::filesystem::path& source, const std::filesystem::path& output,
                          std::string* error = nullptr);
};

}  // namespace media
