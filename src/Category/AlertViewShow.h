#pragma once

#include <memory>
#include <string>

#include "ui/AlertView.h"

namespace zarv {

// Builds an alert with the title, message, delegate, cancel title and (when not empty) one other
// button, and shows it at once. Answers the alert on screen.
std::shared_ptr<ui::AlertView> showWithTitle(const std::string& title, const std::string& message,
                                             const std::weak_ptr<ui::AlertViewDelegate>& delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::string& otherButtonTitles = {});

}  // namespace zarv
