#pragma once

#include <cstdint>

namespace zarv {

// The current time (run loop wall time) as the milliseconds since 1970 that the app stores and
// sends: whole seconds times 1000.
int64_t timeStamp();

}  // namespace zarv
