/*
 * Checks the full-screen picture page: a two-second hold saves a badged copy to the app's album, a
 * pinch zooms, the selection button reports to a block, and pictures load from several kinds of
 * source. A test configures the page in a setup function that runs before it is shown, and the
 * fixture then runs pending work until idle. Saved pictures are read back from the photo library,
 * through the album titled with the bundle's name, rather than taken from the page.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhotoPageTest.h"
#include "Core/RemoteLoading.h"
#include "Widgets/PhotoOneShowViewController.h"
#include "foundation/Bundle.h"
#include "services/AssetsLibrary.h"
#include "ui/StatusBarNotice.h"

namespace zarv::test {
namespace {

using svc::PhotoLibrary;

class PhotoOneShowViewControllerTest : public PhotoPageTest {
protected:
    std::shared_ptr<PhotoOneShowViewController> open(const std::function<void(PhotoOneShowViewController&)>& setup) {
        auto page = std::make_shared<PhotoOneShowViewController>();
        setup(*page);
        nav = showInNavigation(page, true);
        runUntilIdle();
        return page;
    }
    // The pictures in the app's album, newest first.
    std::vector<ui::ImagePtr> savedPictures() {
        std::vector<ui::ImagePtr> out;
        for (const auto& c : PhotoLibrary::fetchAssetCollections(PhotoLibrary::kTypeAlbum, PhotoLibrary::kSubtypeUserLibrary)) {
            if (c->localizedTitle != fnd::Bundle::main().bundleName()) continue;
            for (const auto& a : PhotoLibrary::fetchAssets(*c, true))
                PhotoLibrary::requestImageData(a, [&](std::optional<std::string> bytes) {
                    if (bytes) out.push_back(ui::Image::decode(*bytes));
                });
        }
        // The requests write into out by reference, so pending ones have to finish before the
        // function returns.
        runUntilIdle();
        return out;
    }
    void TearDown() override {
        nav.reset();
        PhotoPageTest::TearDown();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PhotoOneShowViewControllerTest, HoldingTwoSecondsSavesThePictureBadgedOnlyOnceAtATime) {
    // savedPictures finds the album by this name, so an empty one could match the wrong album.
    ASSERT_FALSE(fnd::Bundle::main().bundleName().empty());
    // 50 × 40 points at scale 2: saved at three times its points, 150 × 120.
    auto page = open([](PhotoOneShowViewController& p) { p.setImage(ui::Image::solid(ui::Color::red(), {50, 40}, 2)); });
    auto picture = findById<ui::ImageView>(page->view(), "photo.large");
    // 1.9 seconds stays just under the two the press needs, so nothing is saved and no notice
    // appears.
    EXPECT_FALSE(longPress(picture, 1.9));
    runUntilIdle();
    EXPECT_TRUE(savedPictures().empty());
    EXPECT_FALSE(ui::StatusBarNotice::current());

    ASSERT_TRUE(longPress(picture, 2.0));
    // Until the album answers: no notice yet, and the picture takes no second press.
    EXPECT_FALSE(ui::StatusBarNotice::current());
    // The save is still pending, as the loop has not run since the press. Blocking touches
    // meanwhile keeps a second hold from saving the picture twice.
    EXPECT_FALSE(picture->isUserInteractionEnabled());
    EXPECT_FALSE(longPress(picture, 2.5));
    runUntilIdle();
    auto notice = ui::StatusBarNotice::current();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), "图片已保存至相册");
    EXPECT_EQ(notice->style(), ui::StatusBarNotice::Style::Success);
    EXPECT_TRUE(picture->isUserInteractionEnabled());

    auto saved = savedPictures();
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(saved[0]->pixelWidth(), 150);
    ASSERT_EQ(saved[0]->pixelHeight(), 120);
    // share.png 40 × 40 at 10 from the bottom-right corner: (100, 70) to (140, 110); red elsewhere.
    const ui::Image::Pixel red{255, 0, 0, 255};
    // Four samples lie 5 pixels outside the badge, one on each side, and two near the top corners,
    // so a badge that is shifted or too large shows up.
    for (auto [x, y] : {std::pair{95, 90}, {145, 90}, {120, 65}, {120, 115}, {5, 5}, {145, 5}})
        EXPECT_TRUE(near(saved[0]->pixel(x, y), red)) << x << "," << y;
    auto badge = ui::Image::named("share.png")->scaledTo({40, 40}, 1);
    int differing = 0, matching = 0;
    // A grid of 10 × 10 samples, 4 pixels apart, starting 2 inside the badge's corner: saved pixel
    // (102, 72) is badge pixel (2, 2).
    for (int y = 72; y < 110; y += 4)
        for (int x = 102; x < 140; x += 4) {
            differing += !near(saved[0]->pixel(x, y), red);
            const auto b = badge->pixel(x - 100, y - 70);
            // See-through badge pixels mix with the red below and cannot be compared directly, so
            // opaque ones alone are counted, with a wide tolerance of 60.
            if (b.a == 255) matching += near(saved[0]->pixel(x, y), b, 60);
        }
    EXPECT_GT(differing, 20);
    EXPECT_GT(matching, 20);

    // A failing album says so, and the picture takes touches again.
    ui::StatusBarNotice::dismissCurrent();
    // The success notice has been dismissed first, so the one found below has to come from the
    // failed save.
    PhotoLibrary::setChangeFailure("磁盘已满");
    ASSERT_TRUE(longPress(picture, 2.0));
    runUntilIdle();
    ASSERT_TRUE(ui::StatusBarNotice::current());
    EXPECT_EQ(ui::StatusBarNotice::current()->text(), "图片保存失败");
    EXPECT_TRUE(picture->isUserInteractionEnabled());
    advance(2s);
}

TEST_F(PhotoOneShowViewControllerTest, PinchingZoomsInWithoutLimitAndSnapsBackToTheScreen) {
    auto page = open([](PhotoOneShowViewController& p) { p.setImage(ui::Image::solid(ui::Color::black(), {300, 200})); });
    auto picture = findById<ui::ImageView>(page->view(), "photo.large");
    auto scroll = findById<ui::ScrollView>(page->view(), "page.scroller");
    // The view fills the 375 × 667 screen although the picture is 300 × 200, so a pinch scales the
    // screen-sized frame and not the picture's own size.
    EXPECT_EQ(picture->frame(), (ui::Rect{0, 0, 375, 667}));
    // Fingers on the middle of the screen, where the picture is.
    ASSERT_TRUE(pinch(scroll, 2.0, 1));
    EXPECT_EQ(picture->frame(), (ui::Rect{0, 0, 750, 1334}));
    EXPECT_EQ(scroll->contentSize(), (ui::Size{750, 1334}));
    // The point half a screen's width from the top left stays put (both ways).
    EXPECT_EQ(scroll->contentOffset(), (ui::Point{93.75, 93.75}));
    ASSERT_TRUE(pinch(scroll, 4.0));
    // Factors multiply the current size: 750 × 4 = 3000.
    EXPECT_NEAR(picture->frame().width(), 3000, 1e-6);

    // Zooming out far: below the screen's width it comes back to the screen, at the left edge.
    ASSERT_TRUE(pinch(scroll, 0.05, 8));
    // 3000 × 0.05 = 150 is under the screen's 375, so the frame and the content size both return
    // to the screen's.
    EXPECT_EQ(picture->frame().x(), 0);
    EXPECT_EQ(picture->frame().size, (ui::Size{375, 667}));
    EXPECT_EQ(scroll->contentSize(), (ui::Size{375, 667}));
}

TEST_F(PhotoOneShowViewControllerTest, SelectPopsFirstThenReportsTheOppositeState) {
    // Orientation 3 means the pixels are stored upside down, so the Up orientation checked below
    // shows that the picture was turned before it was displayed.
    auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(80, 48, 3)));
    std::vector<std::pair<bool, std::string>> reports;
    bool poppedFirst = false;
    auto page = open([&](PhotoOneShowViewController& p) {
        p.setImageMessage(asset);
        p.setIsSelect(true);
        p.setPhotoSelectRightBtn([&](bool state, const PHAsset& a) {
            // Evaluated at the moment of the report: one controller left means the page was
            // already off the stack. nav is read through the fixture, as it is not yet set for
            // this page when the block is made.
            poppedFirst = nav->viewControllers().size() == 1;
            reports.emplace_back(state, a ? a->localIdentifier : "");
        });
    });
    // The placeholder first, then the full picture, upright.
    const auto shownPicture = findById<ui::ImageView>(page->view(), "photo.large")->image();
    ASSERT_TRUE(shownPicture);
    EXPECT_EQ(shownPicture->pixelWidth(), 80);
    EXPECT_EQ(shownPicture->orientation(), ui::ImageOrientation::Up);
    auto mark = findById<ui::Button>(page->view(), "photo.pickToggle");
    EXPECT_EQ(mark->frame(), (ui::Rect{330, 25, 35, 35}));
    EXPECT_EQ(findById<ui::Button>(page->view(), "photo.back")->frame(), (ui::Rect{10, 22, 40, 40}));
    ASSERT_TRUE(tap(mark));
    finishAnimations();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(poppedFirst);
    // The page was opened as selected, so it reports the state to change to, false; keeping that
    // state is left to the block.
    EXPECT_FALSE(reports[0].first);
    EXPECT_EQ(reports[0].second, asset->localIdentifier);
    EXPECT_TRUE(page->isSelect());  // the viewer never changes its own state
}

TEST_F(PhotoOneShowViewControllerTest, EachKindOfPictureLoadsBehindThePlaceholder) {
    RemoteLoading::install();  // web pictures over HTTP, as the app loads them
    auto asset = PhotokitController::getAssetFromlocalIdentifier(addPhoto(jpegPhoto(64, 48, 0)));
    // Compared by pointer further down, which relies on the same name giving the same picture
    // object.
    const auto placeholder = ui::Image::named("默认图500.png");
    struct Case {
        const char* name;
        std::function<void(PhotoOneShowViewController&)> setup;
        int width;  // of the picture shown at the end (1: any other than the placeholder); 0: the placeholder stays; -1: none
    };
    // setImageMessage takes an address as text or an asset. An id that the library does not have
    // leaves the placeholder standing, while an empty asset shows no picture at all, not even the
    // placeholder.
    const std::vector<Case> cases = {
        {"asset address", [&](PhotoOneShowViewController& p) { p.setImageMessage(svc::AssetsLibrary::assetURL(*asset)); }, 64},
        {"gone asset address",
         [](PhotoOneShowViewController& p) { p.setImageMessage("assets-library://asset/asset.JPG?id=GONE&ext=JPG"); }, 0},
        {"web address", [&](PhotoOneShowViewController& p) { p.setImageMessage(server.urlFor("pic/goods/g1.png")); }, 1},
        {"nothing", [](PhotoOneShowViewController& p) { p.setImageMessage(PHAsset()); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = open([&](PhotoOneShowViewController& p) {
            p.setOnlyShow(true);
            c.setup(p);
        });
        auto picture = findById<ui::ImageView>(page->view(), "photo.large");
        // The web picture comes over HTTP, so its arrival is waited for; where no new picture is
        // expected, the condition holds at once.
        runUntil([&] { return c.width <= 0 || picture->image() != placeholder; });
        if (c.width > 0) {
            ASSERT_TRUE(picture->image());
            if (c.width > 1) {
                EXPECT_EQ(picture->image()->pixelWidth(), c.width);
            }
        } else if (c.width == 0) {
            runUntilIdle();
            EXPECT_EQ(picture->image(), placeholder);
        } else {
            EXPECT_FALSE(picture->image());
            // Whether the press is recognised is left open; it just must not lead to a notice, as
            // there is no picture to save.
            EXPECT_FALSE(longPress(picture) && ui::StatusBarNotice::current());
        }
        // Only the back button.
        EXPECT_FALSE(findById<ui::Button>(page->view(), "photo.pickToggle"));
        auto buttons = findAll<ui::Button>(page->view());
        // The view search may also return hidden buttons, so those a person cannot see are taken
        // out before counting.
        std::erase_if(buttons, [](const auto& b) { return !isVisible(*b); });
        ASSERT_EQ(buttons.size(), 1u);
        ASSERT_TRUE(tap(buttons.front()));
        finishAnimations();
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        page.reset();
        nav.reset();
        // Work still pending from this case is finished here, so it does not run into the next
        // one.
        runUntilIdle();
    }
    // Neither viewing the pictures nor the press on the empty page may have put anything into the
    // app's album.
    EXPECT_TRUE(savedPictures().empty());
}

}  // namespace
}  // namespace zarv::test
