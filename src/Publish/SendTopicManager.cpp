#include "Publish/SendTopicManager.h"

#include <mutex>

#include "foundation/ProcessState.h"

namespace zarv {

std::shared_ptr<SendTopicManager> SendTopicManager::sharedInstance() {
    static std::mutex mutex;
    static std::shared_ptr<SendTopicManager> instance;
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            std::lock_guard lock(mutex);
            instance.reset();
        });
    });
    std::lock_guard lock(mutex);
    if (!instance) instance = std::make_shared<SendTopicManager>();
    return instance;
}

void SendTopicManager::loadWaitUpLoadFileModel() { running_ = true; }

void SendTopicManager::deleteTopicAllMessage() { ++deleteCount_; }

}  // namespace zarv
