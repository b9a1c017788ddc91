#pragma once

#include <memory>
#include <string>

#include "ui/ImageView.h"

namespace zarv {

// The 37 × 37 mark a progress overlay shows when its work has ended: the picture named
// `pictureName` ("HUDSuccess", "HUDError"), to go into the overlay as its custom view.
std::shared_ptr<ui::ImageView> makeHUDMark(const std::string& pictureName);

}  // namespace zarv
