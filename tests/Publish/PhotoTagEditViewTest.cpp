#include <gtest/gtest.h>

#include <memory>

#include "AppTest.h"
#include "Publish/PhotoTagEditView.h"
#include "UIDriver.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

// A tag on a plain photo area of 375 × 300 on screen.
class PhotoTagEditViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        page = std::make_shared<ui::ViewController>();
        nav = showInNavigation(page);
        area = std::make_shared<ui::View>(ui::Rect{0, 100, 375, 300});
        page->view()->addSubview(area);
    }
    void TearDown() override {
        area.reset();
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<PhotoTagEditView> place(ui::Point p, int side, const std::string& title = "手冲咖啡") {
        auto tag = PhotoTagEditView::initTitle(title, p, side);
        area->addSubview(tag);
        return tag;
    }
    // The point's centre in the area.
    static ui::Point pointInArea(const PhotoTagEditView& tag) {
        const auto v1 = findById<ui::View>(std::const_pointer_cast<ui::View>(tag.shared_from_this()), "photoTag.ring1");
        return {tag.frame().x() + v1->center().x, tag.frame().y() + v1->center().y};
    }

    std::shared_ptr<ui::ViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::View> area;
};

TEST_F(PhotoTagEditViewTest, FramePutsThePointOnItsSpotOnEitherSide) {
    // "手冲咖啡" at the point (100, 200): the tag on the right of the point (side 1) or on its left.
    struct Case {
        int side;
        ui::Rect frame;
        double c;  // the point's x in the tag
    };
    const Case cases[] = {{1, {80, 180, 98, 59.068359375}, 20}, {0, {22, 180, 98, 59.068359375}, 78}};
    for (const auto& k : cases) {
        const int side = k.side;
        const double c = k.c;
        SCOPED_TRACE(side);
        auto tag = place({100, 200}, side);
        EXPECT_EQ(tag->frame(), k.frame);
        EXPECT_EQ(tag->pointIsLeft(), side == 1);
        // The rings and the flip button sit on the point; the bubble on the far side of the rings.
        for (const char* ring : {"photoTag.ring1", "photoTag.ring2", "photoTag.ring3", "photoTag.ring4"}) EXPECT_EQ(findById<ui::View>(tag, ring)->center(), (ui::Point{c, 20})) << ring;
        auto flip = findById<ui::Button>(tag, "photoTag.flip");
        EXPECT_DOUBLE_EQ(flip->center().x, c);
        EXPECT_DOUBLE_EQ(flip->frame().y(), k.frame.height() - 25);
        const ui::Rect bubble = findById<ui::View>(tag, "photoTag.bubble")->frame();
        if (side == 1) EXPECT_DOUBLE_EQ(bubble.x(), 37);
        else EXPECT_LE(bubble.maxX(), c - 12);
        // The point is on (100, 200) up to the whole-point cut of the frame's x.
        const ui::Point p = pointInArea(*tag);
        EXPECT_NEAR(p.x, 100, 1);
        EXPECT_DOUBLE_EQ(p.y, 200);
        const ui::Point percent = tag->getSelfFromSupViewLocation();
        EXPECT_DOUBLE_EQ(percent.x, p.x / 375 * 100);
        EXPECT_DOUBLE_EQ(percent.y, 200.0 / 300 * 100);
        tag->removeFromSuperview();
    }
}

TEST_F(PhotoTagEditViewTest, FlippingTwiceReturnsTheTagWithTheBubbleCloserToThePoint) {
    auto tag = place({100, 200}, 1);
    const ui::Rect before = tag->frame();
    const ui::Point point = pointInArea(*tag);
    auto flip = findById<ui::Button>(tag, "photoTag.flip");
    auto bubble = findById<ui::View>(tag, "photoTag.bubble");
    auto bubblePicture = findById<ui::ImageView>(tag, "photoTag.bubbleImage");
    ASSERT_TRUE(tap(flip));
    advance(500ms);
    EXPECT_FALSE(tag->pointIsLeft());
    EXPECT_EQ(tag->showPoint(), (ui::Point{100, 200}));
    EXPECT_NEAR(pointInArea(*tag).x, 100, 1);  // only the label changed side
    EXPECT_LT(bubble->frame().maxX(), findById<ui::View>(tag, "photoTag.ring1")->center().x);
    EXPECT_DOUBLE_EQ(bubble->alpha(), 1);
    EXPECT_DOUBLE_EQ(bubblePicture->transform().scaleX, 1);  // pointing right now
    ASSERT_TRUE(tap(flip));
    advance(500ms);
    EXPECT_TRUE(tag->pointIsLeft());
    EXPECT_EQ(tag->frame(), before);
    EXPECT_EQ(pointInArea(*tag), point);
    EXPECT_DOUBLE_EQ(bubble->frame().x(), 30);
    EXPECT_DOUBLE_EQ(bubblePicture->transform().scaleX, -1);
    EXPECT_DOUBLE_EQ(findViewByText(tag, "手冲咖啡")->frame().x(), 10);
}

