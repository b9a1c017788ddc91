/*
 * Turns the worker's and the main loop's events into flags and counts, from which hasWork and each
 * Step are worked out. A seek raises generation_ at once, while running_ follows in startTurn; as
 * long as they differ, a try's frame or end is dropped. Nothing here locks, so callers must
 * serialise the calls.
 */
#include "media/FrameHandOver.h"

#include <utility>

namespace media {

bool FrameHandOver::hasWork() const { return stopping_ || seekTo_ || (!atEnd_ && !full_ && !firstOnItsWay_); }

FrameHandOver::Turn FrameHandOver::startTurn() {
    Turn turn;
    turn.stop = stopping_;
    if (seekTo_) {
        turn.seekTo = std::exchange(seekTo_, std::nullopt);
        running_ = generation_;
        atEnd_ = false;
        madeInRun_ = false;
    }
    turn.generation = running_;
    return turn;
}

FrameHandOver::Step FrameHandOver::made(std::chrono::microseconds took) {
    Step step;
    step.generation = running_;
    if (stopping_) {
        step.stop = true;
        return step;
    }
    firstTry_ = false;
    step.tellOpened = std::exchange(openedPending_, false);
    // A seek came meanwhile: the frame is of the place left.
    if (running_ != generation_) return step;
    step.keepFrame = true;
    // The fourth frame in flight sets full_, and only letGo at a count of 1 or a seek clears it:
    // counts of 3 and 2 on the way down do not wake the worker.
    full_ = ++inFlight_ >= kFramesAhead;
    if (!firstPosted_) firstPosted_ = firstOnItsWay_ = true;
    const bool firstOfItsRun = !std::exchange(madeInRun_, true);
    // A task on its way takes this frame along.
    if (takePosted_) return step;
    ++held_;
    if (!handsOverNow(firstOfItsRun, took < kQuickFrame) && !step.tellOpened) return step;
    step.takeFrames = true;
    takePosted_ = true;
    held_ = 0;
    return step;
}

bool FrameHandOver::handsOverNow(bool firstOfItsRun, bool quick) const {
    const bool waitsNext = full_ || firstOnItsWay_;
    return firstOfItsRun || waitsNext || held_ >= kHandOffBatch || !quick;
}

FrameHandOver::Step FrameHandOver::foundNone() {
    Step step;
    step.generation = running_;
    if (stopping_) {
        step.stop = true;
        return step;
    }
    step.letWriterGo = std::exchange(firstTry_, false);
    step.tellOpened = std::exchange(openedPending_, false);
    if (running_ != generation_) return step;
    atEnd_ = true;
    // The frames held go first.
    step.takeFrames = held_ > 0;
    // A task posted earlier may still be on its way, so its mark is kept even when no frames are
    // held.
    takePosted_ = takePosted_ || step.takeFrames;
    held_ = 0;
    step.tellEnd = true;
    return step;
}

FrameHandOver::Step FrameHandOver::waitingForBytes() {
    Step step;
    step.generation = running_;
    step.tellOpened = std::exchange(openedPending_, false);
    step.takeFrames = held_ > 0;
    takePosted_ = takePosted_ || step.takeFrames;
    held_ = 0;
    return step;
}

void FrameHandOver::taken() {
    takePosted_ = false;
    held_ = 0;
}

bool FrameHandOver::letGo() {
    // The count is unsigned: going below zero would wrap and look like a full queue.
    if (inFlight_ > 0) --inFlight_;
    if (!full_ || inFlight_ > kLowWater) return false;
    full_ = false;
    return true;
}

bool FrameHandOver::firstShown() { return std::exchange(firstOnItsWay_, false); }

uint64_t FrameHandOver::seek(double seconds) {
    ++generation_;
    // A second seek before the worker's next turn replaces the first, so only the latest is made.
    seekTo_ = seconds;
    // The frames of before are given back all at once.
    inFlight_ = 0;
    full_ = false;
    firstOnItsWay_ = false;
    return generation_;
}

}  // namespace media
