#include "Publish/SendVideoManager.h"

#include <filesystem>
#include <system_error>

#include "foundation/ProcessSingleton.h"
#include "foundation/Sandbox.h"

namespace zarv {

std::shared_ptr<SendVideoManager> SendVideoManager::sharedInstance() {
    return fnd::ProcessSingleton<SendVideoManager>::get();
}

void SendVideoManager::loadWaitUpLoadFileModel() { running_ = true; }

void SendVideoManager::deleteTopicAllMessage() {
    std::error_code ec;
    std::filesystem::remove_all(fnd::Sandbox::documents() / "VideoTempFile", ec);
    ++deleteCount_;
}

}  // namespace zarv
