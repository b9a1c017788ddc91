#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "DemoServer.h"
#include "LevelsClip.h"
#include "ZarvTest.h"
#include "foundation/AwaitedWork.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "media/ClipWriter.h"
#include "media/FramePump.h"
#include "media/GrowingBuffer.h"
#include "media/MoviePlayer.h"
#include "media/VideoAsset.h"
#include "media/VideoDecoder.h"

namespace {

using namespace std::chrono_literals;
using zarv::test::LevelsClip;

class VideoPlaybackTest : public zarv::test::ZarvTest {
protected:
    // A clip of 10 frames a second whose frame i is one flat grey of level 20 × i: the frame shown
    // at a time tells which frame was decoded.
    std::filesystem::path levelsClip(double seconds = 1.0) {
        auto file = tempDir() / "levels.mov";
        EXPECT_TRUE((LevelsClip{.width = 64, .height = 48, .seconds = seconds}.write(file)));
        return file;
    }
    static int level(const ui::Image& image) { return image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2).g; }
    // The frame of the player's time, once the worker has made it.
    ui::ImagePtr frameOf(media::MoviePlayer& player, double seconds) {
        runUntil([&] { return player.currentFrame() && std::abs(player.currentFrameTime() - seconds) < 1e-6; });
        return player.currentFrame();
    }
};

TEST_F(VideoPlaybackTest, FramesAtATimeAreTheFramesShownThen) {
    auto asset = media::VideoAsset::assetWithPath(levelsClip());
    ASSERT_TRUE(asset);
    EXPECT_NEAR(asset->duration(), 1.0, 0.11);
    EXPECT_EQ(asset->naturalWidth(), 64);
    EXPECT_EQ(asset->naturalHeight(), 48);
    // Out of order on purpose: every ask seeks.
    for (auto [seconds, frame] : {std::pair{0.55, 5}, {0.0, 0}, {0.9, 9}, {0.3, 3}, {5.0, 9}, {-1.0, 0}}) {
        double actual = -1;
        auto image = asset->copyImageAtTime(seconds, &actual);
        ASSERT_TRUE(image) << seconds;
        EXPECT_EQ(image->pixelWidth(), 64);
        EXPECT_NEAR(level(*image), 20 * frame, 6) << seconds;
        EXPECT_NEAR(actual, frame / 10.0, 1e-6) << seconds;
    }

    // Frame by frame from a seek: in order, from the key frame before the time.
    media::VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(tempDir() / "levels.mov"));
    ASSERT_TRUE(decoder.seek(0));
    int count = 0;
    double last = -1;
    while (auto f = decoder.nextFrame()) {
        EXPECT_GT(f->time, last);
        last = f->time;
        ++count;
    }
    EXPECT_EQ(count, 10);
}

// A player opens a clip from its header alone where that header describes the video, and decodes
// its first frames to learn the rest where it does not: either way, from a file or from arriving
// bytes, the clip plays the same, its frames in the order they are shown.
TEST_F(VideoPlaybackTest, ClipsPlayAlikeWhateverTheirContainerTellsOfThem) {
    using Codec = media::ClipWriter::VideoCodec;
    const struct {
        const char* name;
        Codec codec;
        int reordered;
        double frameRate;  // Matroska names none for MPEG-4, nor do its first frames tell it
    } clips[] = {
        {"mpeg4.mov", Codec::Mpeg4, 0, 10}, {"mpeg4-b.mov", Codec::Mpeg4, 2, 10}, {"h264-b.mov", Codec::H264, 2, 10},
        {"h264-b.mkv", Codec::H264, 2, 10}, {"mpeg4.mkv", Codec::Mpeg4, 0, 0},
    };
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.name);
        media::ClipWriter::Options o;
        o.width = 64;
        o.height = 48;
        o.seconds = 1;
        o.tone = false;
        o.codec = clip.codec;
        o.reorderedFrames = clip.reordered;
        o.source = [](int index, double, media::Bitmap& picture) {
            for (size_t k = 0; k < picture.rgba.size(); k += 4)
                picture.rgba[k] = picture.rgba[k + 1] = picture.rgba[k + 2] = static_cast<uint8_t>(20 * index);
        };
        const auto file = tempDir() / clip.name;
        ASSERT_TRUE(media::ClipWriter::write(file, o));
        auto bytes = std::make_shared<media::GrowingBuffer>();
        bytes->append(*fnd::Files::readFile(file));
        bytes->finish();
        media::VideoDecoder fromFile, fromBytes;
        ASSERT_TRUE(fromFile.open(file));
        ASSERT_TRUE(fromBytes.open(bytes));
        for (auto* decoder : {&fromFile, &fromBytes}) {
            EXPECT_EQ(decoder->width(), 64);
            EXPECT_EQ(decoder->height(), 48);
            EXPECT_NEAR(decoder->duration(), 1.0, 0.11);
            EXPECT_NEAR(decoder->frameRate(), clip.frameRate, 1e-6);
            std::vector<std::pair<double, int>> shown;
            while (auto frame = decoder->nextFrame()) {
                const auto& px = frame->bitmap;
                shown.emplace_back(frame->time, px.rgba[(static_cast<size_t>(px.height / 2) * px.width + px.width / 2) * 4 + 1]);
            }
            ASSERT_EQ(shown.size(), 10u);
            for (int i = 0; i < 10; ++i) {
                EXPECT_NEAR(shown[i].first, i / 10.0, 1e-6) << i;
                EXPECT_NEAR(shown[i].second, 20 * i, 6) << i;
            }
        }
    }
}

