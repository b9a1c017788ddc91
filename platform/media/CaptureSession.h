#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Timer.h"
#include "media/Bitmap.h"

namespace media {

class CameraScene;
class CaptureDevice;
class CaptureMovieFileOutput;
class CaptureVideoDataOutput;

// A capture session of the camera: one camera and the microphone as its inputs, outputs (a movie
// file output records segments), a preset that sets the
// frame size, and running or not. The frames are synthetic: the room a phone's camera would see
// (CameraScene), swaying gently as a hand-held picture does, 30 frames a second on the main run
// loop's clock from the moment the session started (a virtual clock in tests). A running session
// holds its scene, drawn rooms and all; a stopped one lets it go (a recording still being written
// keeps it until it is). Starts and stops are counted for tests. Main thread only.
class CaptureSession {
public:
    enum class Preset { Low, Medium, High };
    static constexpr int kFramesPerSecond = 30;

    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    Preset preset() const { return preset_; }
    void setPreset(Preset preset) { preset_ = preset; }
    // Low 192 × 144, Medium 480 × 360, High 1280 × 720.
    static void frameSize(Preset preset, int& width, int& height);

    // One camera and one microphone at a time.
    bool canAddInput(const std::shared_ptr<CaptureDevice>& device) const;
    // False (nothing added) for no device or a second camera (microphone).
    bool addInput(const std::shared_ptr<CaptureDevice>& device);
    void removeInput(const std::shared_ptr<CaptureDevice>& device);
    bool addOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);
    bool canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const;
    bool addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output);
    void beginConfiguration() {}
    void commitConfiguration() {}
    // The camera, and the microphone.
    const std::shared_ptr<CaptureDevice>& input() const { return input_; }
    const std::shared_ptr<CaptureDevice>& audioInput() const { return audioInput_; }
    const std::vector<std::shared_ptr<CaptureVideoDataOutput>>& outputs() const { return outputs_; }

    // Starting a running session or stopping a stopped one changes nothing (and is not counted).
    // Stopping ends the movie output's recording.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // Frames produced since the session last started (0 while stopped or without a camera).
    int64_t frameNumber() const;
    // The latest frame: the scene's frame frameNumber() at the preset's size; an empty bitmap
    // while stopped or without a camera.
    Bitmap latestFrame() const;
    // The latest frame as the preview of a phone held upright shows it: the camera's landscape
    // picture turned to portrait (the preset's size with width and height exchanged).
    Bitmap latestUprightFrame() const;
    // Frame n of a camera's scene, w × h, drawn afresh (tests).
    static Bitmap sceneFrame(int64_t n, int width, int height);

    // For tests: starts and stops of every session since the process state was reset, and the
    // sessions running now.
    static int startCount();
    static int stopCount();
    static int runningCount();

private:
    friend class CaptureMovieFileOutput;
    void detach(CaptureMovieFileOutput* output);

    Preset preset_ = Preset::High;
    std::shared_ptr<CaptureDevice> input_;
    std::shared_ptr<CaptureDevice> audioInput_;
    std::vector<std::shared_ptr<CaptureMovieFileOutput>> movieOutputs_;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs_;
    bool running_ = false;
    // What the camera sees, while it runs.
    std::shared_ptr<CameraScene> scene_;
    fnd::TimePoint startedAt_{};
    int generation_ = 0;
};

}  // namespace media
