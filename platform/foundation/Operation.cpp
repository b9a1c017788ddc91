/*
 * Takes an operation from Ready through Executing to Finished, each step made once under the
 * mutex. User code (main() and both callbacks) runs with the mutex released, so it may call back
 * into the operation.
 */
#include "foundation/Operation.h"

namespace fnd {

void Operation::start() { begin(nullptr); }

bool Operation::begin(std::function<void()> finishHandler) {
    // Hold the operation while it runs, when it is shared (the queue's reference may go meanwhile).
    auto self = weak_from_this().lock();
    bool cancelled;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Ready) return false;
        cancelled = cancelled_;
        state_ = State::Executing;
        // Stored together with the state change, so that a finish() from another thread finds it.
        finishHandler_ = std::move(finishHandler);
    }
    if (cancelled) {
        finish();
        return true;
    }
    main();
    if (!isAsynchronous()) finish();
    return true;
}

void Operation::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
}

void Operation::finish() {
    auto self = weak_from_this().lock();
    std::function<void()> completion, handler;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Finished) return;
        state_ = State::Finished;
        // Swapped out so that they run once and the operation stops holding what they captured.
        // The completion block goes first, before the queue moves on.
        completion.swap(completion_);
        handler.swap(finishHandler_);
    }
    if (completion) completion();
    if (handler) handler();
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Executing;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Finished;
}

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

}  // namespace fnd
