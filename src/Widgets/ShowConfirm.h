#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/AlertView.h"

namespace zarv {

// The app's yes-or-no question: an alert with cancelTitle (index 0) and confirmTitle (index 1),
// shown at once. `confirmed` runs when the second button is tapped, and only then; bind it weakly.
std::shared_ptr<ui::AlertView> showConfirm(const std::string& title, const std::string& message,
                                           const std::string& confirmTitle, std::function<void()> confirmed,
                                           const std::string& cancelTitle = "取消");

}  // namespace zarv