TEST_F(PhotoTagEditViewTest, DragStopsAtTheAreasEdgeAndResumesInside) {
    auto tag = place({100, 100}, 1);
    std::shared_ptr<ui::LongPressGestureRecognizer> press;
    for (const auto& g : tag->gestureRecognizers())
        if (auto p = std::dynamic_pointer_cast<ui::LongPressGestureRecognizer>(g)) press = p;
    ASSERT_TRUE(press);
    EXPECT_DOUBLE_EQ(press->minimumPressDuration(), 0.2);
    // In the tag's coordinates: to (150, 120) of the area, then below its bottom, then back in.
    auto inTag = [&](ui::Point areaPoint) { return tag->convertPointFrom(areaPoint, area.get()); };
    const ui::Point start = inTag({100, 100});
    ASSERT_TRUE(press->simulateLongPressDrag(start, {inTag({150, 120}), inTag({150, 290}), inTag({200, 150})}));
    EXPECT_EQ(tag->showPoint(), (ui::Point{200, 150}));
    EXPECT_EQ(tag->frame().origin, (ui::Point{180, 130}));

    // A drag whose every step leaves the area leaves the tag where it was.
    const ui::Rect kept = tag->frame();
    ASSERT_TRUE(press->simulateLongPressDrag(inTag({200, 150}), {inTag({360, 150}), inTag({10, 150})}));
    EXPECT_EQ(tag->frame(), kept);
    EXPECT_EQ(tag->showPoint(), (ui::Point{200, 150}));

    // Through the driver: a long press moved down by 60 points.
    ASSERT_TRUE(longPressDrag(tag, {0, 60}));
    EXPECT_GT(tag->frame().y(), kept.y());
    EXPECT_TRUE(area->bounds().contains(tag->frame().origin));
}

TEST_F(PhotoTagEditViewTest, ALongerTitleSetLaterKeepsTheFirstSize) {
    auto tag = place({100, 100}, 1, "秋天");
    const ui::Rect frame = tag->frame();
    ASSERT_TRUE(findViewByText(tag, "秋天"));
    const ui::Rect label = findViewByText(tag, "秋天")->frame();
    tag->setTitleStr("山里的小店和很长很长的新名字");
    auto shown = findViewByText(tag, "山里的小店和很长很长的新名字");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->frame(), label);
    EXPECT_EQ(tag->frame(), frame);
}

TEST_F(PhotoTagEditViewTest, FlashRunsOnTheClockAndEndsWhenTheTagIsRemoved) {
    auto tag = place({100, 100}, 1);
    EXPECT_EQ(tag->flashCount(), 1);
    auto inner = findById<ui::View>(tag, "photoTag.ring1"), outer = findById<ui::View>(tag, "photoTag.ring4");  // the point's rings
    EXPECT_DOUBLE_EQ(inner->alpha(), 0);  // first half: faded and shrunk
    EXPECT_DOUBLE_EQ(outer->transform().scaleX, 1.2);
    advance(600ms);
    EXPECT_DOUBLE_EQ(inner->alpha(), 0.3);  // second half: back and grown
    EXPECT_DOUBLE_EQ(inner->transform().scaleX, 1.4);
    EXPECT_DOUBLE_EQ(outer->transform().scaleX, 1);
    advance(600ms);
    EXPECT_EQ(tag->flashCount(), 1);  // resting 0.2 s
    advance(200ms);
    EXPECT_EQ(tag->flashCount(), 2);
    EXPECT_DOUBLE_EQ(inner->alpha(), 0);

    std::weak_ptr<PhotoTagEditView> weak = tag;
    tag->removeFromSuperview();
    EXPECT_TRUE(tag->willDelete());
    advance(5s);
    EXPECT_EQ(tag->flashCount(), 2);  // held by the test, and still no new cycle
    tag.reset();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zarv::test
