/*
 * Plays a clip whose grey level tells which frame is shown, so that time, frame and item state can
 * be checked against each other. Tests move the clock with advance and wait with runUntil for work
 * done elsewhere; an item has to leave StatusUnknown before its duration, size and frames can be
 * relied on. The cases cover playing, pausing and seeking, the cache that items and movie players
 * share, and a play head held back by missing bytes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "DemoServer.h"
#include "LevelsClip.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/MoviePlayer.h"

namespace {

using namespace std::chrono_literals;
using zarv::test::LevelsClip;
using media::AVPlayer;
using media::AVPlayerItem;

class AVPlayerTest : public zarv::test::ZarvTest {
protected:
    // One second at 10 frames a second, frame i a flat grey of level 20 × i.
    std::filesystem::path levelsClip() {
        // A failed write is reported, yet the path is still returned: the fatal ASSERT macros
        // cannot be used in a function that returns a value.
        auto file = tempDir() / "levels.mov";
        EXPECT_TRUE(LevelsClip{}.write(file));
        return file;
    }
    // One pixel stands for the whole frame because each frame is flat, and green alone will do
    // because grey has equal channels.
    static int level(const ui::Image& image) { return image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2).g; }
    // The frame of the player's time, once the worker has made it.
    ui::ImagePtr frameOf(AVPlayer& player, double seconds) {
        // The frame's time is compared as well, since the player may still hold the frame of an
        // earlier time. Callers pass the start of a frame: for a play head at 0.55 that is 0.5.
        runUntil([&] { return player.copyCurrentFrame() && std::abs(player.frameTime() - seconds) < 1e-6; });
        return player.copyCurrentFrame();
    }
    void ready(AVPlayerItem& item) {
        // The wait ends on failure too, so callers check which status they got.
        runUntil([&] { return item.status() != AVPlayerItem::StatusUnknown; });
    }
};

TEST_F(AVPlayerTest, TheTimeFollowsTheClockAndTheFrameShownIsTheFrameOfTheTime) {
    auto item = AVPlayerItem::playerItemWithURL("file://" + levelsClip().string());
    auto player = AVPlayer::playerWithPlayerItem(item);
    // Nothing has turned the run loop yet, so the item has not been opened: no status, no frame
    // and a width of 0.
    EXPECT_EQ(item->status(), AVPlayerItem::StatusUnknown);
    EXPECT_FALSE(player->copyCurrentFrame());
    EXPECT_EQ(item->presentationWidth(), 0);
    ready(*item);
    ASSERT_EQ(item->status(), AVPlayerItem::StatusReadyToPlay);
    // The duration may be off by one frame, which is 0.1 s at 10 frames a second.
    EXPECT_NEAR(item->duration().seconds(), 1.0, 0.11);
    EXPECT_EQ(item->presentationWidth(), 32);
    EXPECT_EQ(item->presentationHeight(), 32);
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());

    int ends = 0;
    const void* sender = nullptr;
    // The observer writes to locals of this test by reference, so it must not be called after the
    // test returns.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(AVPlayer::kDidPlayToEndTimeNotification, [&](const fnd::Notification& n) {
        ++ends;
        sender = n.sender.get();
    });
    player->play();
    advance(550ms);
    EXPECT_NEAR(player->currentSeconds(), 0.55, 1e-6);
    // Frame 5 covers 0.5 to 0.6 s and has level 20 × 5 = 100. The tolerance of 6 leaves room for
    // encoding but is too small to let a neighbour at 80 or 120 pass.
    auto frame = frameOf(*player, 0.5);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(level(*frame), 100, 6);
    // Paused, the time and the frame stay.
    player->pause();
    advance(300ms);
    EXPECT_NEAR(player->currentSeconds(), 0.55, 1e-6);
    EXPECT_EQ(player->copyCurrentFrame(), frame);
    // Back in time: the frame of the earlier time, once the seek completes on the next turn.
    bool finished = false;
    player->seekToTime(0.2, [&](bool f) { finished = f; });
    EXPECT_FALSE(finished);
    runUntilIdle();
    EXPECT_TRUE(finished);
    // Still paused, the player stays at 0.2, which is frame 2 with level 20 × 2 = 40.
    EXPECT_NEAR(level(*frameOf(*player, 0.2)), 40, 6);

    player->play();
    // Two seconds from 0.2 run far past the end. The time stops at the duration, the rate drops to
    // 0, and the end is announced once, with the item and not the player as sender.
    advance(2s);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sender, item.get());
    EXPECT_EQ(player->rate(), 0);
    EXPECT_NEAR(player->currentSeconds(), item->duration().seconds(), 1e-6);
}

TEST_F(AVPlayerTest, WebItemsShareTheMoviePlayersCacheAndBytesThatAreNoVideoFail) {
    demo::DemoServer server{demo::DemoServer::Options{tempDir() / "data"}};
    fnd::Files::ensureDirectory(tempDir() / "data" / "video");
    std::filesystem::copy_file(levelsClip(), tempDir() / "data" / "video" / "a.mov");
    fnd::Files::writeFileAtomically(tempDir() / "data" / "video" / "b.mov", "words, not a video");
    server.start();
    const std::string url = server.baseUrl() + "video/a.mov";
    auto first = AVPlayerItem::playerItemWithURL(url);
    ready(*first);
    EXPECT_EQ(first->status(), AVPlayerItem::StatusReadyToPlay);
    EXPECT_EQ(first->filePath(), media::MoviePlayer::pathForURL(url));
    // Waiting for the whole file means the later players meet a finished cache entry and not a
    // download still under way.
    runUntil([&] { return first->isComplete(); });
    // A movie player of the same address plays the cached file without asking again.
    auto movie = media::MoviePlayer::create();
    movie->setContentURL(url);
    movie->play();
    runUntil([&] { return movie->currentFrame() != nullptr; });
    auto second = AVPlayerItem::playerItemWithURL(url);
    ready(*second);
    EXPECT_EQ(second->status(), AVPlayerItem::StatusReadyToPlay);
    // Two items and a movie player have used the address by now, and the server was asked once.
    EXPECT_EQ(server.requestCount("video/a.mov"), 1u);

    // The first file is served but holds only words; the second does not exist on the server. Both
    // have to end as failed.
    for (const char* path : {"video/b.mov", "video/missing.mov"}) {
        auto bad = AVPlayerItem::playerItemWithURL(server.baseUrl() + path);
        runUntil([&] { return bad->status() != AVPlayerItem::StatusUnknown; });
        EXPECT_EQ(bad->status(), AVPlayerItem::StatusFailed) << path;
        // Nothing unusable stays in the cache.
        EXPECT_FALSE(std::filesystem::exists(media::MoviePlayer::pathForURL(server.baseUrl() + path))) << path;
    }
}

TEST_F(AVPlayerTest, HeldBytesEmptyTheBufferAtTheLoadedEnd) {
    auto item = AVPlayerItem::playerItemWithURL("file://" + levelsClip().string());
    ready(*item);
    auto player = AVPlayer::playerWithPlayerItem(item);
    const auto length = std::filesystem::file_size(item->filePath());
    // Only the first half of the bytes counts as loaded, which gives about 0.5 s of the one-second
    // clip.
    item->holdBytesForTesting(length / 2);
    EXPECT_NEAR(item->loadedTimeRanges().at(0).duration.seconds(), item->duration().seconds() / 2, 0.01);
    player->play();
    advance(900ms);
    // The play head waits at the loaded end.
    EXPECT_NEAR(player->currentSeconds(), item->loadedSeconds(), 1e-6);
    EXPECT_TRUE(item->isPlaybackBufferEmpty());
    EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());
    // An empty optional lifts the hold, and the buffer state changes without a turn of the run
    // loop.
    item->holdBytesForTesting(std::nullopt);
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
    advance(200ms);
    // Playing resumes without another play(): about 0.5 + 0.2 = 0.7 s, clear of the bound near
    // 0.6.
    EXPECT_GT(player->currentSeconds(), item->duration().seconds() / 2 + 0.1);
}

}  // namespace
