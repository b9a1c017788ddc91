// Clips stored turned (written at build time by tools/make-test-clips) are shown upright by both
// players, by the stills covers are made of, and in the square export.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MediaFixtures.h"
#include "ZarvTest.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "media/MoviePlayer.h"
#include "media/VideoAsset.h"
#include "media/VideoExport.h"
#include "media/VideoFile.h"
#include "ui/Image.h"

namespace {

using zarv::test::near;

// Each clip shows 96 × 64 pixels: the top quarter red on the left and blue on the right, the rest
// green.
const ui::Image::Pixel kRed{220, 0, 0, 255}, kBlue{0, 0, 220, 255}, kGreen{0, 200, 0, 255};

class TurnedClipsTest : public zarv::test::ZarvTest {
protected:
    static std::filesystem::path clip(const std::string& name) { return std::filesystem::path(ZARV_TEST_CLIPS) / name; }
    // The picture as shown: top left red, top right blue, below green, at the points given.
    static void expectUpright(const ui::Image& image, int width, int height, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(image.pixelWidth(), width);
        ASSERT_EQ(image.pixelHeight(), height);
        EXPECT_TRUE(near(image.pixel(4, 3), kRed));
        EXPECT_TRUE(near(image.pixel(4, height - 4), kGreen));
        EXPECT_TRUE(near(image.pixel(width - 4, height - 4), kGreen));
    }
};

TEST_F(TurnedClipsTest, EveryQuarterTurnIsShownUpright) {
    struct Case {
        const char* name;
        int rotation;
    } cases[] = {{"turned-0.mov", 0},     {"turned-90.mov", 90}, {"turned-180.mov", 180},
                 {"turned-270.mov", 270}, {"turned-90-tag.mkv", 90}};
    auto markImage = ui::Image::fromFile(std::filesystem::path(ZARV_RESOURCES) / "watermark.png");
    ASSERT_TRUE(markImage);
    const media::Bitmap mark{markImage->pixelWidth(), markImage->pixelHeight(), markImage->rgba()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = clip(c.name);
        auto info = media::VideoFile::read(file);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->rotation, c.rotation);

        // The video player.
        auto item = media::AVPlayerItem::playerItemWithURL("file://" + file.string());
        auto player = media::AVPlayer::playerWithPlayerItem(item);
        runUntil([&] { return player->copyCurrentFrame() != nullptr; });
        expectUpright(*player->copyCurrentFrame(), 96, 64, "video player");
        EXPECT_TRUE(near(player->copyCurrentFrame()->pixel(92, 3), kBlue));

        // The embedded movie player.
        auto movie = media::MoviePlayer::create();
        movie->setContentURL(file.string());
        movie->play();
        runUntil([&] { return movie->currentFrame() != nullptr; });
        expectUpright(*movie->currentFrame(), 96, 64, "movie player");
        movie->stop();

        // The still a cover is made of.
        auto asset = media::VideoAsset::assetWithPath(file);
        ASSERT_TRUE(asset);
        auto still = asset->copyUprightImageAtTime(0.5);
        ASSERT_TRUE(still);
        expectUpright(*still, 96, 64, "cover still");

        // The square export: the upright picture's top-left square of the stored height.
        const auto square = tempDir() / (std::string(c.name) + ".square.mov");
        std::string error;
        ASSERT_TRUE(media::VideoExport::exportSquare(file, square, mark, 0, &error)) << error;
        auto exported = media::VideoAsset::assetWithPath(square);
        ASSERT_TRUE(exported);
        auto first = exported->copyImageAtTime(0.2);
        ASSERT_TRUE(first);
        const int side = c.rotation % 180 ? 96 : 64;
        EXPECT_EQ(first->pixelWidth(), side);
        EXPECT_TRUE(near(first->pixel(4, 3), kRed));
        EXPECT_TRUE(near(first->pixel(4, 40), kGreen));
    }
}

}  // namespace
