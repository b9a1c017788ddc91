#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace media {

// What an audio file holds, read with FFmpeg's libavformat: the container and its first audio
// stream. Nothing is decoded and nothing is played.
struct AudioFile {
    std::string format;  // the container as libavformat names it ("caf", "wav", "mp3")
    std::string codec;   // the audio stream's codec ("pcm_s16le", "aac")
    double duration = 0;  // seconds
    int sampleRate = 0;
    int channels = 0;

    // Files larger than this are not opened (the app's sounds are short clips and songs).
    static constexpr uintmax_t kMaxBytes = 64u << 20;

    // The file's description; nothing (and, when asked, why) for a missing file, one too large,
    // or one that is not audio libavformat can read.
    static std::optional<AudioFile> read(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace media
