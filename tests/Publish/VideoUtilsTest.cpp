/*
 * Runs the video utilities on short generated clips and checks what they leave on disk and which
 * callbacks they call. Exports finish only while the loop runs, so a test starts one, waits with
 * runUntil for a callback or a held result, then reads the output back through VideoFile or the
 * decoder. The joining test also holds each result through the delivery hook, so that it can
 * choose the order in which they arrive. Several tests end by listing the working folder, because
 * leftover conversions count as failures too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "VideoTestSupport.h"
#include "foundation/LogCapture.h"
#include "foundation/Sandbox.h"
#include "media/VideoAsset.h"
#include "media/VideoFile.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;

class VideoUtilsTest : public VideoTest {
protected:
    // A finished export that has not been reported yet: the name of its file in the working
    // folder, and the function that passes the result on.
    struct Pending {
        std::string name;
        std::function<void()> deliver;
    };
    // Holds every export's result until the test delivers it.
    void holdResults() {
        // The hook captures this fixture, so it must not outlive it; TearDown in the base class
        // clears it again.
        VideoUtils::setDeliveryHook(AppEnvironment::current(), [this](const std::string& name, std::function<void()> deliver) {
            pending.push_back({name, std::move(deliver)});
        });
    }
    // Filled in the order the exports finish, which need not be the order of the segments. Entries
    // stay after delivery, so its size counts the exports so far: three conversions, then the join
    // as the fourth.
    std::vector<Pending> pending;
};

TEST_F(VideoUtilsTest, AWorkingNameIsNeverHandedOutTwiceNorWhenItsFileExists) {
    // Neither file exists when the second name is asked for, so looking at the disk is not enough
    // to keep the two apart: names already given out must be remembered.
    const fs::path first = VideoUtils::tempFileURLCount(AppEnvironment::current(), 0);
    const fs::path second = VideoUtils::tempFileURLCount(AppEnvironment::current(), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), fnd::Sandbox::documents() / "VideoTempFile");
    EXPECT_TRUE(fs::is_directory(first.parent_path()));
    EXPECT_FALSE(fs::exists(first));  // only named
    // The name is a run of digits ending in 000, an underscore and the count asked for.
    EXPECT_TRUE(std::regex_match(first.filename().string(), std::regex(R"(\d+000_0\.MOV)"))) << first;

    // A file already on disk under the name a count would give is passed over.
    const std::string stamp = first.filename().string().substr(0, first.filename().string().find('_'));
    // With stamp_7 taken on disk, a request for count 7 must move on to stamp_8 instead of failing
    // or overwriting the file.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(first.parent_path() / (stamp + "_7.MOV"), "x"));
    EXPECT_EQ(VideoUtils::tempFileURLCount(AppEnvironment::current(), 7).filename().string(), stamp + "_8.MOV");
}

TEST_F(VideoUtilsTest, SegmentsAreJoinedInRecordingOrderWhateverOrderTheirConversionsFinish) {
    // Each segment has its own colour, so any moment of the joined film tells which segment it
    // came from. The second has its tone turned off, so the join must also accept segments that
    // differ in sound.
    const std::vector<fs::path> segments{clip("s1.mov", {.colour = kRed}), clip("s2.mov", {.tone = false, .colour = kGreen}),
                                         clip("s3.mov", {.colour = kBlue})};
    holdResults();
    std::optional<fs::path> joined, second;
    int failures = 0;
    VideoUtils::conversionAndmergeVideoPassage(AppEnvironment::current(), 
        segments, [&](const fs::path& url, const fs::path& other) { joined = url, second = other; }, [&] { ++failures; });
    runUntil([&] { return pending.size() == 3; }, std::chrono::seconds(60));

    // Each conversion is known by its colour; they finish in the order 3, 1, 2.
    auto byColour = [&](Pixel colour) {
        // The held file is decoded to find its colour. Taking the function out with exchange
        // empties the entry, so it is skipped in later searches and cannot be delivered twice.
        for (auto& p : pending)
            if (p.deliver && near(colourAt(VideoUtils::videoTempFolder() / p.name, 0.5), colour)) return std::exchange(p.deliver, nullptr);
        ADD_FAILURE() << "no conversion of that colour";
        return std::function<void()>([] {});
    };
    // All three are looked up before any is delivered, while their files are sure to be in the
    // working folder.
    auto blue = byColour(kBlue), red = byColour(kRed), green = byColour(kGreen);
    blue();
    red();
    EXPECT_TRUE(fs::exists(segments[0]));  // nothing is deleted before every conversion is in
    green();
    // The third delivery starts the join, which is an export as well and is held like the others;
    // joined therefore stays unset until the fourth entry is delivered.
    runUntil([&] { return pending.size() == 4; }, std::chrono::seconds(60));
    EXPECT_FALSE(joined);
    pending.back().deliver();
    ASSERT_TRUE(joined);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(second->empty());

    // Sampled in the middle of each second. The results arrived as blue, red, green, so a join in
    // order of arrival would show blue at 0.5.
    EXPECT_TRUE(near(colourAt(*joined, 0.5), kRed));
    EXPECT_TRUE(near(colourAt(*joined, 1.5), kGreen));
    EXPECT_TRUE(near(colourAt(*joined, 2.5), kBlue));
    // Ten frames from each of the three segments: none lost or doubled at the seams.
    EXPECT_EQ(frameCount(*joined), 30);
    auto info = media::VideoFile::read(*joined);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 64);
    EXPECT_EQ(info->height, 64);
    // The segments and the conversions are gone; the joined file is all that is left.
    for (const auto& s : segments) EXPECT_FALSE(fs::exists(s)) << s;
    EXPECT_EQ(workingFiles(), std::vector<std::string>{joined->filename().string()});
}

TEST_F(VideoUtilsTest, ASingleSegmentIsConvertedAndJoinedAlone) {
    const auto segment = clip("only.mov", {.width = 1280, .height = 720, .seconds = 1});
    std::optional<fs::path> joined;
    VideoUtils::conversionAndmergeVideoPassage(AppEnvironment::current(), {segment}, [&](const fs::path& url, const fs::path&) { joined = url; });
    runUntil([&] { return joined.has_value(); }, std::chrono::seconds(60));
    auto info = media::VideoFile::read(*joined);
    ASSERT_TRUE(info);
    // The result is a square with the shorter side of the source: 1280 by 720 becomes 720 by 720.
    EXPECT_EQ(info->width, 720);
    EXPECT_EQ(info->height, 720);
    EXPECT_TRUE(info->hasAudio);
    EXPECT_NEAR(info->duration, 1, 0.15);
    EXPECT_FALSE(fs::exists(segment));
    EXPECT_EQ(workingFiles(), std::vector<std::string>{joined->filename().string()});
}

TEST_F(VideoUtilsTest, AFailedConversionKeepsTheRecordingAndLeavesNoWorkingFile) {
    // One good segment beside a broken one, so a conversion that succeeds must be cleaned up as
    // well.
    const std::vector<fs::path> segments{clip("good.mov", {}), brokenClip("bad.mov")};
    fnd::LogCapture log;
    int failures = 0, joins = 0;
    VideoUtils::conversionAndmergeVideoPassage(AppEnvironment::current(), segments, [&](const fs::path&, const fs::path&) { ++joins; }, [&] { ++failures; });
    runUntil([&] { return failures > 0; }, std::chrono::seconds(60));
    // runUntil stops at the first failure. Running on until idle lets the other conversion end, so
    // a second failure call or a late join would be counted.
    runUntilIdle();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(joins, 0);
    for (const auto& s : segments) EXPECT_TRUE(fs::exists(s)) << s;
    EXPECT_TRUE(workingFiles().empty());
    EXPECT_TRUE(log.contains("视频输出失败"));

    // An empty recording fails at once instead of waiting for ever.
    VideoUtils::conversionAndmergeVideoPassage(AppEnvironment::current(), {}, [&](const fs::path&, const fs::path&) { ++joins; }, [&] { ++failures; });
    // Checked without running the loop, so the failure block has to be called from inside the
    // call.
    EXPECT_EQ(failures, 2);
}

TEST_F(VideoUtilsTest, ALibraryVideoIsTrimmedToItsMaximumAndABrokenOneCallsTheFailureBlock) {
    struct Case {
        double length, expected;
    };
    // 8 seconds lie under the maximum of 120 and stay whole; 200 are cut to 120.
    for (const Case& c : std::vector<Case>{{8, 8}, {200, 120}}) {
        SCOPED_TRACE(c.length);
        // Two frames a second and no tone keep the long clip cheap: 200 seconds are only 400
        // frames.
        const auto source = clip("long" + std::to_string(int(c.length)) + ".mov",
                                 {.width = 64, .height = 36, .seconds = c.length, .framesPerSecond = 2, .tone = false});
        std::optional<fs::path> cut;
        VideoUtils::cutAlbumVideoPHAsset(AppEnvironment::current(), saveVideo(source), 120, [&](const fs::path& url) { cut = url; });
        runUntil([&] { return cut.has_value(); }, std::chrono::seconds(60));
        auto info = media::VideoFile::read(*cut);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, 36);
        // The tolerance is a little more than one frame, which lasts 0.5 seconds here.
        EXPECT_NEAR(info->duration, c.expected, 0.6);
    }
    fnd::LogCapture log;
    int failures = 0, cuts = 0;
    VideoUtils::cutAlbumVideoURL(AppEnvironment::current(), brokenClip("broken.mov"), 120, [&](const fs::path&) { ++cuts; }, [&] { ++failures; });
    runUntil([&] { return failures > 0; }, std::chrono::seconds(60));
    EXPECT_EQ(cuts, 0);
    EXPECT_TRUE(log.contains("视频输出失败"));
}

TEST_F(VideoUtilsTest, AVideoSavedIntoTheAlbumIsReportedOnTheMainLoopAndItsSourceDeletedWhenAsked) {
    for (bool deleteSource : {false, true}) {
        SCOPED_TRACE(deleteSource);
        const auto file = clip(deleteSource ? "gone.mov" : "kept.mov", {});
        std::optional<PHAsset> saved;
        VideoUtils::saveVideoToAlbumURL(AppEnvironment::current(), file, deleteSource, [&](const PHAsset& asset) { saved = asset; });
        EXPECT_FALSE(saved);  // not from inside the call
        runUntil([&] { return saved.has_value(); });
        ASSERT_TRUE(*saved);
        EXPECT_EQ((*saved)->mediaType, PhotokitController::kMediaTypeVideo);
        EXPECT_EQ(fs::exists(file), !deleteSource);
    }
}

TEST_F(VideoUtilsTest, AStillIsTheUprightPictureAtThatTimeAndABrokenSourceGivesNilWithOneLogLine) {
    // Stored as 64 by 36 with a rotation of 90, so the upright still must be 36 by 64. The
    // coloured quadrants show whether the picture itself was turned, not just its size.
    const auto file = clip("tall.mov", {.width = 64, .height = 36, .seconds = 2, .rotation = 90, .quadrants = true});
    auto asset = media::VideoAsset::assetWithPath(file);
    ASSERT_TRUE(asset);
    ASSERT_GT(asset->durationTime().timescale, 0);
    auto still = VideoUtils::thumbnailImageForVideo(asset, 0);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->pixelWidth(), 36);
    EXPECT_EQ(still->pixelHeight(), 64);
    EXPECT_TRUE(near(still->pixel(4, 4), kRed));
    EXPECT_TRUE(near(still->pixel(31, 4), {0, 0, 220, 255}));
    EXPECT_TRUE(near(still->pixel(18, 60), kGreen));
    // The time counts in the asset's own units: half the duration's value is the middle.
    const auto d = asset->durationTime();
    EXPECT_TRUE(VideoUtils::thumbnailImageForVideo(asset, static_cast<double>(d.value) / 2));

    fnd::LogCapture log;
    EXPECT_EQ(VideoUtils::thumbnailImageForVideo(media::VideoAsset::assetWithPath(brokenClip("b.mov")), 0), nullptr);
    int lines = 0;
    // Each message that contains the text adds one, so a repeated log line fails the test as
    // surely as a missing one.
    for (const auto& m : log.messages()) lines += m.find("thumbnailImageGenerationError") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace zarv::test
