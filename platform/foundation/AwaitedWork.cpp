#include "foundation/AwaitedWork.h"

#include <utility>

#include "foundation/RunLoop.h"

namespace fnd {

AwaitedWork::AwaitedWork(std::shared_ptr<RunLoop> loop) : loop_(loop), held_(loop != nullptr) {
    if (loop) loop->awaitStarted();
}

AwaitedWork::AwaitedWork(AwaitedWork&& other) noexcept
    : loop_(std::move(other.loop_)), held_(std::exchange(other.held_, false)) {}

AwaitedWork AwaitedWork::onMain() { return AwaitedWork(RunLoop::mainPtr()); }

AwaitedWork& AwaitedWork::operator=(AwaitedWork&& other) noexcept {
    if (this != &other) {
        reset();
        loop_ = std::move(other.loop_);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void AwaitedWork::reset() {
    if (!std::exchange(held_, false)) return;
    if (auto loop = loop_.lock()) loop->awaitEnded();
    loop_.reset();
}

void AwaitedWork::hold(bool await) {
    if (!await) reset();
    else if (!held_) *this = onMain();
}

}  // namespace fnd
