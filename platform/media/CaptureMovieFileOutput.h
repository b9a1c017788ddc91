#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/Timer.h"

namespace media {

class CaptureSession;

// Hears of a recording's start and end, on the main run loop. The output keeps the delegate of a
// recording until it has heard the end.
class CaptureFileOutputRecordingDelegate {
public:
    virtual ~CaptureFileOutputRecordingDelegate() = default;
    virtual void captureOutputDidStartRecording(const std::filesystem::path& file) {}
    // error is empty for a recording that ended well.
    virtual void captureOutputDidFinishRecording(const std::filesystem::path& file, const std::string& error) {}
};

// The capture session's movie file output: a recording lasts from start to stop on the run loop's
// clock (a virtual clock in tests) and is then written as a real QuickTime file of the session's
// frame size: the camera's scene (CameraScene), kFramesPerSecond frames a second, and a tone
// while the session has a microphone. The file is written on a worker thread;
// the end is reported once it is there. Stopping the session stops the recording. A recording
// cannot start into an existing file or without a running session with a camera: it then ends at
// once with an error and no file. Main thread only.
class CaptureMovieFileOutput {
public:
    static constexpr int kFramesPerSecond = 5;

    CaptureMovieFileOutput();
    ~CaptureMovieFileOutput();
    CaptureMovieFileOutput(const CaptureMovieFileOutput&) = delete;
    CaptureMovieFileOutput& operator=(const CaptureMovieFileOutput&) = delete;

    bool isRecording() const { return recording_; }
    const std::filesystem::path& outputFileURL() const { return file_; }
    void startRecordingToOutputFileURL(const std::filesystem::path& file,
                                       std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate);
    void stopRecording();

    // For tests: the next recording that ends reports this error (its file is written all the same).
    static void setNextRecordingError(const std::string& error);

private:
    friend class CaptureSession;
    CaptureSession* session_ = nullptr;
    bool recording_ = false;
    std::filesystem::path file_;
    fnd::TimePoint startedAt_{};
    std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate_;
};

}  // namespace media
