#pragma once

#include <chrono>
#include <cstdint>

#include "foundation/Timer.h"

namespace zarv {

// The current time (run loop wall time) as the milliseconds since 1970 that the app stores and
// sends: whole seconds times 1000.
int64_t timeStamp();

// A number of seconds, fractions included, as a run loop duration.
inline fnd::Duration secondsDuration(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s));
}

}  // namespace zarv
