/*
 * Drives the poster maker through touches in a shown window and checks the outcome as view
 * geometry, handle visibility and rendered pixels. A test calls open, which shows the page with a
 * photo; the page's appearance places a first group, and touches in the placing area then select,
 * drag, scale or delete it. Selection is read from the handles on screen and not from a flag in
 * the page. Screen size and scale are global, so they are set before the page is opened and put
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AppTest.h"
#include "MediaFixtures.h"
#include "Publish/PhosterMainViewController.h"
#include "Publish/PosterElementSpec.h"
#include "Publish/VariableView.h"
#include "render/Renderer.h"
#include "UIDriver.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

// The poster maker on a 320 × 568 screen.
class PhosterMainViewControllerTest : public AppTest {
protected:
    // The base fixture goes first, as the window resized here comes from it. Expected frames in
    // these tests are worked out for this size.
    void SetUp() override {
        AppTest::SetUp();
        ui::Screen::main().setSize({320, 568});
        window()->setFrame({0, 0, 320, 568});
    }
    void TearDown() override {
        // The page and its navigation are released before the base fixture tears down. The scale
        // is restored here and not in the test that changes it, so a failed ASSERT cannot leak it
        // into later tests.
        page.reset();
        nav.reset();
        ui::Screen::main().setSize({375, 667});
        ui::Screen::main().setScale(2);
        AppTest::TearDown();
    }
    // Photo and ratio are handed over before the page is shown, because its layout depends on
    // them. A second call in one test replaces the previous page.
    void open(ui::ImagePtr photo, float ratio) {
        page = std::make_shared<PhosterMainViewController>();
        page->setShowImage(std::move(photo));
        page->setPictureRatio(ratio);
        nav = showInNavigation(page, true);
    }
    // A touch in the placing area moving from from to to (steps 0: no move).
    std::shared_ptr<ui::ScrollView> area() { return findById<ui::ScrollView>(page->view(), "poster.stickers"); }
    bool touch(ui::Point from, ui::Point to, int steps = 4) { return drag(area(), from, to, steps); }
    // The groups placed over the photo, oldest first, and the one showing its handles.
    std::vector<std::shared_ptr<VariableView>> groups() {
        // The search result is reversed to get oldest first, so groups()[1] is the group added by
        // the second appearance.
        auto all = findAll<VariableView>(area());
        std::reverse(all.begin(), all.end());
        return all;
    }
    // A group counts as selected when both its delete and scale handles are visible. The oldest
    // match wins, so an old group that wrongly kept its handles would be returned in place of the
    // new one. Null means no selection.
    std::shared_ptr<VariableView> selected() {
        for (const auto& g : groups())
            if (isVisible(*g->clearView()) && isVisible(*g->rotateView())) return g;
        return nullptr;
    }
    std::shared_ptr<ui::ImageView> photoView() { return findById<ui::ImageView>(page->view(), "poster.photo"); }
    bool touch(ui::Point at) { return touch(at, at, 0); }
    // Takes the middle in the view's own bounds and converts it, so the point stays right for a
    // handle inside a scaled group.
    static ui::Point middleOf(const ui::View& v, const ui::View& in) {
        return v.convertPointTo({v.bounds().midX(), v.bounds().midY()}, &in);
    }

    std::shared_ptr<PhosterMainViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PhosterMainViewControllerTest, ThePhotoTakesTheRoomItsRatioAllows) {
    struct Case {
        int width, height;
        float ratio;
        double shownHeight, side;
    };
    // The ratio is height over width. Between the 65-point bar and the 100-point controls, 568
    // leaves 403. Ratio 2 is limited by height: 403 / 2 = 201.5 wide, leaving (320 - 201.5) / 2 =
    // 59.25 on each side. Ratio 0.75 is limited by width: 320 * 0.75 = 240 high and no side gap.
    const std::vector<Case> cases = {{1000, 2000, 2.0f, 403, 59.25}, {400, 300, 0.75f, 240, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        open(quadrantPhoto(c.width, c.height), c.ratio);
        EXPECT_EQ(photoView()->frame(), (ui::Rect{c.side, 65, 320 - 2 * c.side, c.shownHeight}));
        EXPECT_EQ(area()->frame(), photoView()->frame());
        EXPECT_EQ(findById<ui::View>(page->view(), "poster.controls")->frame(), (ui::Rect{0, 468, 320, 100}));
    }
}

TEST_F(PhosterMainViewControllerTest, EveryAppearanceAddsASelectedGroup) {
    open(quadrantPhoto(600, 800), 4.0f / 3);
    ASSERT_EQ(groups().size(), 1u);
    auto first = groups()[0];
    EXPECT_EQ(selected(), first);
    EXPECT_TRUE(isVisible(*first->clearView()));
    EXPECT_EQ(first->saveMessageArray()[0].spec.url(), "phoster_2.png");

    // Covering the page and coming back makes it appear a second time without being rebuilt.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav->popViewController(false);
    finishAnimations();
    ASSERT_EQ(groups().size(), 2u);
    EXPECT_EQ(selected(), groups()[1]);
    EXPECT_FALSE(isVisible(*first->clearView()));  // its handles went

    // The strips: the template strip shows, the sticker tab swaps them.
    EXPECT_TRUE(isVisible(*findById<ui::ScrollView>(page->view(), "poster.templates")));
    ASSERT_TRUE(tapText(page->view(), "贴纸"));
    EXPECT_TRUE(isVisible(*findById<ui::ScrollView>(page->view(), "poster.stickerStrip")));
    EXPECT_FALSE(isVisible(*findById<ui::ScrollView>(page->view(), "poster.templates")));
}

// The strip's thumbnails: each template's picture whole (its own proportions) within 50 points,
// with a pixel for every pixel of the screen, on screens of either scale.
TEST_F(PhosterMainViewControllerTest, TheTemplateThumbnailsAreSharpAndKeepTheirProportions) {
    for (const double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        // Set before opening, so the thumbnails are made for this scale. A 50-point side needs 100
        // pixels at scale 2 and 150 at scale 3.
        ui::Screen::main().setScale(scale);
        open(quadrantPhoto(600, 800), 4.0f / 3);
        auto buttons = findAll<ui::Button>(findById<ui::ScrollView>(page->view(), "poster.templates"));
        ASSERT_EQ(buttons.size(), 2u);
        // Sorted by position, so the names below match the strip from left to right whatever order
        // the search gives.
        std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
        for (const auto& [button, name] : {std::pair{buttons[0], "phoster_2.png"}, std::pair{buttons[1], "phoster_4.png"}}) {
            SCOPED_TRACE(name);
            const auto thumbnail = button->currentImage(), picture = ui::Image::named(name);
            ASSERT_TRUE(thumbnail && picture);
            const ui::Size shown = thumbnail->size(), whole = picture->size();
            // The longer side fills the 50 points. The half-point tolerance leaves room for
            // rounding to whole pixels.
            EXPECT_NEAR(std::max(shown.width, shown.height), 50, 0.5);
            EXPECT_NEAR(shown.width / shown.height, whole.width / whole.height, 0.02);
            EXPECT_NEAR(thumbnail->pixelWidth(), shown.width * scale, 0.5);
            EXPECT_NEAR(thumbnail->pixelHeight(), shown.height * scale, 0.5);
        }
    }
}

TEST_F(PhosterMainViewControllerTest, TheDeleteHandleRemovesTheGroupAndAnEmptySpotSelectsNothing) {
    open(quadrantPhoto(600, 800), 4.0f / 3);
    // This reference keeps the group alive after its removal, so its state can still be examined.
    auto group = selected();
    ASSERT_TRUE(group);
    // The local variable hides the method of the same name, hence the explicit this.
    const auto area = this->area();
    ASSERT_TRUE(touch(middleOf(*group->clearView(), *area)));
    EXPECT_FALSE(group->superview());
    EXPECT_TRUE(group->subviews().empty());
    EXPECT_FALSE(selected());
    EXPECT_TRUE(groups().empty());

    // With a group there again, a touch beside it selects nothing.
    page->addGroup(Template_04());
    ASSERT_TRUE(selected());
    // A point 5 in from the left and 5 up from the bottom, clear of the group. The second touch
    // there checks that nothing changes when nothing is selected.
    ASSERT_TRUE(touch({5, area->bounds().height() - 5}));
    EXPECT_FALSE(selected());
    ASSERT_TRUE(touch({5, area->bounds().height() - 5}));
    EXPECT_FALSE(selected());
}

TEST_F(PhosterMainViewControllerTest, ATouchThatSelectsAGroupDragsItAtOnce) {
    open(quadrantPhoto(600, 800), 4.0f / 3);
    auto group = selected();
    const auto area = this->area();
    // A drag of the selected group.
    const ui::Point c0 = group->center();
    ASSERT_TRUE(touch(c0, {c0.x + 10, c0.y + 10}));
    EXPECT_EQ(group->center(), (ui::Point{c0.x + 10, c0.y + 10}));
    // Deselected by a touch elsewhere, then picked up and moved by one touch.
    ASSERT_TRUE(touch({5, area->bounds().height() - 5}));
    ASSERT_FALSE(selected());
    const ui::Point c1 = group->center();
    // The touch starts 20 left of the centre and travels 30 right and 30 down. The centre must
    // move by that same distance; jumping to the finger would give c1.x + 10 instead of c1.x + 30.
    ASSERT_TRUE(touch({c1.x - 20, c1.y}, {c1.x + 10, c1.y + 30}));
    EXPECT_EQ(selected(), group);
    EXPECT_NEAR(group->center().x, c1.x + 30, 1e-9);
    EXPECT_NEAR(group->center().y, c1.y + 30, 1e-9);
}

TEST_F(PhosterMainViewControllerTest, TheScaleHandleScalesFromTheCentreAndIgnoresTheCentreItself) {
    open(quadrantPhoto(600, 800), 4.0f / 3);
    auto group = selected();
    const auto area = this->area();
    const ui::Point M = group->center();
    const ui::Point handle = middleOf(*group->rotateView(), *area);
    // Twice as far from the centre in the same direction, so the scale must become 2 and the angle
    // stay 0.
    const ui::Point twice{M.x + 2 * (handle.x - M.x), M.y + 2 * (handle.y - M.y)};
    ASSERT_TRUE(touch(handle, twice));
    EXPECT_NEAR(group->scaleNumber(), 2, 1e-4);
    EXPECT_NEAR(group->rotateAngle(), 0, 1e-5);
    EXPECT_FALSE(group->changeSwitch());  // let go
    EXPECT_EQ(group->center(), M);

    // Moving the handle onto the centre: the last step is ignored, the values before it stay.
    const ui::Point grabbed = middleOf(*group->rotateView(), *area);
    // Two steps from scale 2: the first ends halfway to the centre, which gives scale 1, and the
    // second ends on the centre, where distance is zero and there is no direction to measure.
    ASSERT_TRUE(touch(grabbed, M, 2));
    EXPECT_NEAR(group->scaleNumber(), 1, 1e-3);  // halfway
    EXPECT_TRUE(std::isfinite(group->rotateAngle()));
}

// The placing area shows what a save keeps: a group grown past the photo's edges is cut at them
// and leaves the bar above and the controls below as they were.
TEST_F(PhosterMainViewControllerTest, AGroupGrownPastThePhotoStaysInsideIt) {
    open(quadrantPhoto(400, 300), 0.75f);
    auto group = selected();
    const auto area = this->area();
    // Drawn at one pixel per point, so window coordinates can be used directly as pixel positions.
    const auto before = render::Renderer(1).renderWindow(*window());
    const ui::Point M = group->center();
    const ui::Point handle = middleOf(*group->rotateView(), *area);
    ASSERT_TRUE(touch(handle, {M.x + 4 * (handle.x - M.x), M.y + 4 * (handle.y - M.y)}));
    ASSERT_TRUE(touch({5, area->bounds().height() - 5}));  // deselected: no handles
    const ui::Rect grown = group->frame();
    // Without this overlap the pixel comparison below would prove nothing. The frame is in the
    // placing area's coordinates, so a negative y lies above the photo.
    ASSERT_LT(grown.y(), -20) << "the group reaches well above the photo";
    ASSERT_LT(grown.x(), -20) << "and past its left edge";
    const auto after = render::Renderer(1).renderWindow(*window());
    const ui::Rect photo = area->frame();
    int changedInside = 0;
    for (int y = 0; y < after->pixelHeight(); ++y) {
        for (int x = 0; x < after->pixelWidth(); ++x) {
            // Tests the pixel's centre, so edge pixels fall clearly on one side. The photo spans
            // the full width from y 65 to 305, which leaves the rows above and below as the
            // outside.
            const bool inside = photo.contains({x + 0.5, y + 0.5});
            if (inside) changedInside += after->pixel(x, y) != before->pixel(x, y);
            else ASSERT_EQ(after->pixel(x, y), before->pixel(x, y)) << x << "," << y;
        }
    }
    // Makes sure the group really was drawn larger, so equal pixels outside are due to the cut at
    // the edge.
    EXPECT_GT(changedInside, 1000);
}

TEST_F(PhosterMainViewControllerTest, SaveComposesAtThePhotosResolution) {
    open(quadrantPhoto(1000, 2000), 2.0f);
    auto group = selected();
    const auto area = this->area();
    // Measured before saving, because the save empties the placing area.
    const ui::Point inside = middleOf(*group->saveMessageArray()[0].view, *area);
    // Pixels of the photo per point on screen: 1000 / 201.5, about 4.96.
    const double k = 1000 / area->bounds().width();
    const auto photo = photoView()->image();
    ASSERT_TRUE(tapText(page->view(), "保存"));
    // The photo shown is now the poster.
    auto poster = photoView()->image();
    ASSERT_TRUE(poster);
    EXPECT_NE(poster, photo);
    // The poster has the photo's own pixel size and not that of the 201.5 by 403 point view.
    EXPECT_EQ(poster->pixelWidth(), 1000);
    EXPECT_EQ(poster->pixelHeight(), 2000);
    EXPECT_TRUE(area->subviews().empty());
    EXPECT_FALSE(selected());
    // The template picture where the group was; the photo elsewhere.
    const auto p = poster->pixel(static_cast<int>(inside.x * k), static_cast<int>(inside.y * k));
    EXPECT_EQ(p, (ui::Image::Pixel{0, 150, 136, 255}));
    // Two spots away from the group, near the bottom right corner and on the left edge. Exact
    // equality shows that the photo's pixels there pass through the save unchanged.
    EXPECT_EQ(poster->pixel(990, 1990), photo->pixel(990, 1990));
    EXPECT_EQ(poster->pixel(10, 1000), photo->pixel(10, 1000));
}

}  // namespace
}  // namespace zarv::test
