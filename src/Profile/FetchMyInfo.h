#pragma once

#include <functional>

#include "Core/User.h"

namespace zarv {

// Asks the server for the signed-in user's own page and hands its profile ("uinfo") to `got` on
// each answer. A failure shows the client's message; what the page shows stays. Bind `got` weakly.
void fetchMyInfo(std::function<void(const User& info)> got);

}  // namespace zarv
