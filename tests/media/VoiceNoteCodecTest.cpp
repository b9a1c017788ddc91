// Voice notes: PCM encoded as ADTS AAC at 44.1 kHz mono and decoded back from memory.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "media/AudioFile.h"
#include "media/VoiceNoteCodec.h"
#include "ZarvTest.h"

namespace {

using media::VoiceNoteCodec;

// A sine with a peak of 10000, well inside the 16-bit range. The sample count is cut to a whole
// number: 2.5 seconds at 44100 give 110250.
std::vector<int16_t> tone(double seconds, double hz = 440) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * VoiceNoteCodec::kSampleRate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / VoiceNoteCodec::kSampleRate));
    return pcm;
}

class VoiceNoteCodecTest : public zarv::test::ZarvTest {};

TEST_F(VoiceNoteCodecTest, EncodesAdtsAacThatDecodesToTheSameLengthAndSound) {
    const auto pcm = tone(2.5);
    std::string error;
    auto bytes = VoiceNoteCodec::encodeAAC(pcm, VoiceNoteCodec::kSampleRate, &error);
    ASSERT_TRUE(bytes) << error;
    // ADTS frames: the sync word, MPEG-4, layer 0, and 44.1 kHz mono in every header.
    ASSERT_GT(bytes->size(), 7u);
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[0]), 0xFF);
    // The mask keeps the last four sync bits and the two layer bits, so 0xF1, a header without a
    // checksum, gives 0xF0 and passes.
    EXPECT_EQ(static_cast<uint8_t>((*bytes)[1]) & 0xF6, 0xF0);
    EXPECT_EQ((static_cast<uint8_t>((*bytes)[2]) >> 2) & 0x0F, 4) << "sampling index of 44.1 kHz";
    // The channel field is three bits across two bytes: its high bit ends byte 2 and its low two
    // begin byte 3. Mono is 0 and 01, giving 1.
    const int channels = ((static_cast<uint8_t>((*bytes)[2]) & 1) << 2) | (static_cast<uint8_t>((*bytes)[3]) >> 6);
    EXPECT_EQ(channels, 1);

    auto decoded = VoiceNoteCodec::decode(*bytes, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->format, "aac");
    EXPECT_EQ(decoded->codec, "aac");
    EXPECT_EQ(decoded->sampleRate, 44100);
    EXPECT_EQ(decoded->channels, 1);
    EXPECT_NEAR(decoded->duration(), 2.5, 0.1);
    // The tone comes back with about its loudness (root mean square of the middle second).
    double sum = 0;
    // Starts half a second in, past the encoder's run-in, and spans 440 whole periods, so the mean
    // square is that of a full sine: 10000 / √2, about 7071.
    const size_t from = 44100 / 2, to = from + 44100;
    for (size_t i = from; i < to; ++i) sum += double(decoded->samples[i]) * decoded->samples[i];
    EXPECT_NEAR(std::sqrt(sum / double(to - from)), 10000 / std::sqrt(2.0), 1000);

    // The file reader sees the same.
    auto path = tempDir() / "note.aac";
    fnd::Files::writeFileAtomically(path, *bytes);
    auto info = media::AudioFile::read(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->codec, "aac");
    EXPECT_EQ(info->channels, 1);
}

TEST_F(VoiceNoteCodecTest, RefusesWhatHoldsNoAudio) {
    auto good = *VoiceNoteCodec::encodeAAC(tone(0.5));
    // Five bytes of a good note are less than one header; the last case is a single byte over the
    // size limit.
    const std::string cases[] = {"", "voice", std::string(4096, '\0'), good.substr(0, 5),
                                 std::string(VoiceNoteCodec::kMaxBytes + 1, '\xff')};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        std::string error;
        EXPECT_FALSE(VoiceNoteCodec::decode(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
    // Shows that the cut, not the note itself, made the five-byte case fail.
    EXPECT_TRUE(VoiceNoteCodec::decode(good));
}

}  // namespace
