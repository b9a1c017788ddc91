/*
 * Checks a count badge: where it is placed, the text and pill size for a count, the dot it can
 * show at zero, and its repeating pulse. Changes of shape are animated, so the tests advance 200
 * ms before reading settled values, and read earlier only to see the animation under way or to
 * show that none runs. The pulse comes from a timer and is checked by moving the clock second by
 * second.
 */
#include <gtest/gtest.h>

#include "Core/QAVReadHintView.h"
#include "ZarvTest.h"
#include "ui/Animation.h"
#include "ui/RecordingPainter.h"
#include "ui/TextMeasurer.h"

namespace zarv {
namespace {

using test::ZarvTest;
using namespace std::chrono_literals;

class ReadHintViewTest : public ZarvTest {
protected:
    std::shared_ptr<QAVReadHintView> badge = QAVReadHintView::readHintViewWithCenterPoint({100, 32});
    ui::Size bgSize() const { return badge->backgroundView()->frame().size; }
};

TEST_F(ReadHintViewTest, BuildsHiddenAtItsPoint) {
    // Neither point is used as it stands: the frame's centre is (95, 30) for the given (100, 32),
    // and a top left of (5, 6) moves down by 3.
    EXPECT_EQ(badge->frame(), ui::Rect(90, 25, 10, 10));
    EXPECT_EQ(QAVReadHintView::readHintViewWithTopLeftPoint({5, 6})->frame(), ui::Rect(5, 9, 10, 10));
    EXPECT_TRUE(badge->backgroundView()->isHidden());
    EXPECT_TRUE(badge->numberLab()->isHidden());
    EXPECT_DOUBLE_EQ(badge->backgroundView()->cornerRadius(), 5);
    EXPECT_EQ(badge->backgroundView()->backgroundColor(), ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
}

TEST_F(ReadHintViewTest, LargeCountsShowNinetyNinePlusInTheWidePill) {
    badge->setNumberInt(150);
    // The setter caps the stored number as well as the text, so the real count of 150 cannot be
    // read back from the badge.
    EXPECT_EQ(badge->numberInt(), 99);
    EXPECT_EQ(badge->numberLab()->text(), "99+");
    advance(200ms);
    EXPECT_EQ(bgSize(), (ui::Size{21, 13}));
    // The label is centred in the pill's height, (13 - 10) / 2 = 1.5, and the radius of 6.5 is
    // half that height, which makes the ends round.
    EXPECT_EQ(badge->numberLab()->frame(), ui::Rect(0, 1.5, 21, 10));
    EXPECT_DOUBLE_EQ(badge->backgroundView()->cornerRadius(), 6.5);
    EXPECT_FALSE(badge->numberLab()->isHidden());
}

TEST_F(ReadHintViewTest, TheNumberIsDrawnInsideItsPill) {
    for (int64_t count : {5, 15, 150}) {
        badge->setNumberInt(count);
        advance(200ms);
        auto label = badge->numberLab();
        const ui::Rect pill = badge->backgroundView()->frame();
        // textRect is relative to the label, so it is shifted by the label's origin before being
        // compared with the pill's frame.
        const ui::Rect text = label->textRect().offsetBy(label->frame().x(), label->frame().y());
        EXPECT_GE(text.minY(), pill.minY() - 0.01) << count;
        EXPECT_LE(text.maxY(), pill.maxY() + 0.01) << count;
        // Without this an empty text rectangle could pass both bounds checks above.
        EXPECT_GT(text.height(), 0) << count;
        EXPECT_LE(ui::TextMeasurer::boundingSize(label->text(), label->font(), {0, 0}).width, pill.width()) << count;
        ui::RecordingPainter painter;
        label->paint(painter);
        EXPECT_EQ(painter.callsStartingWith("text").size(), 1u) << count;
    }
}

TEST_F(ReadHintViewTest, ZeroHidesButKeepsTheShapeSoTheSameCountReturnsAtOnce) {
    badge->setNumberInt(15);
    advance(200ms);
    // Each pass ends with 15 showing again, so the negative count also starts from a visible
    // badge.
    for (int64_t zeroish : {0, -3}) {
        badge->setNumberInt(zeroish);
        advance(200ms);
        EXPECT_TRUE(badge->backgroundView()->isHidden());
        EXPECT_TRUE(badge->numberLab()->isHidden());
        EXPECT_EQ(bgSize(), (ui::Size{21, 13}));
        badge->setNumberInt(15);
        EXPECT_EQ(ui::Animation::runningCount(), 0u);  // no animation: same shape
        EXPECT_FALSE(badge->backgroundView()->isHidden());
        EXPECT_FALSE(badge->numberLab()->isHidden());
        EXPECT_EQ(badge->numberLab()->text(), "15");
    }
}

TEST_F(ReadHintViewTest, PointModeShowsADotThatGrowsIntoAPill) {
    badge->setIsCanPoint(true);
    badge->setNumberInt(0);
    advance(200ms);
    EXPECT_EQ(bgSize(), (ui::Size{8, 8}));
    EXPECT_DOUBLE_EQ(badge->backgroundView()->cornerRadius(), 4);
    EXPECT_FALSE(badge->backgroundView()->isHidden());
    EXPECT_TRUE(badge->numberLab()->isHidden());

    badge->setNumberInt(5);
    // The frame has its pill size at once, while the radius lags: 4 for the dot, 6 here, 6.5 once
    // 200 ms have passed.
    EXPECT_EQ(bgSize(), (ui::Size{17, 13}));
    EXPECT_DOUBLE_EQ(badge->backgroundView()->cornerRadius(), 6);  // on the way
    advance(200ms);
    EXPECT_DOUBLE_EQ(badge->backgroundView()->cornerRadius(), 6.5);
    EXPECT_EQ(badge->numberLab()->text(), "5");
}

TEST_F(ReadHintViewTest, ShinePulsesEveryFourSecondsWithOneTimer) {
    const auto scaled = ui::AffineTransform::scale(1.4, 1.4);
    ui::Point rest = badge->center();
    badge->setIsShine(true);
    // Taken with the shine already on, so that a second timer started later would show as a higher
    // count.
    size_t timers = loop().pendingTimerCount();
    advance(3s);
    EXPECT_TRUE(badge->transform().isIdentity());
    advance(1s);
    EXPECT_EQ(badge->transform(), scaled);
    // The centre moves by 1.5 each way along with the scaling, and both are back 100 ms later.
    EXPECT_EQ(badge->center(), (ui::Point{rest.x - 1.5, rest.y - 1.5}));
    advance(100ms);
    EXPECT_TRUE(badge->transform().isIdentity());
    EXPECT_EQ(badge->center(), rest);
    // Together with the 100 ms above and the 2300 ms below this makes 3 s since the pulse, one
    // short of the next. Turning the shine on there must push that pulse from 1 s away to 4 s
    // away.
    advance(600ms);

    // Turning it on again keeps the one timer but starts the count again.
    advance(2300ms);  // 3 ticks after the pulse
    badge->setIsShine(true);
    EXPECT_EQ(loop().pendingTimerCount(), timers);
    advance(1s);  // would have been the next pulse
    EXPECT_TRUE(badge->transform().isIdentity());
    advance(3s);
    EXPECT_EQ(badge->transform(), scaled);

    badge->setIsShine(false);
    EXPECT_FALSE(badge->isShineTimerRunning());
}

}  // namespace
}  // namespace zarv
