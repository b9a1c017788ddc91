#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/AudioDataPlayer.h"
#include "media/AudioDecoder.h"
#include "media/AudioOutput.h"
#include "media/ClipWriter.h"
#include "media/VoiceNoteCodec.h"

namespace {

using media::AudioOutput;

// What a stretch of samples sounds like: from its first to its last audible sample, and how loud
// it is there.
struct Heard {
    double seconds = 0;
    double rms = 0;
};

Heard listen(const std::vector<float>& interleaved, int channels, int rate) {
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    size_t first = frames, last = 0;
    for (size_t f = 0; f < frames; ++f)
        if (std::abs(interleaved[f * channels]) > 1e-3f) first = std::min(first, f), last = f;
    if (first >= frames) return {};
    double sum = 0;
    for (size_t f = first; f <= last; ++f) sum += double(interleaved[f * channels]) * interleaved[f * channels];
    return {double(last - first + 1) / rate, std::sqrt(sum / double(last - first + 1))};
}

// Sound played through SDL's `disk` driver: what the loudspeaker would have heard, read back.
class AudioOutputTest : public zarv::test::ZarvTest {
protected:
    void TearDown() override {
        AudioOutput::shared().disable();
        ZarvTest::TearDown();
    }

    // Turns sound on into a file, runs play, waits until everything it started was heard, and
    // answers what the file holds (its first channel).
    Heard playToDisk(const std::function<void()>& play) {
        const auto file = tempDir() / "heard.raw";
        AudioOutput::shared().enable({"disk", file.string()});
        play();
        EXPECT_EQ(AudioOutput::shared().device(), "disk");
        const int channels = AudioOutput::shared().deviceChannels(), rate = AudioOutput::shared().deviceRate();
        // The device plays in real time; the run loop's clock does not move meanwhile.
        runUntil([] { return AudioOutput::shared().playingStreams() == 0; }, std::chrono::seconds(20));
        AudioOutput::shared().disable();
        const auto bytes = fnd::Files::readFile(file);
        if (!bytes || channels <= 0) return {};
        std::vector<float> samples(bytes->size() / sizeof(float));
        std::memcpy(samples.data(), bytes->data(), samples.size() * sizeof(float));
        return listen(samples, channels, rate);
    }
};

TEST_F(AudioOutputTest, AVoiceNoteAndAVideoPostsSoundAreHeardWholeAndAsLoudAsTheirSources) {
    // A voice note of 1.2 s of a 300 Hz tone at half scale, as the chat records them (44.1 kHz);
    // the device runs at its own rate (48 kHz, two channels) and resamples.
    std::vector<int16_t> tone(size_t(1.2 * media::VoiceNoteCodec::kSampleRate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(16000 * std::sin(2 * M_PI * 300 * double(i) / media::VoiceNoteCodec::kSampleRate));
    const auto note = media::VoiceNoteCodec::encodeAAC(tone);
    ASSERT_TRUE(note);
    const auto decoded = media::VoiceNoteCodec::decode(*note);
    ASSERT_TRUE(decoded);
    std::vector<float> source;
    for (int16_t v : decoded->samples) source.push_back(v / 32768.0f);
    const Heard noteSource = listen(source, 1, decoded->sampleRate);

    auto player = std::make_shared<media::AudioDataPlayer>(*note);
    const Heard noteHeard = playToDisk([&] { ASSERT_TRUE(player->play()); });
    EXPECT_NEAR(noteHeard.seconds, noteSource.seconds, 0.03);
    EXPECT_NEAR(noteHeard.rms / noteSource.rms, 1.0, 0.08);
    player->stop();

    // A video post: a clip of 1.5 s with a 440 Hz tone, played by the posts' player.
    const auto clip = tempDir() / "post.mov";
    ASSERT_TRUE(media::ClipWriter::write(clip, 64, 64, 1.5));
    const auto clipAudio = media::AudioDecoder::decodeFile(clip);
    ASSERT_TRUE(clipAudio);
    const Heard clipSource = listen(clipAudio->samples, clipAudio->channels, clipAudio->sampleRate);
    auto item = media::AVPlayerItem::playerItemWithURL("file://" + clip.string());
    auto video = media::AVPlayer::playerWithPlayerItem(item);
    // The item opens its file on the decoding worker.
    runUntil([&] { return item->status() != media::AVPlayerItem::StatusUnknown; });
    ASSERT_EQ(item->status(), media::AVPlayerItem::StatusReadyToPlay);
    const Heard clipHeard = playToDisk([&] { video->play(); });
    EXPECT_NEAR(clipHeard.seconds, clipSource.seconds, 0.03);
    EXPECT_NEAR(clipHeard.rms / clipSource.rms, 1.0, 0.08);
    EXPECT_GT(clipHeard.seconds, 1.3);
}

TEST_F(AudioOutputTest, WithoutASoundDeviceSoundGoesNowhereAndThePlayersCarryOn) {
    AudioOutput::shared().enable({"no-such-driver", ""});
    std::vector<int16_t> tone(22050, 8000);
    auto player = std::make_shared<media::AudioDataPlayer>(*media::VoiceNoteCodec::encodeAAC(tone));
    int finished = 0;
    player->setFinishHandler([&](media::AudioDataPlayer&, bool) { ++finished; });
    ASSERT_TRUE(player->play());
    EXPECT_EQ(AudioOutput::shared().device(), "none");
    EXPECT_EQ(AudioOutput::shared().playingStreams(), 0u);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(finished, 1);
    // Samples written count as played at once, at their own rate.
    auto stream = AudioOutput::shared().openStream(22050, 1);
    ASSERT_TRUE(stream);
    std::vector<float> half(11025, 0.25f);
    stream->write(half.data(), half.size());
    EXPECT_NEAR(stream->playedSeconds(), 0.5, 1e-6);
}

TEST_F(AudioOutputTest, StreamsOfOtherRatesAndChannelCountsAreMixedAtTheDevicesRate) {
    const auto file = tempDir() / "mix.raw";
    AudioOutput::shared().enable({"disk", file.string(), 48000, 2});
    // Half a second of a constant level on each of two streams: mono at 22.05 kHz (0.25) and
    // stereo at 48 kHz (0.125 left, 0.375 right): heard together as 0.375 left and 0.625 right.
    auto mono = AudioOutput::shared().openStream(22050, 1);
    auto stereo = AudioOutput::shared().openStream(48000, 2);
    ASSERT_TRUE(mono && stereo);
    std::vector<float> a(11025, 0.25f), b(2 * 24000);
    for (size_t i = 0; i < b.size(); i += 2) b[i] = 0.125f, b[i + 1] = 0.375f;
    mono->setPaused(true);
    stereo->setPaused(true);
    mono->write(a.data(), 11025);
    stereo->write(b.data(), 24000);
    mono->finish();
    stereo->finish();
    mono->setPaused(false);
    stereo->setPaused(false);
    runUntil([&] { return mono->isDone() && stereo->isDone(); }, std::chrono::seconds(10));
    EXPECT_NEAR(mono->playedSeconds(), 0.5, 0.01);
    AudioOutput::shared().disable();
    const auto bytes = fnd::Files::readFile(file);
    ASSERT_TRUE(bytes);
    std::vector<float> s(bytes->size() / sizeof(float));
    std::memcpy(s.data(), bytes->data(), s.size() * sizeof(float));
    size_t both = 0;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        if (std::abs(s[i] - 0.375f) < 0.01f && std::abs(s[i + 1] - 0.625f) < 0.01f) ++both;
    // Nearly all of the half second (the resampler's edges aside) has both.
    EXPECT_GT(both, 23000u);
    EXPECT_LT(both, 24100u);
}

}  // namespace