TEST_F(VideoPlaybackTest, FilesThatAreNoVideoAreRefused) {
    fnd::Files::writeFileAtomically(tempDir() / "text.mov", "not a video at all, just some words");
    fnd::Files::writeFileAtomically(tempDir() / "empty.mov", "");
    std::string error;
    for (const char* name : {"text.mov", "empty.mov", "missing.mov"}) {
        EXPECT_FALSE(media::VideoAsset::assetWithPath(tempDir() / name, &error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

// The pump tells that a clip is open together with its first frame, but a first frame whose bytes
// have not come does not hold that word back: a clip whose header names its size (H.264) is open,
// and said to be, while the worker waits for the frame.
TEST_F(VideoPlaybackTest, AClipIsToldOpenWhileItsFirstFrameWaitsForItsBytes) {
    media::ClipWriter::Options o;
    o.width = 64;
    o.height = 48;
    o.seconds = 1;
    o.tone = false;
    o.indexFirst = true;
    o.codec = media::ClipWriter::VideoCodec::H264;
    ASSERT_TRUE(media::ClipWriter::write(tempDir() / "h264.mov", o));
    const std::string clip = *fnd::Files::readFile(tempDir() / "h264.mov");
    // The header, up to the media data, which begins with the first frame.
    const size_t mediaData = clip.find("mdat");
    ASSERT_NE(mediaData, std::string::npos);
    auto bytes = std::make_shared<media::GrowingBuffer>();
    std::optional<media::FramePump::Info> opened;
    auto pump = media::FramePump::open(bytes, [&](const media::FramePump::Info* info, const std::string&) {
        if (info) opened = *info;
    });
    // As a download announces it.
    bytes->setExpectedLength(clip.size());
    bytes->append(std::string_view(clip).substr(0, mediaData + 4));
    runUntil([&] { return opened.has_value(); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->width, 64);
    EXPECT_EQ(opened->height, 48);
    EXPECT_EQ(pump->arrivedCount(), int64_t{0});
    bytes->append(std::string_view(clip).substr(mediaData + 4));
    bytes->finish();
    runUntil([&] { return pump->frameAt(0) != nullptr; });
    EXPECT_EQ(pump->frameAt(0)->bitmap.width, 64);
}

// Over arriving bytes the worker starts with the first of them, which come on the writer's thread; a
// pump whose bytes never came ends at once and holds its bytes no longer.
TEST_F(VideoPlaybackTest, APumpStartsWithItsFirstBytesAndEndsAtOnceWithoutThem) {
    const auto computing = [&] { return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation); };
    {
        auto bytes = std::make_shared<media::GrowingBuffer>();
        auto pump = media::FramePump::open(bytes, [](const media::FramePump::Info*, const std::string&) {});
        EXPECT_EQ(computing(), 1u);
        pump.reset();
        EXPECT_EQ(computing(), 0u);
        EXPECT_EQ(bytes.use_count(), 1);
    }
    auto bytes = std::make_shared<media::GrowingBuffer>();
    std::optional<media::FramePump::Info> opened;
    auto pump = media::FramePump::open(bytes, [&](const media::FramePump::Info* info, const std::string&) {
        if (info) opened = *info;
    });
    const std::string clip = *fnd::Files::readFile(levelsClip());
    std::thread writer([&] {
        bytes->append(clip);
        bytes->finish();
    });
    runUntil([&] { return opened.has_value() && pump->frameAt(0) != nullptr; });
    writer.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->width, 64);
    EXPECT_EQ(pump->frameAt(0)->bitmap.width, 64);
}

// A driver of a virtual clock holds the app's time while the worker has frames to make, and only
// then: the player's time never passes a frame still being decoded, and an idle worker stops no one.
TEST_F(VideoPlaybackTest, TheDecodingWorkerIsAwaitedWhileItHasFramesToMake) {
    const auto computing = [&] { return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation); };
    auto bytes = std::make_shared<media::GrowingBuffer>();
    auto pump = media::FramePump::open(bytes, [](const media::FramePump::Info*, const std::string&) {});
    // Opening, it waits for the bytes: awaited from the start.
    EXPECT_EQ(computing(), 1u);
    bytes->append(*fnd::Files::readFile(levelsClip()));
    bytes->finish();
    // As many frames ahead as it makes, it waits: nothing awaited.
    runUntil([&] { return pump->arrivedCount() == int64_t{media::FramePump::kFramesAhead} && computing() == 0; });
    // Nor at the end of the clip.
    runUntil([&] {
        pump->frameAt(1.0);
        return pump->reachedEnd() && computing() == 0;
    });
    EXPECT_NEAR(pump->frameAt(1.0)->time, 0.9, 1e-6);
    // Nor once the pump has gone, in the middle of its work.
    pump->seek(0);
    pump.reset();
    EXPECT_EQ(computing(), 0u);
}

TEST_F(VideoPlaybackTest, ThePlayerPlaysOnTheClockAndTellsTheEnd) {
    const auto clip = levelsClip();
    auto player = media::MoviePlayer::create();
    player->view()->setFrame({0, 0, 200, 100});
    std::vector<int64_t> reasons;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification,
        [&](const fnd::Notification& n) { reasons.push_back(n.userInfo.get(media::MoviePlayer::kFinishReasonKey).intValue()); });
    player->setContentURL("file://" + clip.string());
    player->play();
    EXPECT_NEAR(level(*frameOf(*player, 0)), 0, 6);
    player->view()->layoutIfNeeded();
    EXPECT_EQ(player->frameView()->frame().width(), 200);
    advance(500ms);
    EXPECT_NEAR(level(*frameOf(*player, 0.5)), 100, 6);
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Playing);
    // Stopping says nothing; playing again starts over.
    player->stop();
    EXPECT_FALSE(player->currentFrame());
    advance(2s);
    EXPECT_TRUE(reasons.empty());
    player->play();
    EXPECT_NEAR(level(*frameOf(*player, 0)), 0, 6);
    advance(2s);
    EXPECT_EQ(reasons, std::vector<int64_t>{media::MoviePlayer::kFinishReasonPlaybackEnded});
    EXPECT_EQ(player->playbackState(), media::MoviePlayer::PlaybackState::Stopped);

    // A file that is no video ends at once with the error reason.
    fnd::Files::writeFileAtomically(tempDir() / "bad.mov", "garbage");
    player->setContentURL((tempDir() / "bad.mov").string());
    player->play();
    runUntil([&] { return reasons.size() == 2; });
    EXPECT_EQ(reasons.back(), media::MoviePlayer::kFinishReasonPlaybackError);
}

