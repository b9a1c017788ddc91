#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace media {

// Voice notes as the phone's recorder writes them: AAC-LC, mono, 44.1 kHz, in an ADTS stream
// (the ".aac" files), encoded and decoded with libavcodec.
class VoiceNoteCodec {
public:
    static constexpr int kSampleRate = 44100;

    // Writes the samples (mono, [-1, 1]) to the file; false when it cannot be written.
    static bool encode(const std::filesystem::path& file, const std::vector<float>& samples);
    // The samples a file decodes to, without the encoder's priming samples; nothing for a
    // missing, empty, oversized or unreadable file.
    static std::optional<std::vector<float>> decode(const std::filesystem::path& file);

    static constexpr uintmax_t kMaxBytes = 16u << 20;
};

}  // namespace media
