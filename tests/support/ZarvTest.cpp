/*
 * Gives each test a private folder, a main run loop on the virtual clock and a starting count of
 * live view controllers, then compares that count when the test ends. The order matters: the loop
 * is reset before the set-up hooks run, and the tear-down hooks run before the count, so
 * controllers they release are not reported.
 */
#include "ZarvTest.h"

#include <cstdlib>
#include <random>
#include <string>

#include "TestHooks.h"
#include "ui/ViewController.h"

namespace zarv::test {

namespace {

std::filesystem::path makeTempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir = base / ("zarv-test-" + std::to_string(rd()));
        // create_directory answers false when the name is already taken, so the loop draws another
        // number.
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

}  // namespace

bool huntIsOn() {
    for (const char* name : {"ZARV_HUNT_EARLY_MS", "ZARV_HUNT_LATE_MS"})
        if (const char* value = std::getenv(name); value && std::atol(value) > 0) return true;
    return false;
}

void ZarvTest::SetUp() {
    tempDir_ = makeTempDir();
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual, virtualStart());
    runSetUpHooks(tempDir_);
    // Counted after the hooks, so controllers they create belong to the baseline.
    controllersAtStart_ = ui::ViewController::liveCount();
}

void ZarvTest::TearDown() {
    runTearDownHooks();
    expectNoControllerAlive();
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

void ZarvTest::expectNoControllerAlive() {
    if (ui::ViewController::liveCount() <= controllersAtStart_) return;
    std::string names;
    for (const auto& name : ui::ViewController::liveClassNames()) names += (names.empty() ? "" : ", ") + name;
    ADD_FAILURE() << "view controllers still alive at the end of the test: " << names
                  << " (held by a cycle, a singleton's member that outlived the reset, or work still pending on the"
                     " run loop: a timer, a transition the test did not finish)";
}

void ZarvTest::runUntil(const std::function<bool()>& cond, fnd::Duration limit) {
    ASSERT_TRUE(loop().runUntil(cond, limit)) << "condition not reached within the real-time limit";
}

}  // namespace zarv::test
