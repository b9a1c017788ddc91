#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Publish/CoverProgressBar.h"
#include "Publish/VideoCoverChangeViewController.h"
#include "VideoTestSupport.h"
#include "media/ClipWriter.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

namespace fs = std::filesystem;

// A clip whose frame n is red n × 6 (and blue the rest): the picture tells which frame it is.
// 42 frames at 10 a second: picking frame j (at j / 21 of the clip) is frame 2j, the strip's
// first frame (10 %) frame 4.
class VideoCoverChangeViewControllerTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        clipFile = tempDir() / "counter.mov";
        ASSERT_TRUE(writeCounterClip(clipFile, 64, 64));
    }
    static bool writeCounterClip(const fs::path& file, int width, int height) {
        media::ClipWriter::Options o;
        o.width = width;
        o.height = height;
        o.seconds = 4.2;
        o.tone = false;
        o.source = [](int n, double, media::Bitmap& picture) {
            for (size_t k = 0; k < picture.rgba.size(); k += 4) {
                picture.rgba[k] = static_cast<uint8_t>(n * 6);
                picture.rgba[k + 2] = static_cast<uint8_t>(255 - n * 6);
            }
        };
        return media::ClipWriter::write(file, o);
    }
    void TearDown() override {
        nav.reset();
        ui::Screen::main().setSize({375, 667});
        VideoTest::TearDown();
    }
    // Which frame a picture shows (-1 for none).
    static int frameOf(const ui::ImagePtr& image) {
        if (!image) return -1;
        return (image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2).r + 3) / 6;
    }
    std::shared_ptr<VideoCoverChangeViewController> openPage(const fs::path& file) {
        auto page = VideoCoverChangeViewController::initWithVideoURL(file, [this](ui::ImagePtr image) { returned.push_back(image); });
        nav = showInNavigation(page, true);
        return page;
    }
    // The big picture over the strip: the cover as it stands, and the picker's thumbnail on the strip.
    static ui::ImagePtr coverShown(VideoCoverChangeViewController& page) {
        return findById<ui::ImageView>(page.view(), "video.preview")->image();
    }
    // The strip of frames under the picture: the page's one.
    static std::shared_ptr<CoverProgressBar> strip(VideoCoverChangeViewController& page) {
        const auto strips = findAll<CoverProgressBar>(page.view());
        EXPECT_EQ(strips.size(), 1u);
        return strips.empty() ? nullptr : strips.front();
    }
    static ui::ImagePtr pickerShown(const std::shared_ptr<CoverProgressBar>& bar) {
        return findById<ui::ImageView>(bar, "cover.frame")->image();
    }
    // A finger put down at x and moved to x2 over the strip (strip coordinates).
    static void touchStrip(const std::shared_ptr<CoverProgressBar>& bar, double x, double x2) {
        drag(bar, {25 + x, 10}, {25 + x2, 10});
    }

    fs::path clipFile;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<ui::ImagePtr> returned;
};

TEST_F(VideoCoverChangeViewControllerTest, ThePreviewStartsOnTheTenPercentFrameWhichDoneHandsBackUntouched) {
    auto page = openPage(clipFile);
    runUntilIdle();
    EXPECT_EQ(findById<ui::ImageView>(page->view(), "video.preview")->frame(), (ui::Rect{0, 65, 375, 375}));
    auto bar = strip(*page);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 460, 375, 60}));
    EXPECT_EQ(bar->cellSide(), 32);
    EXPECT_EQ(findById<ui::View>(bar, "cover.selection")->frame(), (ui::Rect{25, 0, 325, 32}));
    EXPECT_EQ(findById<ui::ImageView>(bar, "cover.frame")->frame(), (ui::Rect{0, 0, 32, 32}));
    ASSERT_EQ(bar->imgShowArray().size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(frameOf(bar->imgShowArray()[i]), 4 * (i + 1), 1) << i;
    EXPECT_EQ(frameOf(coverShown(*page)), 4);

    const auto shown = coverShown(*page);
    ASSERT_TRUE(tapText(nav->view(), "完成"));
    finishAnimations();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(frameOf(returned[0]), 4);
    EXPECT_NE(returned[0], shown);  // a copy
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
}

