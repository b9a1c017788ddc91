// The voice-note player driven as the voice buttons drive it: taps on local, cached and remote
// notes (real AAC notes, remote ones served by the demo server), the ends of playback on the
// virtual clock, the cache, the end of other movies, and the proximity sensor.

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Message/QAVSoundPlayManager.h"
#include "foundation/Device.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "media/AudioSession.h"
#include "media/AudioStreamPlayer.h"
#include "media/VoiceNoteCodec.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;
using Category = media::AudioSession::Category;

// A note of a 440 Hz tone lasting the given seconds.
std::string note(double seconds) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * media::VoiceNoteCodec::kSampleRate));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / media::VoiceNoteCodec::kSampleRate));
    return *media::VoiceNoteCodec::encodeAAC(pcm);
}

class VoicePlayerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        player = AppEnvironment::current().voicePlayer();
        overObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
            QAVSoundPlayManager::kSoundPlayOver, [this](const fnd::Notification&) { ++over; });
    }
    void TearDown() override {
        overObserver_ = {};
        AppTest::TearDown();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        auto path = tempDir() / name;
        fnd::Files::writeFileAtomically(path, bytes);
        return path.string();
    }
    void tapNote(const std::string& url, bool isLocal) {
        fnd::NotificationCenter::defaultCenter().post(QAVSoundPlayManager::kClickSoundMessageButton, {},
                                                      fnd::Value::dict({{"soundUrl", url}, {"isLocal", isLocal ? 1 : 0}}));
    }
    std::shared_ptr<media::AudioSession> session() { return media::AudioSession::sharedInstance(); }

    std::shared_ptr<QAVSoundPlayManager> player;
    int over = 0;

private:
    fnd::ObserverToken overObserver_;
};

TEST_F(VoicePlayerTest, LocalNotesPlayToTheirEndSwitchAndStop) {
    const std::string a = file("a", note(2)), b = file("b", note(1));
    tapNote(a, true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(fnd::Device::isProximityMonitoringEnabled());
    EXPECT_TRUE(session()->isActive());
    EXPECT_EQ(session()->category(), Category::Playback);
    advance(std::chrono::milliseconds(1900));
    EXPECT_EQ(over, 0);
    advance(std::chrono::milliseconds(200));
    EXPECT_EQ(over, 1) << "the note ended";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(fnd::Device::isProximityMonitoringEnabled());
    EXPECT_FALSE(session()->isActive());
    EXPECT_EQ(session()->deactivationsNotifyingOthers(), 1);

    tapNote(a, true);
    tapNote(b, true);  // another note: switches without announcing the end of the first
    EXPECT_EQ(over, 1);
    EXPECT_TRUE(player->isPlaying());
    advance(std::chrono::milliseconds(1500));  // a was stopped: only b's end is heard
    EXPECT_EQ(over, 2);
    tapNote(b, true);
    tapNote(b, true);  // the same note again: stops
    EXPECT_EQ(over, 3);
    EXPECT_FALSE(player->isPlaying());
    advance(std::chrono::seconds(3));
    EXPECT_EQ(over, 3) << "a stopped note does not end again";
    EXPECT_THAT(player->started(), ElementsAre("file:" + a, "file:" + a, "file:" + b, "file:" + b));

    // "stop" while nothing plays only lets the session go.
    tapNote(QAVSoundPlayManager::kStop, false);
    EXPECT_EQ(over, 3);
}

TEST_F(VoicePlayerTest, UndecodableNotesDoNotStart) {
    struct Case {
        const char* name;
        std::string url;
        bool isLocal;
    };
    const Case cases[] = {
        {"not audio", file("junk", "voice"), true},
        {"empty", file("empty", ""), true},
        {"missing", (tempDir() / "missing").string(), true},
        {"not a web address", "ftp://127.0.0.1/a.aac", false},
    };
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapNote(c.url, c.isLocal);
        EXPECT_EQ(over, ++expected);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(session()->isActive());
    }
    EXPECT_TRUE(player->started().empty());
    EXPECT_TRUE(player->downloading().empty());
}

TEST_F(VoicePlayerTest, RemoteNoteStreamsFirstThenPlaysFromTheCache) {
    const std::string bytes = note(1.5);
    server.reply("voice/n1.aac", Reply::raw(bytes, "audio/aac"));
    const std::string url = server.urlFor("voice/n1.aac");
    const std::string cached = QAVSoundPlayManager::cacheFileForURL(url);
    EXPECT_EQ(std::filesystem::path(cached).filename(), fnd::Digest::sha1Hex(url) + ".aac");

    // Held until both taps are in, so that the cache cannot fill between them.
    server.hold("voice/n1.aac");
    tapNote(url, false);
    EXPECT_EQ(player->started().back(), "stream:" + url);
    EXPECT_EQ(player->path(), std::nullopt);
    tapNote(url, false);  // tapped again at once: streams again, the download under way is not repeated
    server.release("voice/n1.aac");
    runUntil([&] { return player->downloading().empty() && player->player_Network()->isDecoded(); });
    EXPECT_EQ(sentCount("voice/n1.aac"), 3u);
    EXPECT_EQ(fnd::Files::readFile(cached), bytes);
    EXPECT_TRUE(player->isPlaying());

    advance(std::chrono::milliseconds(1600));  // the stream ends with the movie-finish notification
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(player->isPlaying());

    tapNote(url, false);
    EXPECT_EQ(player->started().back(), "file:" + cached);
    tapNote(url, false);  // the cached note tapped again stops
    EXPECT_EQ(over, 2);
    EXPECT_EQ(sentCount("voice/n1.aac"), 3u);
}

