/*
 * Exercises square exports and joins on clips generated into the test's own folder, then reads the
 * results back. A test makes its sources with clip(), exports or joins them, and checks the
 * output's header through VideoFile and, where the picture matters, its decoded pixels through
 * frameAt() and at(). The sources are flat colours or coloured quadrants, so a single pixel tells
 * which part of which source is shown at that place and time. Output names have to be fresh for
 * each successful export, because writing onto an existing file is expected to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaFixtures.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "media/VideoDecoder.h"
#include "media/VideoExport.h"
#include "media/VideoFile.h"
#include "ui/Image.h"

namespace zarv::test {
namespace {

using media::VideoExport;
using Pixel = ui::Image::Pixel;

constexpr Pixel kRed{220, 0, 0, 255}, kGreen{0, 200, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kOrange{255, 52, 0, 255};

class VideoExportTest : public ZarvTest {
protected:
    // Reports a missing or unreadable picture with EXPECT, since ASSERT cannot be used in a
    // function that returns a value, and then hands back an empty bitmap.
    static media::Bitmap watermark() {
        auto image = ui::Image::fromFile(std::filesystem::path(ZARV_RESOURCES) / "watermark.png");
        EXPECT_TRUE(image);
        media::Bitmap b;
        if (!image) return b;
        b.width = image->pixelWidth();
        b.height = image->pixelHeight();
        b.rgba = image->rgba();
        return b;
    }
    // The shown picture at a time, as decoded.
    static media::Bitmap frameAt(const std::filesystem::path& file, double seconds) {
        // A new decoder for each call, so a probe never depends on where an earlier one left off.
        media::VideoDecoder decoder;
        EXPECT_TRUE(decoder.open(file));
        auto frame = decoder.frameAt(seconds);
        EXPECT_TRUE(frame);
        return frame ? frame->bitmap : media::Bitmap{};
    }
    static Pixel at(const media::Bitmap& b, int x, int y) {
        // Rows are packed without padding, four bytes a pixel: in a 720 wide frame (100, 600)
        // starts at byte (600 × 720 + 100) × 4 = 1,728,400. The cast makes the whole product
        // size_t. There is no bounds check, so x and y must lie inside the picture.
        const uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    static int frameCount(const std::filesystem::path& file) {
        media::VideoDecoder decoder;
        EXPECT_TRUE(decoder.open(file));
        // Counts by decoding to the end, so the result is the frames that really come out and not
        // a number taken from the header.
        int n = 0;
        while (decoder.nextFrame()) ++n;
        return n;
    }
    std::filesystem::path clip(const std::string& name, const ClipSpec& spec) {
        auto file = tempDir() / name;
        EXPECT_TRUE(writeClip(file, spec)) << name;
        return file;
    }
};

TEST_F(VideoExportTest, ALandscapeClipBecomesItsLeftSquareWithTheMarkSixtyPixelsFromTheRightAndTopEdges) {
    const auto source = clip("wide.mov", {.width = 1280, .height = 720, .seconds = 1.5, .colour = kBlue});
    const auto output = tempDir() / "square.MOV";
    std::string error;
    // The limit of 0 means no limit: the duration checked below is still the full 1.5 seconds.
    ASSERT_TRUE(VideoExport::exportSquare(source, output, watermark(), 0, &error)) << error;

    auto info = media::VideoFile::read(output);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 720);
    EXPECT_EQ(info->height, 720);
    EXPECT_EQ(info->rotation, 0);
    EXPECT_TRUE(info->hasAudio);
    EXPECT_NEAR(info->duration, 1.5, 0.15);

    // 1.5 × (70 × 57) at (555, 60) from the top-left: 105 × 85.5, right edge at 660, bottom at 145.5.
    const auto mark = VideoExport::markFrame(720);
    EXPECT_DOUBLE_EQ(mark.x, 555);
    EXPECT_DOUBLE_EQ(mark.y, 60);
    EXPECT_DOUBLE_EQ(mark.width, 105);
    EXPECT_DOUBLE_EQ(mark.height, 85.5);
    EXPECT_DOUBLE_EQ(720 - (mark.y + mark.height), 574.5);  // its y seen from the lower-left corner

    const auto frame = frameAt(output, 0.5);
    // Has to stop the test on failure: a failed decode gives an empty bitmap, and at() would then
    // read outside its pixels.
    ASSERT_EQ(frame.width, 720);
    struct Probe {
        int x, y;
        Pixel expected;
    };
    // The mark covers x 555 to 660 and y 60 to 145.5. The probes beside an edge stay 3 to 5 pixels
    // clear of it, as lossy compression blurs the edge itself.
    for (const Probe& p : std::vector<Probe>{{558, 102, kWhite},   // just inside each edge of the tag
                                             {657, 102, kWhite},
                                             {607, 63, kWhite},
                                             {607, 142, kWhite},
                                             {570, 102, kOrange},  // its block
                                             {550, 102, kBlue},    // just outside each edge
                                             {665, 102, kBlue},
                                             {607, 55, kBlue},
                                             {607, 150, kBlue},
                                             {100, 600, kBlue}})
        EXPECT_TRUE(near(at(frame, p.x, p.y), p.expected)) << p.x << "," << p.y;

    // The index comes before the media data, so a player can start at once.
    const std::string bytes = fnd::Files::readFile(output).value_or("");
    const auto moov = bytes.find("moov"), mdat = bytes.find("mdat");
    ASSERT_NE(moov, std::string::npos);
    ASSERT_NE(mdat, std::string::npos);
    EXPECT_LT(moov, mdat);
}

TEST_F(VideoExportTest, APortraitClipStoredTurnedKeepsItsUpperSquareUprightAndASilentClipStaysSilent) {
    // Shown 720 × 1280: stored 1280 × 720 and turned by 90 when shown.
    const auto source = clip("tall.mov", {.width = 1280, .height = 720, .seconds = 1, .rotation = 90, .tone = false, .quadrants = true});
    const auto output = tempDir() / "square.MOV";
    std::string error;
    ASSERT_TRUE(VideoExport::exportSquare(source, output, watermark(), 0, &error)) << error;
    auto info = media::VideoFile::read(output);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 720);
    EXPECT_EQ(info->height, 720);
    // The turn has been worked into the pixels; a rotation still named here would make a player
    // turn the picture a second time.
    EXPECT_EQ(info->rotation, 0);
    EXPECT_FALSE(info->hasAudio);
    const auto frame = frameAt(output, 0);
    ASSERT_EQ(frame.width, 720);
    // The top quarter of the shown 1280 rows (320) is red and blue, the rest of the square green.
    EXPECT_TRUE(near(at(frame, 100, 100), kRed));
    // The quadrants' blue has level 220, unlike kBlue. Row 250 also tells the upper square from a
    // centred one, which would start (1280 - 720) / 2 = 280 rows down and show row 530, already
    // green.
    EXPECT_TRUE(near(at(frame, 450, 250), {0, 0, 220, 255}));
    EXPECT_TRUE(near(at(frame, 100, 600), kGreen));
    EXPECT_TRUE(near(at(frame, 700, 700), kGreen));
}

TEST_F(VideoExportTest, ATrimKeepsAtMostTheFirstMaximumSeconds) {
    struct Case {
        double length, max, expected;
    };
    // Shorter than the limit, longer, much shorter, and over it by a fraction; a clip below the
    // limit must keep its own length.
    for (const Case& c : std::vector<Case>{{60, 120, 60}, {200, 120, 120}, {8, 120, 8}, {125.5, 120, 120}}) {
        SCOPED_TRACE(c.length);
        // Tenths of a second keep the names whole and distinct: 125.5 gives "1255", 8 gives "80".
        const std::string name = std::to_string(static_cast<int>(c.length * 10));
        const auto source =
            clip("long" + name + ".mov", {.width = 64, .height = 36, .seconds = c.length, .framesPerSecond = 2, .tone = false});
        const auto output = tempDir() / ("cut" + name + ".MOV");
        std::string error;
        ASSERT_TRUE(VideoExport::exportSquare(source, output, watermark(), c.max, &error)) << error;
        auto info = media::VideoFile::read(output);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, 36);
        // At 2 frames a second one frame lasts 0.5 seconds, so the tolerance allows a cut to be
        // off by one frame.
        EXPECT_NEAR(info->duration, c.expected, 0.6);
    }
    // Sound is cut with the picture.
    const auto loud = clip("loud.mov", {.width = 64, .height = 36, .seconds = 4, .framesPerSecond = 5});
    const auto output = tempDir() / "loudcut.MOV";
    ASSERT_TRUE(VideoExport::exportSquare(loud, output, watermark(), 2));
    auto info = media::VideoFile::read(output);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->hasAudio);
    EXPECT_NEAR(info->duration, 2, 0.3);
}

TEST_F(VideoExportTest, AJoinPlaysItsInputsInOrderWithSilenceForAnInputWithoutSound) {
    const auto red = clip("1.mov", {.seconds = 1, .colour = kRed});
    // The silent input lies between two with sound, so the joined sound has to bridge a gap and
    // not just end early.
    const auto green = clip("2.mov", {.seconds = 1, .tone = false, .colour = kGreen});
    const auto blue = clip("3.mov", {.seconds = 1, .colour = kBlue});
    const auto output = tempDir() / "joined.MOV";
    std::string error;
    ASSERT_TRUE(VideoExport::join({red, green, blue}, output, &error)) << error;
    auto info = media::VideoFile::read(output);
    ASSERT_TRUE(info);
    EXPECT_NEAR(info->duration, 3, 0.2);
    EXPECT_TRUE(info->hasAudio);
    // Three inputs of ten frames each: a frame lost or doubled at a seam would show here even
    // where the duration stays within its tolerance.
    EXPECT_EQ(frameCount(output), 30);
    EXPECT_TRUE(near(at(frameAt(output, 0.5), 32, 32), kRed));
    EXPECT_TRUE(near(at(frameAt(output, 1.5), 32, 32), kGreen));
    EXPECT_TRUE(near(at(frameAt(output, 2.5), 32, 32), kBlue));
    // The inputs are the caller's to delete.
    EXPECT_TRUE(std::filesystem::exists(red));
}

TEST_F(VideoExportTest, AFailedExportLeavesNothingAndAnExistingOutputIsNeverOverwritten) {
    const auto good = clip("good.mov", {.seconds = 0.5});
    const auto broken = tempDir() / "broken.mov";
    // The file exists and can be read, so it is its content that makes the export fail.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(broken, "not a movie at all"));
    const auto taken = tempDir() / "taken.MOV";
    ASSERT_TRUE(fnd::Files::writeFileAtomically(taken, "earlier"));
    const auto mark = watermark();

    std::string error;
    EXPECT_FALSE(VideoExport::exportSquare(broken, tempDir() / "a.MOV", mark, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(VideoExport::exportSquare(good, taken, mark, 0));
    // The old content must survive as well: a refusal that came after opening the file for writing
    // would have emptied it.
    EXPECT_EQ(fnd::Files::readFile(taken).value_or(""), "earlier");
    // The readable input comes first, so the join meets the broken one with a usable input already
    // in hand.
    EXPECT_FALSE(VideoExport::join({good, broken}, tempDir() / "b.MOV"));
    EXPECT_FALSE(VideoExport::join({}, tempDir() / "c.MOV"));
    // Neither the outputs nor their temporary files are left.
    for (const char* name : {"a.MOV", "a.partial.MOV", "b.MOV", "b.partial.MOV", "c.MOV", "c.partial.MOV", "taken.partial.MOV"})
        EXPECT_FALSE(std::filesystem::exists(tempDir() / name)) << name;
}

}  // namespace
}  // namespace zarv::test
