#include "ZarvTest.h"

#include <random>

#include "TestHooks.h"

namespace zarv::test {

namespace {

std::filesystem::path makeTempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto dir = base / ("zarv-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

}  // namespace

void ZarvTest::SetUp() {
    tempDir_ = makeTempDir();
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    runSetUpHooks(tempDir_);
}

void ZarvTest::TearDown() {
    runTearDownHooks();
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

void ZarvTest::runUntil(const std::function<bool()>& cond, fnd::Duration limit) {
    ASSERT_TRUE(loop().runUntil(cond, limit)) << "condition not reached within the real-time limit";
}

}  // namespace zarv::test
