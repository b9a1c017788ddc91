#include "Publish/SendTopicManager.h"

#include "foundation/ProcessSingleton.h"

namespace zarv {

std::shared_ptr<SendTopicManager> SendTopicManager::sharedInstance() {
    return fnd::ProcessSingleton<SendTopicManager>::get();
}

void SendTopicManager::loadWaitUpLoadFileModel() { running_ = true; }

void SendTopicManager::deleteTopicAllMessage() { ++deleteCount_; }

}  // namespace zarv
