#pragma once

#include <memory>
#include <string>

namespace media {

// A camera of the phone. There is no camera here: the default video camera is a synthetic one
// (CaptureSession draws its frames), present unless a test or the simulator says the phone has
// none.
class CaptureDevice {
public:
    static constexpr const char* kBackCameraID = "com.zarv.camera.back";

    // The default video camera, or nullptr on a phone without one.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
    // Whether the phone has a camera (true until set; a new process state starts with one).
    static bool hasCamera();
    static void setHasCamera(bool has);

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }

    CaptureDevice(std::string uniqueID, std::string localizedName)
        : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)) {}

private:
    std::string uniqueID_;
    std::string localizedName_;
};

}  // namespace media
