/*
 * Checks that sound files are read or refused, that system sounds are recorded by name, and that
 * an audio player keeps time with the run loop's clock. Since only advance moves that clock,
 * positions can be compared exactly and an end can be pinned to a millisecond. The files are a
 * bundled key click and small ones that the tests write themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "ZarvTest.h"
#include "foundation/Files.h"
#include "media/AudioFile.h"
#include "media/AudioPlayer.h"
#include "media/SystemSoundService.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kTock = std::filesystem::path(ZARV_RESOURCES) / "UISounds" / "Tock.caf";

// A mono 16-bit WAV file of silence lasting seconds at 8000 Hz.
std::filesystem::path writeWav(const std::filesystem::path& path, double seconds) {
    // RIFF numbers are stored lowest byte first; shifting gives that order on any host.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // Each frame is one 16-bit sample: 2 s make 16000 frames and 32000 bytes.
    const uint32_t rate = 8000, frames = static_cast<uint32_t>(seconds * rate), bytes = frames * 2;
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of
    // the data header and then the samples, hence 36 + bytes.
    std::string wav = "RIFF" + u32(36 + bytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
                      u16(2) + u16(16) + "data" + u32(bytes) + std::string(bytes, '\0');
    fnd::Files::writeFileAtomically(path, wav);
    return path;
}

class AudioTest : public ZarvTest {};

TEST_F(AudioTest, ReadsTheKeyClickAndRefusesWhatIsNoAudio) {
    std::string error;
    auto tock = media::AudioFile::read(kTock, &error);
    ASSERT_TRUE(tock) << error;
    EXPECT_EQ(tock->format, "caf");
    EXPECT_EQ(tock->codec, "pcm_s16le");
    EXPECT_EQ(tock->sampleRate, 22050);
    EXPECT_EQ(tock->channels, 1);
    EXPECT_NEAR(tock->duration, 0.04, 0.001);

    fnd::Files::writeFileAtomically(tempDir() / "text.caf", "not a sound at all, only words");
    fnd::Files::writeFileAtomically(tempDir() / "empty.wav", "");
    // The last entry is a directory, which has to be refused like a missing, wordy or empty file.
    for (auto bad : {tempDir() / "missing.caf", tempDir() / "text.caf", tempDir() / "empty.wav", tempDir()}) {
        // Cleared each round, or a message left by the previous file would satisfy the check.
        error.clear();
        EXPECT_FALSE(media::AudioFile::read(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(AudioTest, SystemSoundsAreRecordedAndDisposedIdentifiersPlayNothing) {
    auto sounds = media::SystemSoundService::shared();
    uint32_t tock = sounds->createSystemSoundID(kTock);
    EXPECT_NE(tock, 0u);
    EXPECT_EQ(sounds->createSystemSoundID(tempDir() / "Missing.caf"), 0u);
    sounds->playSystemSound(tock);
    sounds->playSystemSound(0);
    sounds->playSystemSound(media::SystemSoundService::kVibrate);
    EXPECT_TRUE(sounds->disposeSystemSound(tock));
    EXPECT_FALSE(sounds->disposeSystemSound(media::SystemSoundService::kVibrate));
    sounds->playSystemSound(tock);
    // Four plays leave two entries: identifier 0 and the disposed one add nothing.
    EXPECT_EQ(sounds->played(), (std::vector<std::string>{"Tock.caf", "vibrate"}));
    EXPECT_EQ(sounds->liveCount(), 0u);
}

TEST_F(AudioTest, PlayerMovesOnTheRunLoopClockAndEndsAtTheDuration) {
    auto player = std::make_shared<media::AudioPlayer>(writeWav(tempDir() / "song.wav", 2));
    int finished = 0;
    // A good end adds 1 and a bad one 100, so a total of 1 means exactly one end, and a good one.
    player->setFinishHandler([&](media::AudioPlayer&, bool ok) { finished += ok ? 1 : 100; });
    ASSERT_TRUE(player->prepareToPlay()) << player->error();
    EXPECT_DOUBLE_EQ(player->duration(), 2);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->play());  // already playing: no second start
    EXPECT_EQ(player->startCount(), 1);
    advance(500ms);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->pause();
    advance(10s);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    EXPECT_EQ(finished, 0);
    player->play();
    // Half a second was played before the pause, so 1500 ms remain: this stops one short, and the
    // next millisecond ends it.
    advance(1499ms);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(finished, 0);
    advance(1ms);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(finished, 1);
    // Reaching the end rewinds to the start, unlike stop() below, which keeps the position and
    // does not call the finish handler.
    EXPECT_DOUBLE_EQ(player->currentTime(), 0);
    // Stopped, it rests where it was.
    player->play();
    advance(300ms);
    player->stop();
    advance(5s);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.3);
    EXPECT_EQ(finished, 1);
    // The starts are the first play, the resume after the pause and the replay after the end; the
    // call made while already playing does not count.
    EXPECT_EQ(player->startCount(), 3);
}

TEST_F(AudioTest, PlayerOfAMissingOrUnreadableFileDoesNotPrepareOrPlay) {
    fnd::Files::writeFileAtomically(tempDir() / "broken.mp3", std::string(4096, 'x'));
    // One file was never written; the other exists but holds nothing that decodes.
    for (auto file : {tempDir() / "gone.wav", tempDir() / "broken.mp3"}) {
        auto player = std::make_shared<media::AudioPlayer>(file);
        EXPECT_FALSE(player->prepareToPlay()) << file;
        EXPECT_FALSE(player->play()) << file;
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->error().empty());
    }
}

}  // namespace
}  // namespace zarv::test
