/*
 * Tests a single shared audio tool that plays short system sounds, cached bundle sounds and songs
 * with a player each. The fixture builds a small bundle in the test's temporary folder and points
 * the resource lookup at it, so the tool finds real files by name. System and bundle sounds are
 * judged through the shared sound service, which tells what was played and which identifiers are
 * still live. Songs are judged through the players the tool hands back, with time moved on by the
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Widgets/ZCAudioTool.h"
#include "ZarvTest.h"
#include "foundation/Bundle.h"
#include "foundation/Files.h"
#include "media/AudioPlayer.h"
#include "media/SystemSoundService.h"
#include "ui/Application.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A bundle with the system's key click, a bundle sound, a song and a song in a folder.
class ZCAudioToolTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        bundle = tempDir() / "bundle";
        fs::create_directories(bundle / "UISounds");
        fs::create_directories(bundle / "music");
        // One real sound is copied to two places. The copy in the bundle's root also gives the
        // names that climb out of UISounds a file to reach, so their silence is not just a missing
        // file.
        const fs::path tock = fs::path(ZARV_RESOURCES) / "UISounds" / "Tock.caf";
        fs::copy_file(tock, bundle / "UISounds" / "Tock.caf");
        fs::copy_file(tock, bundle / "ding.caf");
        writeWav(bundle / "song.wav", 3);
        writeWav(bundle / "music" / "theme.wav", 2);
        fnd::Files::writeFileAtomically(bundle / "notes.txt", "not a sound");
        fnd::Bundle::setResourcePath(bundle);
    }
    // The resource path is set for the whole process, so it is replaced here; otherwise later
    // tests would go on looking in this bundle.
    void TearDown() override {
        ZarvTest::TearDown();
        fnd::Bundle::setResourcePath({});
    }
    // Writes a silent mono 16-bit PCM file. For 3 seconds that is 24,000 samples, so 48,000 data
    // bytes and a RIFF size of 48,036, which leaves out the first 8 bytes of the file.
    static void writeWav(const fs::path& path, double seconds) {
        // WAV numbers go lowest byte first: 8000 (0x1F40) becomes 40 1F 00 00.
        auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
        const uint32_t rate = 8000, bytes = static_cast<uint32_t>(seconds * rate) * 2;
        fnd::Files::writeFileAtomically(path, "RIFF" + u32(36 + bytes) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                                                  u32(rate * 2) + u16(2) + u16(16) + "data" + u32(bytes) +
                                                  std::string(bytes, '\0'));
    }
    std::shared_ptr<media::SystemSoundService> sounds() { return media::SystemSoundService::shared(); }
    fs::path bundle;
};

TEST_F(ZCAudioToolTest, OneInstanceWhoseLastSystemSoundIsWhatPlays) {
    auto first = ZCAudioTool::alloc();
    auto second = ZCAudioTool::alloc();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ZCAudioTool::sharedZCAudioTool(), first);
    // The order matters: alloc() made the instance, and the shared call after it returned that one
    // without starting to observe. In the next test the shared call comes first and the tool does
    // observe.
    EXPECT_FALSE(first->observesMemoryWarnings());  // made bare, as the keypad makes it

    first->initSystemShake();
    second->initSystemSoundWithName("Tock", "caf");
    first->play();
    EXPECT_EQ(sounds()->played(), (std::vector<std::string>{"Tock.caf"}));

    // Each new sound disposes of the one before; the vibration is never disposed of.
    uint32_t tock = first->sound();
    first->initSystemSoundWithName("Tock", "caf");
    EXPECT_FALSE(sounds()->isLive(tock));
    // The vibration takes the place of the second Tock, which is disposed of, so only the third is
    // live.
    first->initSystemShake()->initSystemSoundWithName("Tock", "caf");
    EXPECT_EQ(sounds()->liveCount(), 1u);
    for (const auto& log : sounds()->log()) EXPECT_NE(log, "dispose 4095");

    // A sound that is not there, or a name that leaves the folder, plays nothing.
    for (auto [name, type] : {std::pair{"Missing", "caf"}, {"../ding", "caf"}, {"Tock", "caf/../../ding.caf"}, {"..", "caf"}}) {
        first->initSystemSoundWithName(name, type)->play();
        EXPECT_EQ(first->sound(), 0u) << name << "." << type;
    }
    // The count is still the one play from the start, and the first failed name has already
    // disposed of the last live Tock.
    EXPECT_EQ(sounds()->played().size(), 1u);
    EXPECT_EQ(sounds()->liveCount(), 0u);
}

TEST_F(ZCAudioToolTest, BundleSoundsAreCachedAndMadeAgainAfterAMemoryWarning) {
    auto tool = ZCAudioTool::sharedZCAudioTool();
    EXPECT_TRUE(tool->observesMemoryWarnings());
    tool->playSoundWithSoundName("ding.caf");
    tool->playSoundWithSoundName("ding.caf");
    tool->playSoundWithDirectory("Tock.caf", "UISounds");
    tool->playSoundWithDirectory("Tock.caf", "UISounds");
    EXPECT_EQ(sounds()->played(), (std::vector<std::string>{"ding.caf", "ding.caf", "Tock.caf", "Tock.caf"}));
    EXPECT_EQ(sounds()->liveCount(), 2u);  // one identifier each, kept

    // A sound that failed is tried again.
    tool->playSoundWithSoundName("notes.txt");
    // A failure is stored as 0 under its name, so a later play must not take the entry's presence
    // as success.
    EXPECT_EQ(tool->soundIds().at("notes.txt"), 0u);
    fs::copy_file(bundle / "ding.caf", bundle / "notes.txt", fs::copy_options::overwrite_existing);
    tool->playSoundWithSoundName("notes.txt");
    EXPECT_NE(tool->soundIds().at("notes.txt"), 0u);

    // Read before the warning, which empties the map.
    uint32_t before = tool->soundIds().at("ding.caf");
    ui::Application::shared().simulateMemoryWarning();
    EXPECT_EQ(sounds()->liveCount(), 0u);
    EXPECT_TRUE(tool->soundIds().empty());
    EXPECT_TRUE(tool->directorySoundIds().empty());
    tool->playSoundWithSoundName("ding.caf");
    EXPECT_NE(tool->soundIds().at("ding.caf"), before);
    EXPECT_EQ(sounds()->played().back(), "ding.caf");
}

TEST_F(ZCAudioToolTest, SongsPlayOncePauseAndStartAfreshAfterAStop) {
    auto tool = ZCAudioTool::sharedZCAudioTool();
    tool->playAudioWithAudioName("song.wav");
    auto player = tool->music("song.wav");
    ASSERT_TRUE(player);
    // One second into a three-second song, so it is still playing when asked for again.
    advance(1s);
    tool->playAudioWithAudioName("song.wav");  // playing: left alone
    EXPECT_EQ(player->startCount(), 1);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1);
    tool->pauseWithAudioName("song.wav");
    advance(1s);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1);
    tool->stopWithAudioName("song.wav");
    EXPECT_FALSE(tool->music("song.wav"));
    tool->playAudioWithAudioName("song.wav");
    ASSERT_TRUE(tool->music("song.wav"));
    EXPECT_NE(tool->music("song.wav"), player);
    EXPECT_DOUBLE_EQ(tool->music("song.wav")->currentTime(), 0);

    // Missing and unreadable files keep no player.
    tool->playAudioWithAudioName("nothing.wav");
    // The fixture writes this file anew for each test, so it is plain text here whatever another
    // test copied over it.
    tool->playAudioWithAudioName("notes.txt");
    EXPECT_FALSE(tool->music("nothing.wav"));
    EXPECT_FALSE(tool->music("notes.txt"));

    tool->playAudioWithDirectory("theme.wav", "music");
    auto theme = tool->directoryMusic("theme.wav", "music");
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->isPlaying());
    tool->pauseAudioWithDirectory("theme.wav", "music");
    EXPECT_FALSE(theme->isPlaying());
    tool->stopAudioWithDirectory("theme.wav", "music");
    EXPECT_FALSE(tool->directoryMusic("theme.wav", "music"));
    // Followed literally, this path leads to a music folder beside the bundle, which the fixture
    // does not make.
    tool->playAudioWithDirectory("theme.wav", "../music");
    EXPECT_FALSE(tool->directoryMusic("theme.wav", "../music"));
}

}  // namespace
}  // namespace zarv::test
