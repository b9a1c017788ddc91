/*
 * Holds one process-wide record of the phone's devices: two camera objects and a microphone, a
 * flag for the presence of each, and a reason that makes configuration locking fail. Lookups hand
 * out the shared objects whose flag is set. The setters change only a flag or the reason, so an
 * object already handed out stays usable after its device is marked absent. The mutex guards this
 * record, not the lock and torch state inside a device.
 */
#include "media/CaptureDevice.h"

#include <mutex>

#include "foundation/ProcessState.h"

namespace media {

namespace {

// The phone's devices and what tests made of them; a new process state starts afresh.
struct Devices {
    std::mutex mutex;
    bool back = true, front = true, microphone = true;
    std::string lockFailure;
    std::shared_ptr<CaptureDevice> backCamera, frontCamera, mic;
    // Takes no lock itself: the reset hook holds the mutex, and the first call runs before the
    // record is shared. Devices handed out earlier live on with their holders but no longer
    // compare equal to the new ones.
    void reset() {
        back = front = microphone = true;
        lockFailure.clear();
        backCamera = std::make_shared<CaptureDevice>(CaptureDevice::kBackCameraID, "Back Camera");
        frontCamera = std::make_shared<CaptureDevice>(CaptureDevice::kFrontCameraID, "Front Camera",
                                                      CaptureDevice::MediaType::Video, CaptureDevice::Position::Front);
        mic = std::make_shared<CaptureDevice>(CaptureDevice::kMicrophoneID, "iPhone Microphone",
                                              CaptureDevice::MediaType::Audio, CaptureDevice::Position::Unspecified);
    }
};

Devices& devices() {
    static Devices* d = [] {
        auto* created = new Devices;
        created->reset();
        fnd::ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->reset();
        });
        return created;
    }();
    return *d;
}

}  // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    // The front camera is no substitute: with the back one absent this is null.
    return d.back ? d.backCamera : nullptr;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultAudioDevice() {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    return d.microphone ? d.mic : nullptr;
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(MediaType type) {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    std::vector<std::shared_ptr<CaptureDevice>> out;
    if (type == MediaType::Audio) {
        if (d.microphone) out.push_back(d.mic);
        return out;
    }
    if (d.back) out.push_back(d.backCamera);
    if (d.front) out.push_back(d.frontCamera);
    return out;
}

bool CaptureDevice::hasCamera() {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    return d.back;
}

void CaptureDevice::setHasCamera(bool has) {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    d.back = has;
}

void CaptureDevice::setHasFrontCamera(bool has) {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    d.front = has;
}

void CaptureDevice::setHasMicrophone(bool has) {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    d.microphone = has;
}

void CaptureDevice::setConfigurationLockFailure(const std::string& reason) {
    auto& d = devices();
    std::lock_guard lock(d.mutex);
    d.lockFailure = reason;
}

bool CaptureDevice::lockForConfiguration(std::string* error) {
    // Copied out so that the mutex is released before the caller's string is written. A failure
    // leaves locked_ as it was.
    std::string failure;
    {
        auto& d = devices();
        std::lock_guard lock(d.mutex);
        failure = d.lockFailure;
    }
    if (!failure.empty()) {
        if (error) *error = failure;
        return false;
    }
    locked_ = true;
    return true;
}

void CaptureDevice::setTorchMode(TorchMode mode) {
    // Anything else is ignored silently: On for the front camera leaves the mode unchanged.
    if (locked_ && isTorchModeSupported(mode)) torchMode_ = mode;
}

}  // namespace media