TEST_F(VideoPlaybackTest, WebAddressesAreDownloadedOnceIntoTheVideoCache) {
    demo::DemoServer server{demo::DemoServer::Options{tempDir() / "data"}};
    fnd::Files::ensureDirectory(tempDir() / "data" / "video");
    std::filesystem::copy_file(levelsClip(), tempDir() / "data" / "video" / "a.mov");
    server.start();
    const std::string url = server.baseUrl() + "video/a.mov";
    auto first = media::MoviePlayer::create();
    first->setContentURL(url);
    first->play();
    EXPECT_TRUE(first->isLoading());
    EXPECT_FALSE(first->currentFrame());
    runUntil([&] { return first->currentFrame() != nullptr && first->isComplete(); });
    const auto cached = media::MoviePlayer::cacheFolder() / fnd::Digest::sha1Hex(url);
    EXPECT_EQ(media::MoviePlayer::pathForURL(url), cached);
    EXPECT_TRUE(std::filesystem::is_regular_file(cached));
    // A second player reads the cached file in place.
    auto second = media::MoviePlayer::create();
    second->setContentURL(url);
    second->play();
    runUntil([&] { return second->currentFrame() != nullptr; });
    EXPECT_EQ(server.requestCount("video/a.mov"), 1u);

    // A failed download tells the end with the error reason.
    std::vector<int64_t> reasons;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification,
        [&](const fnd::Notification& n) { reasons.push_back(n.userInfo.get(media::MoviePlayer::kFinishReasonKey).intValue()); });
    auto missing = media::MoviePlayer::create();
    missing->setContentURL(server.baseUrl() + "video/none.mov");
    missing->play();
    runUntil([&] { return !reasons.empty(); });
    EXPECT_EQ(reasons, std::vector<int64_t>{media::MoviePlayer::kFinishReasonPlaybackError});
    EXPECT_FALSE(std::filesystem::exists(media::MoviePlayer::pathForURL(server.baseUrl() + "video/none.mov")));
}

}  // namespace
