#include "TestHooks.h"

namespace zarv::test {

void runSetUpHooks(const std::filesystem::path&) {}

void runTearDownHooks() {}

}  // namespace zarv::test
