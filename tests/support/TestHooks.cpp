/*
 * Moves the sandbox home and keychain into the test's own folder, and resets process state both
 * before and after each test.
 */
#include "TestHooks.h"

#include "foundation/Keychain.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"

namespace zarv::test {

void runSetUpHooks(const std::filesystem::path& tempDir) {
    fnd::Sandbox::setHome(tempDir / "home");
    fnd::Keychain::setDirectory(tempDir / "keychain");
    fnd::ProcessState::reset();
}

void runTearDownHooks() { fnd::ProcessState::reset(); }

}  // namespace zarv::test
