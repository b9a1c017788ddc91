#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "foundation/ThreadTurns.h"

namespace {

using fnd::ThreadTurns;
using std::chrono::microseconds;

TEST(ThreadTurns, AThreadThatAsksGetsShortTurnsAndKeepsItsNiceness) {
    const microseconds callerBefore = ThreadTurns::turn();
    microseconds before{-1}, after{-1};
    bool granted = false;
    int nice = 0;
    std::thread([&] {
        // Niceness of the thread alone (a thread is a process of its own to setpriority).
        ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 5), 0);
        before = ThreadTurns::turn();
        granted = ThreadTurns::requestShortTurns();
        after = ThreadTurns::turn();
        nice = getpriority(PRIO_PROCESS, 0);
    }).join();
    EXPECT_EQ(nice, 5);
    if (before > microseconds{0}) {
        // The system tells each thread's turn, so it takes the request.
        EXPECT_NE(before, ThreadTurns::kShortTurn);
        EXPECT_TRUE(granted);
        EXPECT_EQ(after, ThreadTurns::kShortTurn);
    } else {
        EXPECT_FALSE(granted);
        EXPECT_EQ(after, before);
    }
    // The thread that did not ask keeps its turns.
    EXPECT_EQ(ThreadTurns::turn(), callerBefore);
}

TEST(ThreadTurns, AThreadScheduledOtherwiseIsLeftAsItIs) {
    int policyAfter = -1;
    bool granted = true;
    std::thread([&] {
        sched_param none{};
        ASSERT_EQ(sched_setscheduler(0, SCHED_BATCH, &none), 0);
        granted = ThreadTurns::requestShortTurns();
        policyAfter = sched_getscheduler(0);
    }).join();
    EXPECT_FALSE(granted);
    EXPECT_EQ(policyAfter, SCHED_BATCH);
}

}  // namespace
