/*
 * Turns the time between a start and a stop into a movie file. Starting only notes the path, the
 * delegate and the time on the main loop's clock. Stopping measures the time passed, takes size,
 * tone and scene from the session, and hands the writing to a queue whose second function tells
 * the delegate the result. The session must therefore still be attached, with its scene, when the
 * recording stops.
 */
#include "media/CaptureMovieFileOutput.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"
#include "media/CameraScene.h"
#include "media/CaptureDevice.h"
#include "media/CaptureSession.h"
#include "media/ClipWriter.h"

namespace media {

namespace {

struct NextError {
    std::mutex mutex;
    std::string error;
};

NextError& nextError() {
    static NextError* e = [] {
        auto* created = new NextError;
        fnd::ProcessState::addResetHook([created] {
            std::lock_guard lock(created->mutex);
            created->error.clear();
        });
        return created;
    }();
    return *e;
}

fnd::SerialQueue& writerQueue() {
    static fnd::SerialQueue queue("com.zarv.capture.movie");
    return queue;
}

}  // namespace

CaptureMovieFileOutput::CaptureMovieFileOutput() = default;

CaptureMovieFileOutput::~CaptureMovieFileOutput() {
    if (session_) session_->detach(this);
    stopRecording();
}

void CaptureMovieFileOutput::setNextRecordingError(const std::string& error) {
    std::lock_guard lock(nextError().mutex);
    nextError().error = error;
}

void CaptureMovieFileOutput::startRecordingToOutputFileURL(const std::filesystem::path& file,
                                                           std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate) {
    // A second start during a recording is dropped, and its delegate hears nothing.
    if (recording_) return;
    std::error_code ec;
    std::string refusal;
    if (!session_ || !session_->isRunning() || !session_->input())
        refusal = "the session is not running";
    else if (std::filesystem::exists(file, ec))
        refusal = "a file exists at " + file.filename().string();
    auto& loop = fnd::RunLoop::main();
    if (!refusal.empty()) {
        // A refusal goes through the loop too, and leaves the recording fields untouched.
        loop.post([delegate, file, refusal] {
            if (delegate) delegate->captureOutputDidFinishRecording(file, refusal);
        });
        return;
    }
    recording_ = true;
    file_ = file;
    startedAt_ = loop.now();
    delegate_ = std::move(delegate);
    // The closure keeps its own copy, because stopRecording moves delegate_ out.
    loop.post([delegate = delegate_, file] {
        if (delegate) delegate->captureOutputDidStartRecording(file);
    });
}

void CaptureMovieFileOutput::stopRecording() {
    if (!recording_) return;
    // Cleared first, so a later stop, such as the destructor's, does not write the file again.
    recording_ = false;
    const double seconds = std::chrono::duration<double>(fnd::RunLoop::main().now() - startedAt_).count();
    ClipWriter::Options options;
    if (session_) CaptureSession::frameSize(session_->preset(), options.width, options.height);
    options.framesPerSecond = kFramesPerSecond;
    // At least one frame.
    options.seconds = std::max(seconds, 1.0 / kFramesPerSecond);
    options.tone = session_ && session_->audioInput();
    // The frames are the scene the camera showed, kept until they are written.
    auto scene = session_ && session_->scene_ ? session_->scene_ : std::make_shared<CameraScene>();
    options.source = [scene](int index, double, Bitmap& picture) { scene->paint(index, picture); };
    std::string error;
    {
        std::lock_guard lock(nextError().mutex);
        error = std::move(nextError().error);
        // A moved-from string has no guaranteed value, so it is cleared for the error to serve one
        // recording only.
        nextError().error.clear();
    }
    auto delegate = std::move(delegate_);
    const auto file = file_;
    writerQueue().async(
        [file, options, error]() mutable {
            // The write comes first in the condition, so it runs even with an error set
            // beforehand, and that error wins over the writer's own.
            if (!ClipWriter::write(file, options) && error.empty()) error = "the recording could not be written";
            options.source = nullptr;  // the scene goes before the end is told
            return error;
        },
        [delegate, file](std::string error) {
            if (delegate) delegate->captureOutputDidFinishRecording(file, error);
        });
}

}  // namespace media
