#include "Message/XMPPActionController.h"

#include "foundation/ProcessSingleton.h"
#include "foundation/UserDefaults.h"

namespace zarv {

std::shared_ptr<XMPPActionController> XMPPActionController::sharedInstance() {
    return fnd::ProcessSingleton<XMPPActionController>::get();
}

void XMPPActionController::changeUser() {
    ++changeUserCount_;
    connectingUid_ = fnd::UserDefaults::standard()->integerForKey("selfuid");
}

}  // namespace zarv
