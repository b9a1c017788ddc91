/*
 * Checks animations and gesture recognizers without a screen or real waiting. The animation test
 * moves the fixture's virtual clock and logs completions, so the log shows both when each one ran
 * and in what order. The gesture test attaches recognizers to one view, feeds them simulated
 * touches and reads the states their targets receive. Both are single long scenarios: later checks
 * count on the log entries and recognizers left by earlier steps.
 */
#include <gtest/gtest.h>

#include "ZarvTest.h"
#include "ui/Animation.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/View.h"

namespace {

using namespace ui;
using namespace std::chrono_literals;

class AnimationTest : public zarv::test::ZarvTest {};

TEST_F(AnimationTest, EndStateAtOnceCompletionAfterDelayAndDurationOnTheVirtualClock) {
    auto view = std::make_shared<View>(Rect{0, 65, 375, 45});
    std::vector<std::string> log;
    Animation::animateWithDuration(0.3, 0.2, AnimationOptionCurveEaseOut, [&] { view->setAlpha(0); },
                                   [&](bool finished) { log.push_back(finished ? "done" : "cut"); });
    // The new value is in place as soon as the call returns; only the completion waits for the
    // clock.
    EXPECT_EQ(view->alpha(), 0);
    ASSERT_EQ(Animation::runningCount(), 1u);
    EXPECT_DOUBLE_EQ(Animation::running()[0].duration, 0.3);
    EXPECT_DOUBLE_EQ(Animation::running()[0].delay, 0.2);
    runUntilIdle();
    // The completion is due at 0.2 s delay plus 0.3 s duration, 500 ms in all, so 499 ms must
    // leave the log empty and one more millisecond must fill it.
    advance(499ms);
    EXPECT_TRUE(log.empty());
    advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_EQ(Animation::runningCount(), 0u);

    // A zero-length animation still completes later, not inside the call.
    Animation::animateWithDuration(0, [] {}, [&](bool) { log.push_back("zero"); });
    EXPECT_EQ(log.size(), 1u);
    runUntilIdle();
    EXPECT_EQ(log.back(), "zero");

    // finishAll runs pending completions now, also those they start; the timers do not fire again.
    Animation::animateWithDuration(0.3, 0, 0.8, 0.5, 0, [] {}, [&](bool) {
        log.push_back("spring");
        // This starts while finishAll is already working through the pending completions, so
        // finishAll has to pick up animations added on the way.
        Animation::transitionWithView(view, 0.25, AnimationOptionTransitionCrossDissolve, [] {},
                                      [&](bool) { log.push_back("transition"); });
        EXPECT_EQ(Animation::running().back().kind, "transition");
    });
    Animation::finishAll();
    EXPECT_EQ(log, (std::vector<std::string>{"done", "zero", "spring", "transition"}));
    // One second passes both the 0.3 s and the 0.25 s due times, so a timer left behind would add
    // a fifth entry.
    advance(1s);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(AnimationTest, GestureRecognizersRunTheirActionsThroughTheirStates) {
    auto view = std::make_shared<View>(Rect{0, 0, 375, 667});
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(2);
    std::vector<GestureState> states;
    tap->addTarget([&](GestureRecognizer& g) { states.push_back(g.state()); });
    EXPECT_FALSE(tap->simulateTap({10, 10}));  // not on a view yet
    view->addGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), view);
    // One tap falls short of the two required. The next call gives no count and is accepted.
    EXPECT_FALSE(tap->simulateTap({10, 10}, 1));
    EXPECT_TRUE(tap->simulateTap({10, 10}));
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Ended}));
    // The target saw Ended, yet the recognizer is back at Possible once the call returns, ready
    // for another touch.
    EXPECT_EQ(tap->state(), GestureState::Possible);
    tap->setShouldBegin([](GestureRecognizer&) { return false; });
    EXPECT_FALSE(tap->simulateTap({10, 10}));

    auto edge = std::make_shared<ScreenEdgePanGestureRecognizer>();
    edge->setEdges(RectEdgeLeft);
    view->addGestureRecognizer(edge);
    std::vector<std::pair<GestureState, double>> pans;
    edge->addTarget([&](GestureRecognizer& g) {
        pans.push_back({g.state(), static_cast<PanGestureRecognizer&>(g).translation().x});
    });
    // A left-edge recognizer refuses a touch that starts 100 points in, and takes one that starts
    // at 5.
    EXPECT_FALSE(edge->simulatePan({100, 300}, {300, 300}));
    // Two steps give Began, two Changed and Ended, four entries in all. The second Changed has the
    // full 205 - 5 = 200 points, and 200 points in 0.2 s make the velocity 1000.
    EXPECT_TRUE(edge->simulatePan({5, 300}, {205, 300}, 0.2, 2));
    ASSERT_EQ(pans.size(), 4u);
    EXPECT_EQ(pans[0], (std::pair{GestureState::Began, 0.0}));
    EXPECT_EQ(pans[2], (std::pair{GestureState::Changed, 200.0}));
    EXPECT_EQ(pans[3].first, GestureState::Ended);
    EXPECT_DOUBLE_EQ(edge->velocity().x, 1000);

    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->setDirection(SwipeLeft | SwipeRight);
    view->addGestureRecognizer(swipe);
    EXPECT_TRUE(swipe->simulateSwipe(SwipeLeft));
    EXPECT_FALSE(swipe->simulateSwipe(SwipeUp));

    auto press = std::make_shared<LongPressGestureRecognizer>();
    view->addGestureRecognizer(press);
    // The default minimum press time lies between these two durations.
    EXPECT_FALSE(press->simulateLongPress({1, 1}, 0.3));
    EXPECT_TRUE(press->simulateLongPress({1, 1}, 0.6));

    view->removeGestureRecognizer(tap);
    EXPECT_EQ(tap->view(), nullptr);
    // The edge pan, swipe and long press remain.
    EXPECT_EQ(view->gestureRecognizers().size(), 3u);
}

}  // namespace
