#pragma once

#include <memory>
#include <string>
#include <vector>

namespace media {

// A camera or the microphone of the phone. There are none here: the cameras are synthetic ones
// (CaptureSession draws their frames, CaptureMovieFileOutput records them) and the microphone a
// tone. A phone has a back camera, a front camera and a microphone unless a test or the simulator
// says it lacks one. Only the back camera has a torch; a test may make its configuration lock fail.
// One object per device for the life of the process state. Main thread only.
class CaptureDevice {
public:
    enum class MediaType { Video, Audio };
    // As the platform numbers them.
    enum class Position : int { Unspecified = 0, Back = 1, Front = 2 };
    enum class TorchMode : int { Off = 0, On = 1 };
    static constexpr const char* kBackCameraID = "com.zarv.camera.back";
    static constexpr const char* kFrontCameraID = "com.zarv.camera.front";
    static constexpr const char* kMicrophoneID = "com.zarv.microphone";

    // The default video camera (the back one), or nullptr on a phone without one.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
    static std::shared_ptr<CaptureDevice> defaultAudioDevice();
    // The cameras present, back first (video), or the microphone (audio).
    static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(MediaType type);

    // Whether the phone has the back camera (true until set; a new process state starts with one),
    // the front camera, the microphone.
    static bool hasCamera();
    static void setHasCamera(bool has);
    static void setHasFrontCamera(bool has);
    static void setHasMicrophone(bool has);
    // For tests: while set, lockForConfiguration fails with this reason.
    static void setConfigurationLockFailure(const std::string& reason);

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    MediaType mediaType() const { return mediaType_; }
    Position position() const { return position_; }

    bool hasFlash() const { return position_ == Position::Back; }
    bool hasTorch() const { return position_ == Position::Back; }
    bool isTorchModeSupported(TorchMode mode) const { return hasTorch() || mode == TorchMode::Off; }
    // False (and why) while a test makes the lock fail.
    bool lockForConfiguration(std::string* error = nullptr);
    void unlockForConfiguration() { locked_ = false; }
    bool isLockedForConfiguration() const { return locked_; }
    TorchMode torchMode() const { return torchMode_; }
    // Takes effect only while locked and when supported.
    void setTorchMode(TorchMode mode);

    CaptureDevice(std::string uniqueID, std::string localizedName, MediaType type = MediaType::Video,
                  Position position = Position::Back)
        : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)), mediaType_(type), position_(position) {}

private:
    std::string uniqueID_;
    std::string localizedName_;
    MediaType mediaType_;
    Position position_;
    bool locked_ = false;
    TorchMode torchMode_ = TorchMode::Off;
};

}  // namespace media
