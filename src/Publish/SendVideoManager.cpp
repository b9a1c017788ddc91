#include "Publish/SendVideoManager.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"

namespace zarv {

std::shared_ptr<SendVideoManager> SendVideoManager::sharedInstance() {
    static std::mutex mutex;
    static std::shared_ptr<SendVideoManager> instance;
    static std::once_flag hook;
    std::call_once(hook, [] {
        fnd::ProcessState::addResetHook([] {
            std::lock_guard lock(mutex);
            instance.reset();
        });
    });
    std::lock_guard lock(mutex);
    if (!instance) instance = std::make_shared<SendVideoManager>();
    return instance;
}

void SendVideoManager::loadWaitUpLoadFileModel() { running_ = true; }

void SendVideoManager::deleteTopicAllMessage() {
    std::error_code ec;
    std::filesystem::remove_all(fnd::Sandbox::documents() / "VideoTempFile", ec);
    ++deleteCount_;
}

}  // namespace zarv
