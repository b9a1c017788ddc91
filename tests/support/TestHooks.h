#pragma once

#include <filesystem>

namespace zarv::test {

// Per-test set-up of process state: a fresh sandbox and keychain folder under the test's
// temporary folder, and singletons dropped so that each test starts like a fresh app.
void runSetUpHooks(const std::filesystem::path& tempDir);
void runTearDownHooks();

}  // namespace zarv::test
