/*
 * Keeps the accounts of the passes: failures counted per batch, the wait that follows from the
 * count, and two timers on the main loop. A pass runs from begin to end, and end arms the timer
 * whose restart asks for the next one.
 */
#include "Publish/SendQueueRunner.h"

#include <algorithm>
#include <cmath>

#include "Category/TimeStamp.h"
#include "foundation/Timer.h"

namespace zarv {

double SendQueueRunner::retryDelay(int failedPasses) {
    if (failedPasses < 1) failedPasses = 1;
    // Failure 1 waits 5 s, 4 waits 40 s, and 7 would wait 320 s but is held at 300. The capped
    // exponent keeps the power small however high the count goes.
    return std::min(300.0, 5.0 * std::pow(2.0, std::min(failedPasses - 1, 10)));
}

void SendQueueRunner::requestStart(std::function<void()> start) {
    if (!pass_.requestStart()) return;
    fnd::postMain(std::move(start));
}

std::set<int64_t> SendQueueRunner::begin() {
    pass_.begin();
    restartTimer_.stop();
    return skipped_;
}

void SendQueueRunner::armWait(std::function<void()> onTimeout) {
    waitTimer_ = fnd::afterMain(secondsDuration(waitSeconds_), std::move(onTimeout));
}

SendQueueRunner::Failure SendQueueRunner::failed(int64_t batchid, double nextBatchSeconds) {
    waitTimer_.stop();
    const int failures = ++failedPasses_[batchid];
    if (failures < maxFailedPasses_) return {retryDelay(failures), false};
    skipped_.insert(batchid);
    return {nextBatchSeconds, true};
}

bool SendQueueRunner::uploadAgain(int64_t batchid, int64_t code) {
    // The insert reports false for an id already in the set, so a batch gets true once until
    // forget clears it.
    return code == kMediaGone && uploadedAgain_.insert(batchid).second;
}

void SendQueueRunner::end(double restartSeconds, std::function<void()> restart) {
    pass_.end();  // late answers of this pass change nothing
    waitTimer_.stop();
    restartTimer_ = fnd::afterMain(secondsDuration(restartSeconds), std::move(restart));
}

}  // namespace zarv
