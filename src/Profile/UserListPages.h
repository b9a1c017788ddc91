#pragma once

#include <cstdint>
#include <memory>

#include "ui/ViewController.h"

namespace zarv {

// Where the counters of a user's header lead, on the me page and on another user's page alike:
// the user's fans, the users the user follows, and the level rules with the user's level.
class UserListPages {
public:
    static std::shared_ptr<ui::ViewController> fans(int64_t uid);
    static std::shared_ptr<ui::ViewController> follows(int64_t uid);
    static std::shared_ptr<ui::ViewController> levelRule(int64_t uid);
};

}  // namespace zarv
