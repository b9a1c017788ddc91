/*
 * Drives the recording bar through a virtual clock and checks the states it reports, the time it
 * shows and where its mark, cursor and text stand. A tick is 100 ms, so timeNumber() counts tenths
 * of a second: 50 is the 5 s minimum and 1200 the 120 s maximum. The fixture's bar sends its
 * states into reports, where 0 means empty, 1 the minimum reached and 2 the maximum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Publish/VideoProgressBar.h"
#include "ZarvTest.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

class VideoProgressBarTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        bar = VideoProgressBar::initWithMaxTime(120, 5, [this](uint32_t s) { reports.push_back(s); });
        W = ui::Screen::main().bounds().width();
    }
    void TearDown() override {
        // The bar's callback writes into this fixture, so the bar goes before the base is torn
        // down.
        bar.reset();
        ZarvTest::TearDown();
    }
    std::shared_ptr<VideoProgressBar> bar;
    std::vector<uint32_t> reports;
    double W = 0;
};

TEST_F(VideoProgressBarTest, TheStatesComeAtTheMinimumAndTheMaximumWhereTheClockStopsItself) {
    EXPECT_EQ(reports, std::vector<uint32_t>{0});
    EXPECT_DOUBLE_EQ(findById<ui::View>(bar, "camera.minimumMark")->frame().x(), 15.625);  // 5 s of the 120 s bar, 375 points wide
    EXPECT_TRUE(shownTexts(bar).empty());  // no time before the first start

    bar->progressPlay();
    advance(4900ms);
    EXPECT_EQ(reports, std::vector<uint32_t>{0});
    advance(100ms);  // tick 50
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(isShown(bar, "0:05.0"));
    // 5 s have passed, and 114.9 s more make 119.9 s, one tick short of the maximum.
    advance(115s - 100ms);  // tick 1199
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, 1}));
    advance(100ms);  // tick 1200
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(isShown(bar, "2:00.0"));
    EXPECT_FALSE(bar->isPlaying());
    EXPECT_NEAR(findById<ui::View>(bar, "camera.progressCursor")->frame().x(), W, 0.01);
    EXPECT_NEAR(findById<ui::View>(bar, "camera.progressFill")->frame().width(), W, 0.01);
    // A clock still running would add 100 ticks here; the count must stay at 1200.
    advance(10s);
    EXPECT_EQ(bar->timeNumber(), 1200);

    // Cleaning reports 0 and the bar runs again from zero; cleaning at 0 reports nothing.
    bar->progressClean();
    EXPECT_EQ(reports, (std::vector<uint32_t>{0, 1, 2, 0}));
    EXPECT_EQ(bar->timeNumber(), 0);
    EXPECT_EQ(findById<ui::View>(bar, "camera.progressCursor")->frame().x(), 0);
    EXPECT_TRUE(shownTexts(bar).empty());
    bar->progressClean();
    EXPECT_EQ(reports.size(), 4u);
    bar->progressPlay();
    advance(300ms);
    EXPECT_EQ(bar->timeNumber(), 3);
}

TEST_F(VideoProgressBarTest, AStopMarksTheBarAndPlayingAgainGoesOnFromThere) {
    bar->progressPlay();
    bar->progressPlay();  // no second clock
    // Two clocks would count 68 in these 3.4 s.
    advance(3400ms);
    EXPECT_EQ(bar->timeNumber(), 34);
    bar->progressStop();
    advance(2s);
    EXPECT_TRUE(isShown(bar, "0:03.4"));
    auto marks = findById<ui::View>(bar, "camera.segmentMarks");
    ASSERT_EQ(marks->subviews().size(), 1u);
    const double markX = marks->subviews()[0]->frame().x();
    EXPECT_DOUBLE_EQ(markX, findById<ui::View>(bar, "camera.progressCursor")->frame().x());
    EXPECT_NEAR(markX, 10.625, 0.01);  // 3.4 s of the 120 s bar, 375 points wide

    bar->progressPlay();
    // Tick 35 follows 34: the 2 s spent stopped are not counted.
    advance(100ms);
    EXPECT_TRUE(isShown(bar, "0:03.5"));
    bar->progressClean();
    EXPECT_TRUE(marks->subviews().empty());
}

TEST_F(VideoProgressBarTest, TheTimeTextReadsMinutesSecondsAndTenthsAndStaysInsideTheBar) {
    struct Case {
        int64_t tenths;
        const char* text;
    };
    // Seconds are padded to two digits and minutes are not: 6005 tenths are 600 s and 5 tenths, so
    // 10:00.5.
    for (const Case& c : std::vector<Case>{{0, "0:00.0"}, {125, "0:12.5"}, {1200, "2:00.0"}, {599, "0:59.9"}, {6005, "10:00.5"}})
        EXPECT_EQ(VideoProgressBar::timeToString(c.tenths), c.text) << c.tenths;

    bar->progressPlay();
    advance(100ms);
    auto first = findViewByText(bar, "0:00.1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().x(), 0);  // the cursor is near the left end
    advance(119800ms);
    ASSERT_EQ(bar->timeNumber(), 1199);
    auto last = findViewByText(bar, "1:59.9");
    ASSERT_TRUE(last);
    // At tick 1199 the cursor stands at about 374.7 of 375, so a text starting there would run
    // past the end; its right edge is held at W.
    EXPECT_NEAR(last->frame().x() + last->frame().width(), W, 0.01);
}

}  // namespace
}  // namespace zarv::test
