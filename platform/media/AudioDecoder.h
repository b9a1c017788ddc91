#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

class GrowingBuffer;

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

    // Told of each piece decoded (the piece alone, not what came before); false stops the decoding.
    using PieceHandler = std::function<bool(const DecodedAudio& piece)>;
    // The sound of bytes that are still arriving (a video being downloaded), from `fromSeconds` on,
    // decoded on the calling thread (a worker) and handed on piece by piece as its bytes come. True
    // once the end of the sound (or kMaxSeconds of it, or a handler's stop) is reached; false (and
    // why) when the bytes hold no audio that decodes, stop arriving, or `cancelled` is set (see
    // MediaInput).
    static bool decodeArriving(const std::shared_ptr<GrowingBuffer>& bytes, double fromSeconds, const PieceHandler& piece,
                               std::string* error = nullptr, const std::atomic<bool>* cancelled = nullptr);
};

}  // namespace media
