/*
 * Checks how operations move from waiting to executing to finished, on the main queue and on a
 * background one. The main queue needs the main loop to turn, so nothing has happened until a test
 * runs the loop. A queue starts its next operation after the current one finishes, which for an
 * asynchronous operation is later than the return of main(). The operations append to a log owned
 * by the test, and its order shows the order of execution.
 */
#include "foundation/OperationQueue.h"

#include <atomic>
#include <thread>

#include "ZarvTest.h"
#include "foundation/RunLoop.h"

namespace zarv::test {
namespace {

using fnd::Operation;
using fnd::OperationQueue;

using OperationQueueTest = ZarvTest;

class RecordingOperation : public Operation {
public:
    // The log is borrowed and written without a lock, so the operations sharing it must not
    // overlap.
    RecordingOperation(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}

    bool ranOnMainThread = false;
    // Filled in by main() and owning: it keeps the queue alive until it is reset or the operation
    // goes.
    std::shared_ptr<OperationQueue> queueInMain;

protected:
    void main() override {
        ranOnMainThread = fnd::RunLoop::isMainThread();
        queueInMain = OperationQueue::currentQueue();
        log_->push_back(name_);
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

// Stays executing after main() until told to finish, as an upload waiting for its socket does.
class AsyncOperation : public Operation {
public:
    // Tells the queue that the return of main() is not the end of the work; the operation holds
    // its place until finish() is called.
    bool isAsynchronous() const override { return true; }
    void complete() { finish(); }
    bool started = false;

protected:
    void main() override { started = true; }
};

TEST_F(OperationQueueTest, MainQueueRunsMainOnALaterTurnOfTheMainLoopInOrder) {
    std::vector<std::string> log;
    auto a = std::make_shared<RecordingOperation>(&log, "a");
    auto b = std::make_shared<RecordingOperation>(&log, "b");
    a->setCompletionBlock([&] { log.push_back("a done"); });
    auto queue = OperationQueue::mainQueue();
    queue->addOperation(a);
    queue->addOperation(b);
    queue->addOperationWithBlock([&] { log.push_back("block"); });
    // Adding only queues the work, even when the caller is already on the main thread.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue->operationCount(), 3u);
    EXPECT_FALSE(a->isExecuting());

    runUntilIdle();
    // The completion block of "a" runs before "b" starts, not after the whole queue has drained.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a done", "b", "block"}));
    EXPECT_TRUE(a->ranOnMainThread);
    EXPECT_EQ(a->queueInMain, queue);
    EXPECT_TRUE(a->isFinished());
    EXPECT_FALSE(a->isExecuting());
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(OperationQueueTest, AsynchronousOperationHoldsTheQueueUntilItFinishes) {
    std::vector<std::string> log;
    auto upload = std::make_shared<AsyncOperation>();
    int completions = 0;
    upload->setCompletionBlock([&] { ++completions; });
    auto queue = OperationQueue::mainQueue();
    queue->addOperation(upload);
    queue->addOperation(std::make_shared<RecordingOperation>(&log, "next"));

    // The loop can go idle while the upload is still executing, because a waiting operation leaves
    // nothing for it to run. "next" stays queued meanwhile.
    runUntilIdle();
    EXPECT_TRUE(upload->started);
    EXPECT_TRUE(upload->isExecuting());
    EXPECT_TRUE(log.empty());

    upload->complete();
    upload->complete();  // finishing twice changes nothing
    EXPECT_TRUE(upload->isFinished());
    // The completion block runs inside complete(), before the loop turns again, and only for the
    // first of the two calls.
    EXPECT_EQ(completions, 1);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"next"}));
}

TEST_F(OperationQueueTest, CancelledOperationFinishesWithoutRunningMain) {
    std::vector<std::string> log;
    auto op = std::make_shared<RecordingOperation>(&log, "cancelled");
    bool completed = false;
    op->setCompletionBlock([&] { completed = true; });
    OperationQueue::mainQueue()->addOperation(op);
    // Cancelled while still queued. The operation still has to reach the finished state and run
    // its completion block, or whoever waits for it would never hear back.
    op->cancel();
    runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(op->isCancelled());
    EXPECT_TRUE(op->isFinished());
    EXPECT_TRUE(completed);
    // An operation that ran already is not queued again.
    OperationQueue::mainQueue()->addOperation(op);
    EXPECT_EQ(OperationQueue::mainQueue()->operationCount(), 0u);
}

TEST_F(OperationQueueTest, BackgroundQueueRunsOneAtATimeOffTheMainThreadEvenWhenDropped) {
    std::vector<std::string> log;  // written by one operation at a time only
    auto first = std::make_shared<RecordingOperation>(&log, "first");
    auto second = std::make_shared<RecordingOperation>(&log, "second");
    std::atomic<bool> done{false};
    // The second operation is the last in the queue, so its completion means both have run. The
    // flag is set through the main loop, which runUntil keeps turning.
    second->setCompletionBlock([&] { fnd::postMain([&] { done = true; }); });
    {
        auto queue = OperationQueue::create("chat-send");
        queue->addOperation(first);
        queue->addOperation(second);
    }  // the page lets go of its queue; the work goes on
    runUntil([&] { return done.load(); });
    // Read only after done is true, when no operation can still be writing to the log.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The queue was reachable from inside main() even though the page's own pointer to it may
    // already have gone.
    EXPECT_FALSE(first->ranOnMainThread);
    ASSERT_TRUE(first->queueInMain);
    EXPECT_EQ(first->queueInMain->name(), "chat-send");
    // Both operations still own the queue through the pointer saved in main(). Dropping the two
    // gives up the test's hold on it while the fixture is still in place.
    first->queueInMain.reset();
    second->queueInMain.reset();
}

}  // namespace
}  // namespace zarv::test