TEST_F(VoicePlayerTest, ARemoteNotePlaysBeforeItHasArrivedAndItsCacheEndsWhole) {
    const std::string bytes = note(4);
    // Both the stream and the cache's download get the first half, then wait.
    server.reply("voice/slow.aac", Reply::raw(bytes, "audio/aac").pausedAfter(bytes.size() / 2));
    const std::string url = server.urlFor("voice/slow.aac");
    const std::string cached = QAVSoundPlayManager::cacheFileForURL(url);
    tapNote(url, false);
    auto stream = player->player_Network();
    // Its first half (two seconds) decoded, the note plays while the second is held back.
    runUntil([&] { return stream->decodedSeconds() > 1.8; });
    EXPECT_TRUE(stream->isAdvancing());
    EXPECT_TRUE(stream->isLoading());
    EXPECT_FALSE(std::filesystem::exists(cached));
    advance(std::chrono::seconds(1));
    EXPECT_NEAR(stream->currentTime(), 1.0, 1e-6);
    // At the end of what has arrived the note waits, still playing.
    advance(std::chrono::seconds(2));
    EXPECT_FALSE(stream->isAdvancing());
    EXPECT_LT(stream->currentTime(), 2.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(over, 0);

    server.release("voice/slow.aac");
    runUntil([&] { return player->downloading().empty() && stream->isDecoded(); });
    EXPECT_EQ(fnd::Files::readFile(cached), bytes);
    advance(std::chrono::seconds(3));
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(player->isPlaying());

    // A note whose bytes stop half way ends at once, and leaves nothing in the cache.
    server.reply("voice/cut.aac", Reply::raw(bytes, "audio/aac").cutAfter(bytes.size() / 2));
    const std::string cut = server.urlFor("voice/cut.aac");
    tapNote(cut, false);
    runUntil([&] { return over == 2 && player->downloading().empty(); });
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(std::filesystem::exists(QAVSoundPlayManager::cacheFileForURL(cut)));
}

TEST_F(VoicePlayerTest, CacheNamesAndLimits) {
    struct Case {
        std::string url;
        std::string extension;
    };
    const Case cases[] = {
        {"http://h/voice/a.aac", ".aac"}, {"https://h/v/a.AMR?sig=1#x", ".AMR"}, {"http://h/v/a.toolong", ""},
        {"http://h/v/a", ""},             {"http://h/v/a.a-b", ""},              {"http://h/v/../../x.aac", ".aac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::filesystem::path p = QAVSoundPlayManager::cacheFileForURL(c.url);
        EXPECT_EQ(p.parent_path(), fnd::Sandbox::caches() / "SoundCache");
        EXPECT_EQ(p.filename(), fnd::Digest::sha1Hex(c.url) + c.extension);
    }
    EXPECT_EQ(player->SoundCacheWithPath(""), std::string());

    // A note larger than the cache takes is not kept.
    server.reply("voice/big.aac", Reply::raw(std::string(QAVSoundPlayManager::kMaxCachedBytes + 1, 'x'), "audio/aac"));
    const std::string big = server.urlFor("voice/big.aac");
    EXPECT_EQ(player->SoundCacheWithPath(big), std::nullopt);
    runUntil([&] { return player->downloading().empty(); });
    EXPECT_FALSE(std::filesystem::exists(QAVSoundPlayManager::cacheFileForURL(big)));
}

TEST_F(VoicePlayerTest, AnotherMovieEndingEndsTheNoteAndLetsTheSessionGoLater) {
    tapNote(file("a", note(5)), true);
    fnd::NotificationCenter::defaultCenter().post(QAVSoundPlayManager::kMoviePlayerPlaybackDidFinish, {},
                                                  fnd::Value::dict({{"reason", 0}}));
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(session()->isActive());
    advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(session()->isActive());
}

TEST_F(VoicePlayerTest, ProximityMovesTheSoundOnlyWhilePlaying) {
    fnd::Device::setProximityState(true);
    EXPECT_FALSE(player->earpiece()) << "the sensor is off while nothing plays";
    tapNote(file("a", note(5)), true);
    fnd::Device::setProximityState(true);
    EXPECT_TRUE(player->earpiece());
    EXPECT_EQ(session()->category(), Category::PlayAndRecord);
    fnd::Device::setProximityState(false);
    EXPECT_FALSE(player->earpiece());
    fnd::Device::setProximityState(true);
    advance(std::chrono::seconds(6));
    EXPECT_FALSE(fnd::Device::isProximityMonitoringEnabled());
    fnd::Device::setProximityState(false);
    EXPECT_EQ(session()->category(), Category::PlayAndRecord) << "no change once the note ended";
}

}  // namespace
}  // namespace zarv::test
