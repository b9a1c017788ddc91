#pragma once

#include <memory>

#include "ui/Button.h"

namespace zarv {

// The bordered "关注" / "已关注" button of the people rows and the user page's head.
class FollowButton {
public:
    // 65 × 29 at the frame's origin: thin border, 13-point title, dark when pressed.
    static std::shared_ptr<ui::Button> make(ui::Point origin);
    // "已关注" in grey without the plus, or "关注" in black with it.
    static void setFollowing(ui::Button& button, bool following);
};

}  // namespace zarv
