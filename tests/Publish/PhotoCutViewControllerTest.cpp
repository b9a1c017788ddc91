/*
 * Checks the crop page on a 375-point screen: how a picture is fitted to the crop window, how
 * turns, pinches and EXIF orientations change what is shown, and which source pixels come out. A
 * test opens a page through the fixture, finds the scroll view and the picture by identifier, acts
 * on them and confirms. The success block stores the source and the cut at the same index of two
 * lists, and the cancel block raises a counter. Tests that open several pages drop the navigation
 * between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PhotoPageTest.h"
#include "Widgets/PhotoCutViewController.h"

namespace zarv::test {
namespace {

// The crop window's height on the 375-point screen.
constexpr double kWindowHeight = 319.9218660593033;

class PhotoCutViewControllerTest : public PhotoPageTest {
protected:
    // The blocks are set before the page is shown and write into the fixture, so the fixture must
    // outlive the page.
    std::shared_ptr<PhotoCutViewController> open(ui::ImagePtr source) {
        auto page = std::make_shared<PhotoCutViewController>();
        page->setSourceImage(std::move(source));
        page->setPhotoCutViewControllerSuccess(
            [this](ui::ImagePtr src, ui::ImagePtr cut) {
                sources.push_back(src);
                cuts.push_back(cut);
            },
            [this] { ++cancels; });
        nav = showInNavigation(page, true);
        return page;
    }
    // A picture whose every pixel tells where it is: red x, green y, blue the high bits of both.
    static ui::ImagePtr positions(int w, int h) {
        // A byte holds a coordinate's low bits and half of blue its high bits, so positions are
        // unique up to 4096 each way. At (3000, 720), 3000 = 11 × 256 + 184 and 720 = 2 × 256 +
        // 208 give red 184, green 208 and blue 11 × 16 + 2 = 178.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(((x >> 8) << 4) | (y >> 8));
                p[3] = 255;
            }
        return std::make_shared<ui::Image>(w, h, std::move(rgba));
    }
    // The crop window (a scroll view over the picture) and the picture in it.
    static std::shared_ptr<ui::ScrollView> scrollOf(PhotoCutViewController& page) {
        return findById<ui::ScrollView>(page.view(), "crop.window");
    }
    static std::shared_ptr<ui::ImageView> pictureOf(PhotoCutViewController& page) {
        return findById<ui::ImageView>(page.view(), "crop.picture");
    }
    // ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a
    // failed tap is recorded without ending the calling test.
    static void back(PhotoCutViewController& page) { ASSERT_TRUE(tap(findById(page.view(), "nav.back"))); }
    static void turn(PhotoCutViewController& page) { ASSERT_TRUE(tap(findById<ui::Button>(page.view(), "crop.rotate"))); }
    void TearDown() override {
        nav.reset();
        sources.clear();
        cuts.clear();
        PhotoPageTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<ui::ImagePtr> sources, cuts;
    int cancels = 0;
};

TEST_F(PhotoCutViewControllerTest, LandscapeFillsTheWindowsHeightAndPortraitTheScreensWidth) {
    const double Hc = kWindowHeight;
    struct Case {
        ui::Size picture;
        ui::Size shown;
        double offsetY;
    };
    // At 375 points wide, 4000 × 3000 would be 281.25 high and leave the window partly empty, so
    // it takes the height instead: 319.92 × 4 / 3 = 426.56 wide. The portrait picture gets 375 ×
    // 500 and starts (500 − 319.92) / 2 = 90.04 points down. The last case sits just past the
    // switch, 0.08 points taller than the window.
    const std::vector<Case> cases = {
        {{4000, 3000}, {Hc * 4 / 3, Hc}, 0},                   // flatter than the window: its height, from the left
        {{3000, 4000}, {375, 500}, (500 - Hc) / 2},           // taller: the screen's width, centred
        {{375, 320}, {375, 320}, (320 - Hc) / 2},             // just taller than the window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.width);
        auto page = open(ui::Image::solid(ui::Color::white(), c.picture));
        EXPECT_EQ(scrollOf(*page)->frame().size, (ui::Size{375, Hc}));
        EXPECT_NEAR(pictureOf(*page)->frame().width(), c.shown.width, 1e-9);
        EXPECT_NEAR(pictureOf(*page)->frame().height(), c.shown.height, 1e-9);
        EXPECT_EQ(scrollOf(*page)->contentOffset().x, 0);
        EXPECT_NEAR(scrollOf(*page)->contentOffset().y, c.offsetY, 1e-9);
        EXPECT_TRUE(isShown(page->view(), "确定"));
        nav.reset();
        page.reset();
    }
}

TEST_F(PhotoCutViewControllerTest, AnUntouchedConfirmCutsTheCentredBandAtFullResolution) {
    auto source = positions(3000, 4000);
    auto page = open(source);
    ASSERT_TRUE(tapText(page->view(), "确定"));
    ASSERT_EQ(cuts.size(), 1u);
    // Pointer equality: the block gets back the very picture that was handed in, not a copy.
    EXPECT_EQ(sources[0], source);
    auto cut = cuts[0];
    ASSERT_EQ(cut->pixelWidth(), 3000);
    ASSERT_EQ(cut->pixelHeight(), 2559);
    EXPECT_EQ(cut->scale(), 1);
    EXPECT_NEAR(static_cast<double>(cut->pixelHeight()) / cut->pixelWidth(), 0.853125, 0.001);
    // The band starts at row 720 of the source: (4000 − 3000 × 0.853125) / 2, on whole pixels.
    for (auto [x, y] : {std::pair{0, 0}, {2999, 0}, {1500, 1279}, {0, 2558}, {2999, 2558}, {777, 1001}})
        EXPECT_EQ(cut->pixel(x, y), source->pixel(x, 720 + y)) << x << "," << y;
    EXPECT_EQ(nav->topViewController(), page);  // the opener pops it
    EXPECT_EQ(cancels, 0);
    back(*page);
    EXPECT_EQ(cancels, 1);
}

TEST_F(PhotoCutViewControllerTest, QuarterTurnsSwapTheShownSizeAndComeBackAfterFour) {
    auto page = open(positions(400, 300));
    const ui::Size start = pictureOf(*page)->frame().size;
    const std::vector<ui::ImageOrientation> expected = {ui::ImageOrientation::Right, ui::ImageOrientation::Down,
                                                        ui::ImageOrientation::Left, ui::ImageOrientation::Up};
    // After an odd number of turns, i = 0 and 2, width and height trade places: 426.56 × 319.92
    // becomes 319.92 × 426.56.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        turn(*page);
        EXPECT_EQ(pictureOf(*page)->image()->orientation(), expected[i]);
        const ui::Size shown = pictureOf(*page)->frame().size;
        EXPECT_EQ(shown, i % 2 == 0 ? (ui::Size{start.height, start.width}) : start);
        EXPECT_EQ(scrollOf(*page)->contentSize(), shown);
    }
    // Turned once, the cut is upright: the picture's bottom-left corner is now the top left.
    turn(*page);
    ASSERT_TRUE(tapText(page->view(), "确定"));
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]->orientation(), ui::ImageOrientation::Up);
    // The shown picture carries its turn as an orientation, so it is made upright before it is
    // compared with the cut. Both corners are source pixel (0, 299): red 0, green 299 − 256 = 43,
    // blue 1.
    EXPECT_EQ(cuts[0]->pixel(0, 0), pictureOf(*page)->image()->upright()->pixel(0, 0));
    EXPECT_EQ(cuts[0]->pixel(0, 0), positions(400, 300)->pixel(0, 299));
    nav.reset();
    page.reset();

    // A mirrored photo turns as it is shown: the quadrants go round clockwise, blue to the top left.
    page = open(ui::Image::decode(jpegPhoto(80, 48, 2)));
    turn(*page);
    // The turn has to be combined with the mirroring, not replace it. Upright, blue is bottom
    // left, red top left and green top right; a clockwise quarter turn moves them to top left, top
    // right and bottom right.
    EXPECT_EQ(pictureOf(*page)->image()->size(), (ui::Size{48, 80}));
    auto shown = pictureOf(*page)->image()->upright();
    EXPECT_TRUE(near(shown->pixel(5, 5), {0, 0, 255, 255}));
    EXPECT_TRUE(near(shown->pixel(42, 5), {255, 0, 0, 255}));
    EXPECT_TRUE(near(shown->pixel(42, 75), {0, 255, 0, 255}));
}

TEST_F(PhotoCutViewControllerTest, ZoomingNeverLeavesThePictureNarrowerThanTheScreen) {
    auto page = open(ui::Image::solid(ui::Color::white(), {3000, 4000}));
    auto scroll = scrollOf(*page);
    auto picture = pictureOf(*page);
    // Pinches multiply the current width: 375 × 4 = 1500, then 1500 × 3 = 4500. The content size
    // has to follow the frame, or the scroll view could not reach the enlarged picture's edges.
    ASSERT_TRUE(pinch(scroll, 4.0));
    EXPECT_NEAR(picture->frame().width(), 1500, 1e-6);
    EXPECT_EQ(scroll->contentSize(), picture->frame().size);
    EXPECT_EQ(picture->frame().origin, (ui::Point{0, 0}));
    ASSERT_TRUE(pinch(scroll, 3.0));
    EXPECT_NEAR(picture->frame().width(), 4500, 1e-6);  // no limit inwards
    // 4500 × 0.01 would be 45 points, under the screen's 375, so the picture comes back to its
    // fitted size.
    ASSERT_TRUE(pinch(scroll, 0.01, 6));
    EXPECT_NEAR(picture->frame().width(), 375, 1e-6);
    EXPECT_NEAR(picture->frame().height(), 500, 1e-6);
    // Now a zoomed-out cut takes the whole width.
    picture->setTransform(ui::AffineTransform::identity());
    // The fitted layout is set by hand, so the result does not rest on where the pinches left the
    // picture. With 375 of 375 points in view, the cut spans 3000 source pixels.
    picture->setFrame({0, 0, 375, 500});
    scroll->setContentOffset({0, 0});
    ASSERT_TRUE(tapText(page->view(), "确定"));
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]->pixelWidth(), 3000);
}

TEST_F(PhotoCutViewControllerTest, EveryExifOrientationCutsUpright) {
    const ui::Image::Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        // 800 × 600 as shown, handed over as decoded (not made upright first).
        auto page = open(ui::Image::decode(jpegPhoto(800, 600, exif)));
        // Orientations 5 to 8 store width and height swapped, yet the size here has to be the
        // upright one, or the window would be laid over the wrong axes.
        ASSERT_EQ(pictureOf(*page)->image()->size(), (ui::Size{800, 600}));
        ASSERT_TRUE(tapText(page->view(), "确定"));
        ASSERT_EQ(cuts.size(), 1u);
        auto cut = cuts[0];
        EXPECT_EQ(cut->pixelHeight(), 600);
        EXPECT_EQ(cut->pixelWidth(), 703);  // the window from the left edge: 600 / 0.853125
        // Colours are compared loosely because JPEG is lossy. x = 680 is inside the 703-pixel cut
        // and right of the photo's middle at 400, so the three samples fall in three quadrants,
        // and a cut left turned or mirrored would show other colours.
        EXPECT_TRUE(near(cut->pixel(20, 20), red));
        EXPECT_TRUE(near(cut->pixel(680, 20), green));
        EXPECT_TRUE(near(cut->pixel(20, 580), blue));
        nav.reset();
        page.reset();
        // The next round expects exactly one cut, at index 0, so the lists start empty again.
        cuts.clear();
        sources.clear();
    }
}

TEST_F(PhotoCutViewControllerTest, AnInPlaceCutBecomesThePicture) {
    auto page = open(positions(3000, 4000));
    page->cut();
    auto shown = pictureOf(*page)->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 3000);
    EXPECT_EQ(shown->pixelHeight(), 2559);
    const double Hc = kWindowHeight;
    // The cut has the window's shape, so it fills the window and leaves nothing to scroll.
    EXPECT_EQ(pictureOf(*page)->frame(), (ui::Rect{0, 0, 375, Hc}));
    EXPECT_EQ(scrollOf(*page)->contentSize(), (ui::Size{375, Hc}));
    // Without a cancel block, back pops the page.
    page->setPhotoCutViewControllerSuccess({}, {});
    back(*page);
    finishAnimations();
    // One controller is left, the one the page was shown over; the stack is read once the pop's
    // animation has ended.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace zarv::test
