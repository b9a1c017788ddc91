/*
 * Drives the synthetic camera without producing frames in the background: each request works out
 * the frame number from the time passed since the start and paints that frame from the scene.
 * startRunning makes the scene, and stopRunning ends recordings before dropping it, since they
 * share it with their writer. Session and movie output point at each other, so addOutput, detach
 * and the destructor keep both ends in step. Process-wide counters follow starts and stops across
 * all sessions.
 */
#include "media/CaptureSession.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "media/CameraScene.h"
#include "media/CaptureDevice.h"
#include "media/CaptureMovieFileOutput.h"

namespace media {

namespace {

struct Counts {
    std::atomic<int> starts{0}, stops{0}, running{0};
    // A session started before the last reset is not counted when it stops.
    std::atomic<int> generation{0};
};

Counts& counts() {
    static Counts* c = [] {
        auto* created = new Counts;
        fnd::ProcessState::addResetHook([created] {
            created->starts = 0;
            created->stops = 0;
            created->running = 0;
            ++created->generation;
        });
        return created;
    }();
    return *c;
}

// Frame n of the scene, width × height; an empty bitmap for a size of 0.
Bitmap captureSessionFrame(CameraScene& scene, int64_t n, int width, int height) {
    Bitmap b;
    if (width <= 0 || height <= 0) return b;
    b.width = width;
    b.height = height;
    scene.paint(n, b);
    return b;
}

}  // namespace

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() {
    // Must precede the loop below: a recording that is stopped reads preset, microphone and scene
    // through session_.
    stopRunning();
    // An output may outlive the session through other owners; without a session it refuses to
    // start.
    for (const auto& output : movieOutputs_) output->session_ = nullptr;
}

void CaptureSession::frameSize(Preset preset, int& width, int& height) {
    switch (preset) {
    case Preset::Low: width = 192, height = 144; return;
    case Preset::Medium: width = 480, height = 360; return;
    case Preset::High: width = 1280, height = 720; return;
    }
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDevice>& device) const {
    if (!device) return false;
    return device->mediaType() == CaptureDevice::MediaType::Audio ? !audioInput_ : !input_;
}

bool CaptureSession::addInput(const std::shared_ptr<CaptureDevice>& device) {
    if (!canAddInput(device)) return false;
    (device->mediaType() == CaptureDevice::MediaType::Audio ? audioInput_ : input_) = device;
    return true;
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDevice>& device) {
    // Matched by object, not by ID. The session keeps running without its camera, but gives frame
    // 0 and empty pictures.
    if (device && device == input_) input_.reset();
    if (device && device == audioInput_) audioInput_.reset();
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const {
    // One movie output per session, and one session per output.
    return output && !output->session_ && movieOutputs_.empty();
}

bool CaptureSession::addOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) {
    if (!canAddOutput(output)) return false;
    output->session_ = this;
    movieOutputs_.push_back(output);
    return true;
}

void CaptureSession::detach(CaptureMovieFileOutput* output) {
    std::erase_if(movieOutputs_, [output](const auto& o) { return o.get() == output; });
}

bool CaptureSession::addOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) {
    // Several data outputs are allowed, but the same one only once.
    if (!output || std::find(outputs_.begin(), outputs_.end(), output) != outputs_.end()) return false;
    outputs_.push_back(output);
    return true;
}

void CaptureSession::startRunning() {
    if (running_) return;
    running_ = true;
    scene_ = std::make_shared<CameraScene>();
    startedAt_ = fnd::RunLoop::main().now();
    generation_ = counts().generation;
    ++counts().starts;
    ++counts().running;
}

void CaptureSession::stopRunning() {
    if (!running_) return;
    // Before scene_ is reset, or the recording would be given a new scene in place of the one
    // shown.
    for (const auto& output : movieOutputs_) output->stopRecording();
    running_ = false;
    scene_.reset();
    // A session started in generation 0 and stopped after a reset would otherwise take running
    // from 0 to -1.
    if (generation_ != counts().generation) return;
    ++counts().stops;
    --counts().running;
}

int64_t CaptureSession::frameNumber() const {
    if (!running_ || !input_) return 0;
    const auto elapsed = fnd::RunLoop::main().now() - startedAt_;
    // Multiplies before dividing so that frames advance within a second: 1040 ms gives 31200 /
    // 1000 = 31, where dividing first would give 30.
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * kFramesPerSecond / 1000;
}

Bitmap CaptureSession::latestFrame() const {
    if (!running_ || !input_) return {};
    int w = 0, h = 0;
    frameSize(preset_, w, h);
    // scene_ is set whenever running_ is, as startRunning and stopRunning change both.
    return captureSessionFrame(*scene_, frameNumber(), w, h);
}

Bitmap CaptureSession::latestUprightFrame() const {
    if (!running_ || !input_) return {};
    int w = 0, h = 0;
    frameSize(preset_, w, h);
    // The scene is painted at the exchanged size, 720 × 1280 for High, rather than landscape
    // pixels being rotated.
    return captureSessionFrame(*scene_, frameNumber(), std::min(w, h), std::max(w, h));
}

Bitmap CaptureSession::sceneFrame(int64_t n, int width, int height) {
    // A scene of its own needs no running session, and its drawn room goes when the call returns.
    CameraScene scene;
    return captureSessionFrame(scene, n, width, height);
}

int CaptureSession::startCount() { return counts().starts; }
int CaptureSession::stopCount() { return counts().stops; }
int CaptureSession::runningCount() { return counts().running; }

}  // namespace media
