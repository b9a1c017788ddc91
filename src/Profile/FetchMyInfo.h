#pragma once

#include <functional>

#include "Core/User.h"

namespace zarv {

class AppEnvironment;

// Asks the server (through the asking page's environment) for the signed-in user's own page and
// hands its profile ("uinfo") to `got` on each answer. A failure shows the client's message; what
// the page shows stays. Bind `got` weakly.
void fetchMyInfo(AppEnvironment& env, std::function<void(const User& info)> got);

}  // namespace zarv
