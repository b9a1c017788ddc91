#include "AppDelegateFactory.h"

#include "SampleRootDelegate.h"

namespace sim {

// Until the app's own delegate exists, the simulator shows the sample pages.
std::shared_ptr<ui::ApplicationDelegate> makeAppDelegate() { return std::make_shared<SampleRootDelegate>(); }

}  // namespace sim
