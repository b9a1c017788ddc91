#pragma once

#include <string>

#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"

namespace zarv {

// Posts the named notification with the user info and object on the main queue, always on a
// later turn of the main run loop (also when called there): observers run after the caller has
// returned. Any thread may call it.
void postSafeNotification(fnd::NotificationCenter& center, std::string name, fnd::Value userInfo = {},
                          fnd::Value object = {});

}  // namespace zarv
