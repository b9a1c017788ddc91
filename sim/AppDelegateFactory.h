#pragma once

#include <memory>

#include "ui/Application.h"

namespace sim {

// The delegate the simulator launches the app with.
std::shared_ptr<ui::ApplicationDelegate> makeAppDelegate();

}  // namespace sim
