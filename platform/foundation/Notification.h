#pragma once

#include <memory>
#include <string>

#include "foundation/Value.h"

namespace fnd {

// What a NotificationCenter delivers: a name, an optional value object and user info, and, for
// objects that are not values (a page, a manager), the sender itself.
struct Notification {
    std::string name;
    Value object;
    Value userInfo;
    std::shared_ptr<void> sender;
};

}  // namespace fnd
