/*
 * Builds groups of poster elements from descriptions given in percentages of a placing area and
 * checks where they land, how they turn and scale, and what they draw. Each group is made by
 * variableViewWithMessages, which also adds it to the area. A gesture reaches it as a distance and
 * an angle through didChangeCenterDistance, measured against the group's own centerDistance and
 * rotateViewAngle. The drawing tests then render the group into a larger picture and measure
 * pixels, so layout, transform and output scale are checked together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "AppTest.h"
#include "Publish/PosterElementSpec.h"
#include "Publish/VariableView.h"
#include "render/PictureContext.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
constexpr double kPi = std::numbers::pi;

// Groups in a 320 × 480 placing area.
class VariableViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        area = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
    }
    void TearDown() override {
        // The views are let go first, while what AppTest set up is still in place.
        area.reset();
        AppTest::TearDown();
    }
    // The picture group with a text riding along at (2 %, 50 %).
    std::shared_ptr<VariableView> pictureWithText() {
        fnd::Value specs = Template_02().value();
        // The text is appended after the template's picture, so the tests find the picture at
        // saveMessageArray()[0] and the text at [1].
        specs.append(PosterElementSpec::text(2, 50, 56, 3, false, "照片中留有记忆点滴", ui::Color::black(), 2, 14));
        return VariableView::variableViewWithMessages(RecordList<PosterElementSpec>(specs), area);
    }
    // Width in pixels of the run of the template picture's teal along row y.
    static int tealRun(const ui::Image& image, int y) {
        // Matching pixels are counted over the whole row, gaps included, so the count is a width
        // only where the teal is unbroken.
        int run = 0;
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const auto p = image.pixel(x, y);
            if (p.r < 20 && p.g > 130 && p.g < 170 && p.b > 120 && p.b < 150) ++run;
        }
        return run;
    }

    std::shared_ptr<ui::View> area;
};

TEST_F(VariableViewTest, ElementDescriptionsPlaceTheGroupAndItsElements) {
    auto group = pictureWithText();
    ASSERT_EQ(group->superview(), area);
    ASSERT_EQ(group->saveMessageArray().size(), 2u);
    const ui::Rect picture = group->saveMessageArray()[0].view->frame();
    EXPECT_NEAR(picture.x(), 20, 1e-9);
    EXPECT_NEAR(picture.y(), 20, 1e-9);
    EXPECT_NEAR(picture.width(), 163.2, 1e-4);
    EXPECT_NEAR(picture.height(), 110.4, 1e-4);
    // The group keeps 20 points free around the picture. The picture takes 51 % × 23 % of the
    // area, 163.2 × 110.4, so the group is 40 larger each way. Its corner is the picture's place,
    // (32, 43.2), less 20: (12, 23.2).
    const ui::Rect f = group->frame();
    EXPECT_NEAR(f.x(), 12, 1e-4);
    EXPECT_NEAR(f.y(), 23.2, 1e-4);
    EXPECT_NEAR(f.width(), 203.2, 1e-4);
    EXPECT_NEAR(f.height(), 150.4, 1e-4);
    const ui::Rect text = group->saveMessageArray()[1].view->frame();
    // The text is placed from the area's size plus the same 20, not from the picture: 2 % of 320 +
    // 20 = 26.4 and 50 % of 480 + 20 = 260, below the group's own frame.
    EXPECT_NEAR(text.x(), 26.4, 1e-4);
    EXPECT_NEAR(text.y(), 260, 1e-4);
    EXPECT_EQ(group->textSize(), 14);
    EXPECT_EQ(group->clearView()->frame().origin, (ui::Point{0, 0}));
    EXPECT_NEAR(group->rotateView()->frame().maxX(), f.width(), 1e-9);
    EXPECT_NEAR(group->rotateView()->frame().maxY(), f.height(), 1e-9);
    EXPECT_FALSE(group->isUserInteractionEnabled());
    EXPECT_FLOAT_EQ(group->scaleNumber(), 1);
    // The handle lies down and right of the centre: a direction between 0 and a quarter turn.
    EXPECT_LT(group->rotateViewAngle(), 0);
    EXPECT_GT(group->rotateViewAngle(), -kPi / 2);

    // An element of an unknown type makes nothing.
    auto odd = fnd::Value::array({PosterElementSpec::picture(10, 9, 51, 23, true, "phoster_2.png")});
    odd.at(0).set("type", 3);
    // The group itself is still made; only its list of elements is empty.
    EXPECT_TRUE(VariableView::variableViewWithMessages(RecordList<PosterElementSpec>(odd), area)->saveMessageArray().empty());
}

TEST_F(VariableViewTest, HandleAngleIsTheDirectionLessAQuarterTurn) {
    struct Case {
        ui::Point p;
        double angle;
    };
    // With y pointing down, {10, 6} lies straight below the centre: direction π/2, less π/2, gives
    // 0. For {9, 4} the direction is -3π/4 and the result -5π/4, which is brought back by a full
    // turn to 3π/4.
    const std::vector<Case> cases = {{{11, 5}, -kPi / 2}, {{10, 6}, 0}, {{9, 5}, kPi / 2}, {{9, 4}, 3 * kPi / 4}, {{11, 6}, -kPi / 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(VariableView::handleAngle(c.p, {10, 5}), c.angle, 1e-5);
    }
}

// Two touches' distance, midpoint and sum, as the two-finger gestures use them.
TEST_F(VariableViewTest, PointsGiveTheirDistanceMidpointAndSum) {
    const ui::Point a{10, 40}, b{-20, 0};
    EXPECT_FLOAT_EQ(VariableView::linearDistancePointA(a, b), 50);
    EXPECT_EQ(VariableView::linearCenterPointWithPointA(a, b), (ui::Point{-5, 20}));
    EXPECT_EQ(VariableView::deviationPoint(a, b), (ui::Point{-10, 40}));
}

TEST_F(VariableViewTest, RotationSnapsNearQuarterTurnsAndScaleFollowsTheDistance) {
    auto group = pictureWithText();
    struct Case {
        float difference;
        float angle;
    };
    // 1.55 is 0.021 from π/2 and snaps, and 3.10 snaps to π from 0.042 away. -3.12 stays although
    // it is only 0.022 from -π, as the half turn snaps on the positive side only.
    const std::vector<Case> cases = {{1.55f, static_cast<float>(kPi / 2)}, {0.04f, 0},      {3.10f, static_cast<float>(kPi)},
                                     {-3.12f, -3.12f},                      {-1.60f, static_cast<float>(-kPi / 2)}, {0.3f, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difference);
        // One group serves all cases: angle and scale are set from its starting values, not added
        // to the last result, so the scale stays 1.5.
        group->didChangeCenterDistance(group->centerDistance() * 1.5f, group->rotateViewAngle() + c.difference);
        EXPECT_NEAR(group->rotateAngle(), c.angle, 1e-5);
        EXPECT_FLOAT_EQ(group->scaleNumber(), 1.5f);
        EXPECT_NEAR(group->transform().rotation, c.angle, 1e-5);
        EXPECT_FLOAT_EQ(static_cast<float>(group->transform().scaleX), 1.5f);
    }
}

TEST_F(VariableViewTest, SelectionShowsTheHandlesAtOnceAndHidesThemOverAFade) {
    auto group = pictureWithText();
    group->setIsSelect(true);
    EXPECT_DOUBLE_EQ(group->clearView()->alpha(), 1);
    EXPECT_EQ(group->borderColor(), ui::Color::white(226 / 255.0));
    group->setIsSelect(false);
    EXPECT_FALSE(group->isSelect());
    // isSelect changes at once, but the handles and the border are gone only after the fade has
    // run.
    advance(300ms);
    EXPECT_DOUBLE_EQ(group->clearView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(group->rotateView()->alpha(), 0);
    EXPECT_TRUE(group->borderColor().isClear());
    group->setIsSelect(true);
    EXPECT_DOUBLE_EQ(group->rotateView()->alpha(), 1);
}

TEST_F(VariableViewTest, TheOutputDrawsElementsAtTheOutputsScale) {
    // Twice the area's width: every point is two pixels. A picture 30 % wide, moved to the middle.
    const ui::Size out{640, 960};
    auto drawn = [&](float scale) {
        auto group = VariableView::variableViewWithMessages(
            RecordList<PosterElementSpec>(fnd::Value::array({PosterElementSpec::picture(10, 9, 30, 23, true, "phoster_2.png")})), area);
        group->setCenter({160, 240});
        group->didChangeCenterDistance(group->centerDistance() * scale, group->rotateViewAngle());
        const auto at = group->toSuperAllPicSize(out, group->saveMessageArray()[0].view);
        render::PictureContext context(640, 960);
        group->drawSelfViewContentWithContext(context, out);
        // The area is shared by both runs, so each group is taken out again.
        group->removeFromSuperview();
        auto picture = context.takePicture();
        return std::make_pair(at, tealRun(*picture, static_cast<int>(at.cy)));
    };
    const auto [one, runOne] = drawn(1);
    // 30 % of 320 is 96 points, or 192 pixels at two per point. The margin is equal on all sides,
    // so the picture's centre is the group's: (160, 240) becomes (320, 480).
    EXPECT_NEAR(one.w, 192, 1e-3);
    EXPECT_NEAR(one.cx, 320, 1e-3);
    EXPECT_NEAR(one.cy, 480, 1e-3);
    EXPECT_NEAR(runOne, 192, 2);
    const auto [two, runTwo] = drawn(2);
    EXPECT_NEAR(two.w, 384, 1e-3);
    EXPECT_NEAR(two.cx, 320, 1e-3);  // scaled around the group's centre
    EXPECT_NEAR(runTwo, 2 * runOne, 4);
}

TEST_F(VariableViewTest, TextInTheOutputFollowsTheAreaNotTheScreen) {
    // A text group drawn at twice the area's size, with the screen as wide as the area and wider:
    // its ink spans the same pixels.
    const ui::Size out{640, 960};
    auto inkSpan = [&](double screenWidth) {
        ui::Screen::main().setSize({screenWidth, 667});
        auto group = VariableView::variableViewWithMessages(
            RecordList<PosterElementSpec>(fnd::Value::array({PosterElementSpec::text(10, 40, 80, 8, true, "照片中留有记忆点滴", ui::Color::black(), 0, 14)})), area);
        render::PictureContext context(static_cast<int>(out.width), static_cast<int>(out.height));
        group->drawSelfViewContentWithContext(context, out);
        group->removeFromSuperview();
        auto picture = context.takePicture();
        // These starting values make a picture without ink give -1 - 640 + 1 = -640, which fails
        // the check for more than 200 below.
        int first = picture->pixelWidth(), last = -1;
        for (int y = 0; y < picture->pixelHeight(); ++y)
            for (int x = 0; x < picture->pixelWidth(); ++x)
                if (picture->pixel(x, y).a > 128) first = std::min(first, x), last = std::max(last, x);
        return last - first + 1;
    };
    const int asWide = inkSpan(320);
    const int wider = inkSpan(375);
    ui::Screen::main().setSize({375, 667});
    EXPECT_GT(asWide, 200);
    EXPECT_NEAR(wider, asWide, 2);
}

}  // namespace
}  // namespace zarv::test