// A clip of 640 × 480: the strip and the picking frames are kept at the size the strip's cells
// show them (covering a cell at the screen's scale), except the 10 % frame, which is the cover the
// page starts on; a picked frame reaches the preview and the caller whole.
TEST_F(VideoCoverChangeViewControllerTest, TheFramesAreKeptAtTheCellsSizeAndTheCoverWhole) {
    const auto large = tempDir() / "large.mov";
    ASSERT_TRUE(writeCounterClip(large, 640, 480));
    auto page = openPage(large);
    auto bar = strip(*page);
    ASSERT_TRUE(bar);
    runUntil([&] { return bar->pickingFramesArrived() == CoverProgressBar::kPickingFrames; });
    ASSERT_EQ(bar->imgShowArray().size(), 10u);
    ASSERT_TRUE(bar->imgShowArray()[0]);
    EXPECT_EQ(bar->imgShowArray()[0]->pixelWidth(), 640);
    EXPECT_EQ(coverShown(*page)->pixelWidth(), 640);
    const double cellPixels = bar->cellSide() * ui::Screen::main().scale();
    auto atCellSize = [&](const ui::ImagePtr& frame) {
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->pixelHeight(), static_cast<int>(cellPixels));
        EXPECT_NEAR(frame->pixelWidth(), cellPixels * 4 / 3, 1);
        EXPECT_EQ(frame->size().height, bar->cellSide());
    };
    for (size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        atCellSize(bar->imgShowArray()[i]);
    }
    for (int j = 0; j < CoverProgressBar::kPickingFrames; ++j) {
        SCOPED_TRACE(j);
        atCellSize(bar->imgSecondArray()[static_cast<size_t>(j)]);
        EXPECT_NEAR(frameOf(bar->imgSecondArray()[static_cast<size_t>(j)]), 2 * j, 1);
    }

    // The picker and the preview show the picked frame whole; a second touch on it gives the same one.
    touchStrip(bar, 0, 325.0 * 15 / 20);
    const auto shown = coverShown(*page);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 640);
    EXPECT_EQ(shown->pixelHeight(), 480);
    EXPECT_NEAR(frameOf(shown), 30, 1);
    EXPECT_EQ(pickerShown(bar), shown);
    touchStrip(bar, 325.0 * 15 / 20 + 1, 325.0 * 15 / 20 + 2);
    EXPECT_EQ(coverShown(*page), shown);
    touchStrip(bar, 325.0 * 15 / 20, 10);
    EXPECT_NEAR(frameOf(coverShown(*page)), 0, 1);
    touchStrip(bar, 10, 325.0 * 15 / 20);
    ASSERT_TRUE(tapText(nav->view(), "完成"));
    finishAnimations();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0]->pixelWidth(), 640);
    EXPECT_NEAR(frameOf(returned[0]), 30, 1);
}

TEST_F(VideoCoverChangeViewControllerTest, TouchesPickOneOfTwentyOneFramesAndThePickerStopsAtTheStripsEnds) {
    auto page = openPage(clipFile);
    auto bar = strip(*page);
    runUntil([&] { return bar->pickingFramesArrived() == CoverProgressBar::kPickingFrames; });
    struct Case {
        double from, to;
        int frame;
        double pickerX;
    };
    const double width = 325, c = 32;
    for (const Case& k : std::vector<Case>{{100, -20, 0, 0},              // at or before the start: frame 0
                                           {100, 0, 0, 0},
                                           {100, width, 40, width - c},   // at or past the end: frame 20 of 21
                                           {100, width + 20, 40, width - c},
                                           {0, width / 2, 20, width / 2 - c / 2}}) {
        SCOPED_TRACE(k.to);
        touchStrip(bar, k.from, k.to);
        EXPECT_NEAR(frameOf(coverShown(*page)), k.frame, 1);
        EXPECT_EQ(coverShown(*page), pickerShown(bar));
        EXPECT_DOUBLE_EQ(findById<ui::ImageView>(bar, "cover.frame")->frame().x(), k.pickerX);
    }
    ASSERT_TRUE(tapText(nav->view(), "完成"));
    finishAnimations();
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_NEAR(frameOf(returned[0]), 20, 1);
}

TEST_F(VideoCoverChangeViewControllerTest, OnANarrowScreenTheMiddleOfTheStripPicksFrameTen) {
    ui::Screen::main().setSize({320, 568});
    auto bar = CoverProgressBar::initWithVideoURL(clipFile, [](ui::ImagePtr) {});
    EXPECT_EQ(findById<ui::View>(bar, "cover.selection")->frame().width(), 270);
    EXPECT_EQ(bar->indexForLocation(135), 10);
    EXPECT_EQ(bar->indexForLocation(134.9), 9);
    EXPECT_EQ(bar->indexForLocation(-5), 0);
    EXPECT_EQ(bar->indexForLocation(270), 20);
    runUntil([&] { return bar->pickingFramesArrived() == CoverProgressBar::kPickingFrames; });
}

TEST_F(VideoCoverChangeViewControllerTest, AFrameNotMadeYetKeepsThePictureAndBackLeavesTheCallersCoverAlone) {
    std::vector<ui::ImagePtr> picked;
    auto bar = CoverProgressBar::initWithVideoURL(clipFile, [&](ui::ImagePtr image) { picked.push_back(image); });
    ASSERT_EQ(picked.size(), 1u);
    const auto first = picked[0];
    // Nothing has reached the main loop yet.
    EXPECT_EQ(bar->pickingFramesArrived(), 0);
    drag(bar, {25 + 200, 10}, {25 + 250, 10});
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(pickerShown(bar), first);
    runUntil([&] { return bar->pickingFramesArrived() == CoverProgressBar::kPickingFrames; });
    drag(bar, {25 + 200, 10}, {25 + 250, 10});
    EXPECT_GT(picked.size(), 1u);
    EXPECT_NE(pickerShown(bar), first);

    // Back: the page goes without a word; the bar is taken apart.
    auto page = openPage(clipFile);
    auto pageBar = strip(*page);
    nav->popViewController(false);
    finishAnimations();
    EXPECT_TRUE(returned.empty());
    EXPECT_EQ(pageBar->superview(), nullptr);
    EXPECT_TRUE(pageBar->subviews().empty());
}

TEST_F(VideoCoverChangeViewControllerTest, AnUnreadableClipGivesNoPictureAndDoneHandsNothingBack) {
    auto page = openPage(brokenClip("broken.mov"));
    runUntilIdle();
    EXPECT_EQ(coverShown(*page), nullptr);
    ASSERT_TRUE(tapText(nav->view(), "完成"));
    finishAnimations();
    EXPECT_TRUE(returned.empty());
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
}

}  // namespace
}  // namespace zarv::test
