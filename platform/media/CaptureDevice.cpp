#include "media/CaptureDevice.h"

#include <atomic>

#include "foundation/ProcessState.h"

namespace media {

namespace {

std::atomic<bool>& cameraFlag() {
    static std::atomic<bool>* flag = [] {
        auto* created = new std::atomic<bool>(true);
        fnd::ProcessState::addResetHook([created] { *created = true; });
        return created;
    }();
    return *flag;
}

}  // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    if (!hasCamera()) return nullptr;
    return std::make_shared<CaptureDevice>(kBackCameraID, "Back Camera");
}

bool CaptureDevice::hasCamera() { return cameraFlag(); }

void CaptureDevice::setHasCamera(bool has) { cameraFlag() = has; }

}  // namespace media
