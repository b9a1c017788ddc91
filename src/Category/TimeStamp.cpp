/*
 * Floors the run loop's wall time to whole seconds, so results are multiples of 1000.
 */
#include "Category/TimeStamp.h"

#include <chrono>

#include "foundation/RunLoop.h"

namespace zarv {

int64_t timeStamp() {
    auto sinceEpoch = fnd::RunLoop::main().wallNow().time_since_epoch();
    return std::chrono::floor<std::chrono::seconds>(sinceEpoch).count() * 1000;
}

}  // namespace zarv
