#include "foundation/ThreadTurns.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace fnd {

namespace {

// The kernel's struct sched_attr, which the C library does not declare.
struct TurnAttributes {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;  // for an ordinary thread: its turn, in nanoseconds
    uint64_t deadline;
    uint64_t period;
    uint32_t utilMin;
    uint32_t utilMax;
};

bool currentTurnAttributes(TurnAttributes& out) {
#ifdef SYS_sched_getattr
    out = TurnAttributes{};
    return ::syscall(SYS_sched_getattr, 0, &out, static_cast<unsigned>(sizeof out), 0u) == 0;
#else
    (void)out;
    return false;
#endif
}

}  // namespace

bool ThreadTurns::requestShortTurns() {
#ifdef SYS_sched_setattr
    TurnAttributes attributes;
    if (!currentTurnAttributes(attributes) || attributes.policy != SCHED_OTHER) return false;
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = static_cast<uint64_t>(std::chrono::nanoseconds(kShortTurn).count());
    if (::syscall(SYS_sched_setattr, 0, &attributes, 0u) != 0) return false;
    // A system without turns of a thread's own takes the request and keeps nothing of it.
    return turn() == kShortTurn;
#else
    return false;
#endif
}

std::chrono::microseconds ThreadTurns::turn() {
    TurnAttributes attributes;
    if (!currentTurnAttributes(attributes) || attributes.policy != SCHED_OTHER) return std::chrono::microseconds{0};
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(attributes.runtime));
}

}  // namespace fnd
