#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZarvTest.h"
#include "foundation/AwaitedWork.h"
#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"
#include "foundation/TimerHandle.h"

namespace zarv::test {
namespace {

class RunLoopTest : public ZarvTest {};

TEST_F(RunLoopTest, TimersScheduledByTimersFireInTimeOrder) {
    std::vector<std::string> fired;
    loop().after(10s, [&] {
        fired.push_back("a@10");
        loop().after(5s, [&] { fired.push_back("c@15"); });
        loop().after(1s, [&] { fired.push_back("b@11"); });
    });
    loop().after(20s, [&] { fired.push_back("d@20"); });

    advance(9s);
    EXPECT_TRUE(fired.empty());
    advance(11s);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@10", "b@11", "c@15", "d@20"}));
}

TEST_F(RunLoopTest, InvalidatedTimersNeverFire) {
    int oneShot = 0, repeating = 0;
    auto t1 = loop().after(5s, [&] { ++oneShot; });
    auto t2 = loop().scheduleTimer(2s, true, [&](fnd::Timer& t) {
        if (++repeating == 3) t.invalidate();
    });
    t1->invalidate();
    advance(60s);
    EXPECT_EQ(oneShot, 0);
    EXPECT_EQ(repeating, 3);
    EXPECT_FALSE(t2->isValid());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

// What a timer's action captured (a page, say) goes the moment the timer is invalidated, not when
// it would have been due; also when the action invalidates its own timer, after it has run.
TEST_F(RunLoopTest, InvalidatedTimersLetGoOfTheirActionAtOnce) {
    auto oneShotCapture = std::make_shared<int>(1), repeatingCapture = std::make_shared<int>(2);
    std::weak_ptr<int> oneShotWeak = oneShotCapture, repeatingWeak = repeatingCapture;
    auto oneShot = loop().after(60s, [c = std::move(oneShotCapture)] {});
    auto repeating = loop().scheduleTimer(1s, true, [c = std::move(repeatingCapture)](fnd::Timer&) {});
    advance(3s);
    EXPECT_FALSE(repeatingWeak.expired()) << "a repeating timer keeps its action between fires";
    oneShot->invalidate();
    EXPECT_TRUE(oneShotWeak.expired());
    EXPECT_FALSE(repeatingWeak.expired());
    repeating->invalidate();
    EXPECT_TRUE(repeatingWeak.expired());

    auto capture = std::make_shared<int>(3);
    std::weak_ptr<int> weak = capture;
    int readAfterInvalidate = 0;
    auto self = loop().scheduleTimer(1s, true, [c = std::move(capture), &readAfterInvalidate](fnd::Timer& t) {
        t.invalidate();
        readAfterInvalidate = *c;  // the action and its captures live until it returns
    });
    advance(1s);
    EXPECT_EQ(readAfterInvalidate, 3);
    EXPECT_TRUE(weak.expired());

    // A one-shot timer that fired keeps nothing either, though its handle is still held.
    auto firedCapture = std::make_shared<int>(4);
    std::weak_ptr<int> firedWeak = firedCapture;
    auto fired = loop().after(1s, [c = std::move(firedCapture)] {});
    advance(1s);
    EXPECT_TRUE(firedWeak.expired());
}

TEST_F(RunLoopTest, TimerHandlesEndTheirTimerWhenTheyGo) {
    int fires = 0;
    {
        fnd::TimerHandle scoped = loop().scheduleTimer(1s, true, [&](fnd::Timer&) { ++fires; });
        advance(2s);
        EXPECT_TRUE(scoped.isRunning());
    }
    advance(5s);
    EXPECT_EQ(fires, 2);

    // Reassigning ends the old timer; moving hands the same timer on.
    int first = 0, second = 0;
    fnd::TimerHandle handle = loop().after(1s, [&] { ++first; });
    handle = loop().after(2s, [&] { ++second; });
    fnd::TimerHandle moved = std::move(handle);
    EXPECT_FALSE(handle.isRunning());
    EXPECT_TRUE(moved.isRunning());
    advance(5s);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(moved.isRunning());
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(RunLoopTest, VirtualClockMovesOnlyWhenAdvanced) {
    auto start = loop().now();
    auto wall = loop().wallNow();
    runUntilIdle();
    EXPECT_EQ(loop().now(), start);
    advance(90s);
    EXPECT_EQ(loop().now() - start, std::chrono::seconds(90));
    EXPECT_EQ(loop().wallNow() - wall, std::chrono::seconds(90));
}

TEST_F(RunLoopTest, PostsRunOnALaterTurnInOrder) {
    std::vector<int> order;
    loop().post([&] {
        order.push_back(1);
        loop().post([&] { order.push_back(3); });
    });
    loop().post([&] { order.push_back(2); });
    loop().runOnce(false);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop().runOnce(false);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, SerialQueueRunsInOrderOffMainAndCompletesOnMain) {
    fnd::SerialQueue queue("test.queue");
    std::vector<int> seen;
    std::atomic<bool> workOffMain{true};
    bool completionOnMain = false;
    int result = 0;
    for (int i = 0; i < 5; ++i) queue.async([&, i] {
        seen.push_back(i);
        if (fnd::RunLoop::isMainThread()) workOffMain = false;
    });
    queue.async([] { return 42; }, [&](int r) {
        result = r;
        completionOnMain = fnd::RunLoop::isMainThread();
    });
    runUntil([&] { return result != 0; });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(workOffMain);
    EXPECT_TRUE(completionOnMain);
}

// A task may hold the last reference to the queue's owner: the queue then ends on its own thread,
// after the tasks queued behind that one, without touching the freed queue (the sanitizer run
// catches a use after free here).
TEST_F(RunLoopTest, ASerialQueueReleasedByItsOwnTaskFinishesItsWork) {
    struct Owner {
        fnd::SerialQueue queue{"test.owner"};
    };
    auto owner = std::make_shared<Owner>();
    std::atomic<int> ran{0};
    std::promise<void> released, last;
    auto releasedFuture = released.get_future();
    fnd::SerialQueue* queue = &owner->queue;
    // The last owner goes with this task, once the test has let go of its own.
    queue->async([keep = owner, &ran, &releasedFuture] {
        releasedFuture.wait();
        ++ran;
    });
    queue->async([&ran, &last] {
        ++ran;
        last.set_value();
    });
    owner.reset();
    released.set_value();
    last.get_future().wait();
    EXPECT_EQ(ran.load(), 2);
}

// The next due time skips timers that were invalidated and follows those still scheduled.
TEST_F(RunLoopTest, NextTimerDueIsTheEarliestValidTimer) {
    EXPECT_FALSE(loop().nextTimerDue());
    auto start = loop().now();
    auto early = loop().after(5s, [] {});
    auto late = loop().after(9s, [] {});
    EXPECT_EQ(loop().nextTimerDue(), start + 5s);
    early->invalidate();
    EXPECT_EQ(loop().nextTimerDue(), start + 9s);
    advance(10s);
    EXPECT_FALSE(loop().nextTimerDue());
}

// A paced virtual clock follows the real time, never past its bound, and stays where it got.
TEST_F(RunLoopTest, APacedVirtualClockFollowsTheRealTimeUpToItsBound) {
    const auto start = loop().now();
    loop().beginPace(start + 20ms);
    loop().waitForWork(100ms);
    loop().endPace();
    EXPECT_EQ(loop().now(), start + 20ms);

    loop().beginPace(start + 10s);
    loop().waitForWork(30ms);
    loop().endPace();
    const auto reached = loop().now();
    EXPECT_GE(reached - start, 50ms);
    EXPECT_LT(reached - start, 10s);
    loop().waitForWork(20ms);
    EXPECT_EQ(loop().now(), reached);
}

// Marks of awaited work are counted by kind from their making to their end, however they move;
// one that ends on another thread wakes the loop, so a wait for work returns (else this test
// hangs).
TEST_F(RunLoopTest, AwaitedWorkIsCountedUntilItEnds) {
    using Kind = fnd::AwaitedWork::Kind;
    auto counts = [&] {
        return std::vector<size_t>{loop().awaitedWorkCount(Kind::Answer), loop().awaitedWorkCount(Kind::Computation)};
    };
    auto mark = fnd::AwaitedWork::onMain(Kind::Computation);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 1}));
    fnd::AwaitedWork moved = std::move(mark);
    mark.reset();
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 1}));
    fnd::AwaitedWork other;
    other.hold(true, fnd::RunLoop::mainPtr(), Kind::Answer);
    other.hold(true, fnd::RunLoop::mainPtr(), Kind::Answer);
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1}));
    other = std::move(moved);
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 1}));

    std::thread([held = std::move(other)]() mutable { held.reset(); }).join();
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0}));
    loop().waitForWork(std::chrono::hours(1));

    // A mark outliving its loop ends quietly.
    auto stale = fnd::AwaitedWork::onMain(Kind::Answer);
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    stale.reset();
    EXPECT_EQ(counts(), (std::vector<size_t>{0, 0}));
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterTheRealLimit) {
    EXPECT_FALSE(loop().runUntil([] { return false; }, std::chrono::milliseconds(50)));
}

}  // namespace
}  // namespace zarv::test
