#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace media {

// The sound of a file (an audio file, or a video's first audio track) decoded with FFmpeg's
// libraries into interleaved float samples at the file's own rate and channel count.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;  // frames × channels
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double duration() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

class AudioDecoder {
public:
    // At most this much sound is decoded (longer files play their first 20 minutes).
    static constexpr double kMaxSeconds = 20 * 60;

    // Nothing (and why) for a missing file, one larger than AudioFile::kMaxBytes, or one without
    // audio that decodes.
    static std::optional<DecodedAudio> decodeFile(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace media
