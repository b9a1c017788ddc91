/*
 * Reports the start and the end of awaited work to a run loop, with held_ passing from mark to
 * mark on a move so that one start meets one end.
 */
#include "foundation/AwaitedWork.h"

#include <utility>

#include "foundation/RunLoop.h"

namespace fnd {

AwaitedWork::AwaitedWork(std::shared_ptr<RunLoop> loop, Kind kind) : loop_(loop), kind_(kind), held_(loop != nullptr) {
    if (loop) loop->awaitStarted(kind);
}

AwaitedWork::AwaitedWork(AwaitedWork&& other) noexcept
    : loop_(std::move(other.loop_)), kind_(other.kind_), held_(std::exchange(other.held_, false)) {}

AwaitedWork AwaitedWork::onMain(Kind kind) { return AwaitedWork(RunLoop::mainPtr(), kind); }

AwaitedWork& AwaitedWork::operator=(AwaitedWork&& other) noexcept {
    if (this != &other) {
        // The old mark must end on its own loop and kind before both are overwritten.
        reset();
        loop_ = std::move(other.loop_);
        kind_ = other.kind_;
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void AwaitedWork::reset() {
    // Clearing held_ first makes a second reset do nothing.
    if (!std::exchange(held_, false)) return;
    if (auto loop = loop_.lock()) loop->awaitEnded(kind_);
    loop_.reset();
}

void AwaitedWork::hold(bool await, const std::shared_ptr<RunLoop>& loop, Kind kind) {
    if (!await) reset();
    else if (!held_) *this = AwaitedWork(loop, kind);
}

}  // namespace fnd
