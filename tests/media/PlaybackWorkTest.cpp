#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "LevelsClip.h"
#include "ZarvTest.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/FramePump.h"
#include "media/VideoWork.h"
#include "ui/PixelBuffer.h"

// What playing costs: each frame of a clip is decoded once and made into a picture at most once,
// whether the player waits for every frame, runs ahead of the worker or seeks.

namespace {

using namespace std::chrono_literals;
using zarv::test::LevelsClip;
using media::AVPlayer;
using media::AVPlayerItem;
using media::FramePump;
using media::VideoWork;

class PlaybackWorkTest : public zarv::test::ZarvTest {
protected:
    static constexpr int kFrames = 20;

    // Two seconds at 10 frames a second, a key frame each second; frame i a flat grey of level
    // 10 × i.
    std::filesystem::path levelsClip(int rotation = 0) {
        auto file = tempDir() / ("levels-" + std::to_string(rotation) + ".mov");
        EXPECT_TRUE((LevelsClip{.seconds = kFrames / 10.0, .step = 10, .rotation = rotation}.write(file)));
        return file;
    }
    static int frameNumber(const ui::Image& image) {
        return static_cast<int>(std::lround(image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2).g / 10.0));
    }
    // The player's picture once it is the frame of that time.
    ui::ImagePtr frameOf(AVPlayer& player, double seconds) {
        runUntil([&] { return player.copyCurrentFrame() && std::abs(player.frameTime() - seconds) < 1e-6; });
        return player.copyCurrentFrame();
    }
    std::shared_ptr<AVPlayerItem> readyItem(const std::filesystem::path& clip) {
        auto item = AVPlayerItem::playerItemWithURL("file://" + clip.string());
        runUntil([&] { return item->status() != AVPlayerItem::StatusUnknown; });
        EXPECT_EQ(item->status(), AVPlayerItem::StatusReadyToPlay);
        return item;
    }
    static VideoWork::Counts since(const VideoWork::Counts& before) { return VideoWork::now().since(before); }
};

// The player waits for every frame, as a benchmark's ticks do: each is decoded and made into a
// picture once (and turned upright once, for a clip stored turned), and shown, in order; the
// pictures' memory goes round rather than being taken anew for each frame.
TEST_F(PlaybackWorkTest, APlayerThatWaitsForEveryFrameDecodesEachOnce) {
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        const auto clip = levelsClip(rotation);
        const auto before = VideoWork::now();
        auto item = readyItem(clip);
        auto player = AVPlayer::playerWithPlayerItem(item);
        player->play();
        std::vector<int> shown;
        for (int i = 0; i < kFrames; ++i) {
            shown.push_back(frameNumber(*frameOf(*player, i / 10.0)));
            advance(100ms);
        }
        runUntilComputed();
        std::vector<int> every(kFrames);
        for (int i = 0; i < kFrames; ++i) every[i] = i;
        EXPECT_EQ(shown, every);
        const auto work = since(before);
        EXPECT_EQ(work[VideoWork::Decoded], uint64_t{kFrames});
        EXPECT_EQ(work[VideoWork::Converted], uint64_t{kFrames});
        EXPECT_EQ(work[VideoWork::Copied], rotation ? uint64_t{kFrames} : 0u);
        EXPECT_LT(work[VideoWork::FreshPixels], uint64_t{kFrames / 2});
        EXPECT_EQ(work[VideoWork::Seeks], 0u);
    }
}

// The clock runs ahead of the worker (one late step over most of the clip): the frames passed
// over are decoded once on the way, no picture is made twice, and nothing is decoded again.
TEST_F(PlaybackWorkTest, AClockAheadOfTheWorkerDecodesNothingAgain) {
    const auto clip = levelsClip();
    const auto before = VideoWork::now();
    auto item = readyItem(clip);
    auto player = AVPlayer::playerWithPlayerItem(item);
    player->play();
    advance(1550ms);
    EXPECT_EQ(frameNumber(*frameOf(*player, 1.5)), 15);
    advance(1s);
    runUntil([&] { return player->copyCurrentFrame() && item->pump()->reachedEnd(); });
    runUntilComputed();
    EXPECT_EQ(frameNumber(*player->copyCurrentFrame()), kFrames - 1);
    const auto work = since(before);
    EXPECT_EQ(work[VideoWork::Decoded], uint64_t{kFrames});
    EXPECT_LE(work[VideoWork::Converted], uint64_t{kFrames});
    EXPECT_EQ(work[VideoWork::Seeks], 0u);
}

// A seek decodes again from the key frame before its time, and makes pictures only of the frames
// from its time on, as far ahead as the worker goes.
TEST_F(PlaybackWorkTest, ASeekDecodesFromTheKeyFrameBeforeItsTimeOnly) {
    auto item = readyItem(levelsClip());
    auto player = AVPlayer::playerWithPlayerItem(item);
    EXPECT_EQ(frameNumber(*frameOf(*player, 0)), 0);
    runUntilComputed();
    const auto before = VideoWork::now();
    player->seekToTime(1.55);
    EXPECT_EQ(frameNumber(*frameOf(*player, 1.5)), 15);
    runUntilComputed();
    const auto work = since(before);
    EXPECT_EQ(work[VideoWork::Seeks], 1u);
    // Frames before 1.5 are decoded on the way from the key frame at 1 s at most, without pictures.
    EXPECT_LE(work[VideoWork::Decoded], 10u);
    EXPECT_GE(work[VideoWork::Converted], 1u);
    EXPECT_LE(work[VideoWork::Converted], FramePump::kFramesAhead + 1);
}

// A renderer that still reads the pixels of the picture shown (making its copy of them) keeps
// them as they are: the next frame comes in a new picture, without a copy of the old pixels.
TEST_F(PlaybackWorkTest, PixelsARendererStillReadsAreNeitherChangedNorCopied) {
    auto item = readyItem(levelsClip());
    auto player = AVPlayer::playerWithPlayerItem(item);
    auto first = frameOf(*player, 0);
    ASSERT_TRUE(first);
    ui::PixelBuffer reading = first->pixels();
    const uint8_t* bytes = reading.data();
    std::weak_ptr<ui::Image> firstPicture = first;
    first.reset();
    player->play();
    advance(100ms);
    auto second = frameOf(*player, 0.1);
    EXPECT_EQ(frameNumber(*second), 1);
    EXPECT_NE(firstPicture.lock(), second);
    EXPECT_EQ(reading.data(), bytes);
    EXPECT_EQ(reading.rgba()[(16 * 32 + 16) * 4 + 1], 0);
    // Once nobody else reads them, the picture is refilled in place again.
    reading = ui::PixelBuffer();
    std::weak_ptr<ui::Image> secondPicture = second;
    second.reset();
    advance(100ms);
    const auto third = frameOf(*player, 0.2);
    EXPECT_EQ(frameNumber(*third), 2);
    EXPECT_EQ(third, secondPicture.lock());
}

}  // namespace
