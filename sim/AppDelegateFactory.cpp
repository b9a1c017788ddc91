#include "AppDelegateFactory.h"

#include <cstdlib>
#include <string_view>

#include "App/AppDelegate.h"
#include "SampleRootDelegate.h"

namespace sim {

// The simulator runs the app's own delegate; ZARV_SIM_DELEGATE=sample runs the sample pages
// (the simulator's own tests drive those).
std::shared_ptr<ui::ApplicationDelegate> makeAppDelegate() {
    const char* choice = std::getenv("ZARV_SIM_DELEGATE");
    if (choice && std::string_view(choice) == "sample") return std::make_shared<SampleRootDelegate>();
    return std::make_shared<zarv::AppDelegate>();
}

}  // namespace sim
