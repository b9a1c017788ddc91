#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

class GrowingBuffer;

// The voice notes of the chat: 16-bit mono PCM encoded as AAC in ADTS frames at 44.1 kHz with
// FFmpeg's own "aac" encoder, and any audio FFmpeg can read decoded from memory for playback.
class VoiceNoteCodec {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kBitRate = 64000;
    // Notes larger than this are not decoded.
    static constexpr size_t kMaxBytes = 10u << 20;

    struct Decoded {
        std::string format;  // the container ("aac" for ADTS, "wav", ...)
        std::string codec;
        int sampleRate = 0;
        int channels = 0;
        std::vector<int16_t> samples;  // the first channel
        double duration() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
    };

    // ADTS bytes of the samples (mono, sampleRate Hz); nothing (and why) when the encoder fails.
    static std::optional<std::string> encodeAAC(const std::vector<int16_t>& pcm, int sampleRate = kSampleRate,
                                                std::string* error = nullptr);
    // The decoded note; nothing (and why) for bytes that hold no decodable audio, no samples, or
    // more than kMaxBytes.
    static std::optional<Decoded> decode(std::string_view bytes, std::string* error = nullptr);
    // The same for bytes that are still arriving, decoded on the calling thread (a worker) as they
    // come: `decoded` is told of the samples so far each time more have been decoded. Nothing (and
    // why) when the bytes hold no audio, stop arriving, or `cancelled` is set (see MediaInput).
    static std::optional<Decoded> decodeArriving(const std::shared_ptr<GrowingBuffer>& bytes,
                                                 const std::function<void(const Decoded&)>& decoded,
                                                 std::string* error = nullptr, const std::atomic<bool>* cancelled = nullptr);
};

}  // namespace media
