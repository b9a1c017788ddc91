#include "Message/XMPPActionController.h"

#include <mutex>

#include "foundation/ProcessState.h"
#include "foundation/UserDefaults.h"

namespace zarv {

std::shared_ptr<XMPPActionController> XMPPActionController::sharedInstance() {
    static std::mutex mutex;
    static std::shared_ptr<XMPPActionController> instance;
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            std::lock_guard lock(mutex);
            instance.reset();
        });
    });
    std::lock_guard lock(mutex);
    if (!instance) instance = std::make_shared<XMPPActionController>();
    return instance;
}

void XMPPActionController::changeUser() {
    ++changeUserCount_;
    connectingUid_ = fnd::UserDefaults::standard()->integerForKey("selfuid");
}

}  // namespace zarv
