#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "foundation/RunLoop.h"

namespace zarv::test {

using namespace std::chrono_literals;

// Whether one of the hunting aids is on (ZARV_HUNT_EARLY_MS or ZARV_HUNT_LATE_MS above 0; the
// README's section on them): they move on purpose when answers and background work land.
bool huntIsOn();

// How a test opts out of the hunt, the one way: a test that measures the real pace itself (how
// long an answer takes in real time, what a clock that keeps that pace makes of it) reads what the
// hunting aids change on purpose, and is skipped under them, saying why. The first statement of
// the test's body, with a comment on what it measures.
#define ZARV_OPT_OUT_OF_HUNT(why) \
    if (!::zarv::test::huntIsOn()) { \
    } else \
        GTEST_SKIP() << "opts out of the hunt: " << (why)

// Base fixture of every test: a fresh main run loop on the virtual clock, owned by the test's
// thread, and fresh process state (sandbox, keychain folder, singletons) for each test.
//
// A test fails when a view controller it made is still alive once the test is over and the
// process state (singletons, windows, animations) was dropped: a page kept by a cycle, or by a
// timer or other work still pending on the run loop, shows here, in the test that wrote it.
// Fixtures let go of the pages and windows they hold before calling ZarvTest::TearDown(), and
// tests finish the transitions they start.
class ZarvTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The wall time the test's virtual clock starts at; a test that meets a real server whose
    // checks read the real time starts at the real time.
    virtual fnd::WallTime virtualStart() const { return fnd::RunLoop::defaultVirtualStart(); }

    fnd::RunLoop& loop() { return fnd::RunLoop::main(); }
    void runUntilIdle() { loop().runUntilIdle(); }
    void advance(fnd::Duration d) { loop().advance(d); }
    // For work that arrives over real I/O or from worker threads; fails the test on timeout.
    void runUntil(const std::function<bool()>& cond, fnd::Duration limit = std::chrono::seconds(10));
    // Until every request sent has its answer (runUntilIdle returns while one is still on its way).
    void runUntilAnswered() {
        runUntil([this] { return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Answer) == 0; });
    }
    // Until the background work queued (stores' queues, workers) is done and what it handed back
    // has run, however many hops between the queues and the main loop it takes: settled when no
    // such work is held once the loop has run every posted task (a posted task that queues more
    // holds it again before it returns).
    void runUntilComputed(fnd::Duration limit = std::chrono::seconds(10)) {
        runUntil(
            [this] {
                if (loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) != 0) return false;
                runUntilIdle();
                return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) == 0;
            },
            limit);
    }

    // A private temporary folder for this test, removed afterwards.
    const std::filesystem::path& tempDir() const { return tempDir_; }

    // Fails the running test, naming them, when view controllers made since SetUp are alive.
    // TearDown calls it last.
    static void expectNoControllerAlive();

private:
    std::filesystem::path tempDir_;
    static inline size_t controllersAtStart_ = 0;
};

}  // namespace zarv::test
