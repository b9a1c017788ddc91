#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "foundation/RunLoop.h"

namespace zarv::test {

using namespace std::chrono_literals;

// Base fixture of every test: a fresh main run loop on the virtual clock, owned by the test's
// thread, and fresh process state (sandbox, keychain folder, singletons) for each test.
class ZarvTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fnd::RunLoop& loop() { return fnd::RunLoop::main(); }
    void runUntilIdle() { loop().runUntilIdle(); }
    void advance(fnd::Duration d) { loop().advance(d); }
    // For work that arrives over real I/O or from worker threads; fails the test on timeout.
    void runUntil(const std::function<bool()>& cond, fnd::Duration limit = std::chrono::seconds(10));

    // A private temporary folder for this test, removed afterwards.
    const std::filesystem::path& tempDir() const { return tempDir_; }

private:
    std::filesystem::path tempDir_;
};

}  // namespace zarv::test
