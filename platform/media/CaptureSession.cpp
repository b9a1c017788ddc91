#include "media/CaptureSession.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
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

// Digits 0-9 in a 5 × 7 grid, one row a byte, the leftmost column the highest of five bits.
constexpr std::array<std::array<uint8_t, 7>, 10> kDigits = {{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

// The bars of a test card: white, yellow, cyan, green, magenta, red, blue, black.
constexpr std::array<std::array<uint8_t, 3>, 8> kBars = {{
    {235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
    {235, 16, 235}, {235, 16, 16}, {16, 16, 235}, {16, 16, 16},
}};

void fillRect(Bitmap& b, int x0, int y0, int w, int h, std::array<uint8_t, 3> c) {
    for (int y = std::max(0, y0); y < std::min(b.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(b.width, x0 + w); ++x) {
            uint8_t* p = &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
}

}  // namespace

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() {
    stopRunning();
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
    if (device && device == input_) input_.reset();
    if (device && device == audioInput_) audioInput_.reset();
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureMovieFileOutput>& output) const {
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
    if (!output || std::find(outputs_.begin(), outputs_.end(), output) != outputs_.end()) return false;
    outputs_.push_back(output);
    return true;
}

void CaptureSession::startRunning() {
    if (running_) return;
    running_ = true;
    startedAt_ = fnd::RunLoop::main().now();
    generation_ = counts().generation;
    ++counts().starts;
    ++counts().running;
}

void CaptureSession::stopRunning() {
    if (!running_) return;
    for (const auto& output : movieOutputs_) output->stopRecording();
    running_ = false;
    if (generation_ != counts().generation) return;
    ++counts().stops;
    --counts().running;
}

int64_t CaptureSession::frameNumber() const {
    if (!running_ || !input_) return 0;
    const auto elapsed = fnd::RunLoop::main().now() - startedAt_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * kFramesPerSecond / 1000;
}

Bitmap CaptureSession::latestFrame() const {
    if (!running_ || !input_) return {};
    int w = 0, h = 0;
    frameSize(preset_, w, h);
    return testPattern(frameNumber(), w, h);
}

Bitmap CaptureSession::latestUprightFrame() const {
    if (!running_ || !input_) return {};
    int w = 0, h = 0;
    frameSize(preset_, w, h);
    return testPattern(frameNumber(), std::min(w, h), std::max(w, h));
}

Bitmap CaptureSession::testPattern(int64_t n, int width, int height) {
    Bitmap b;
    if (width <= 0 || height <= 0) return b;
    b.width = width;
    b.height = height;
    drawTestPattern(n, b);
    return b;
}

void CaptureSession::drawTestPattern(int64_t n, Bitmap& b) {
    const int width = b.width, height = b.height;
    if (width <= 0 || height <= 0) {
        b.rgba.clear();
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    b.rgba.assign(rowBytes * static_cast<size_t>(height), 255);
    uint8_t* const pixels = b.rgba.data();
    // Painted a row at a time: each band's rows are alike, so its first row is copied down.
    auto band = [&](int top, int rows, auto colorAt) {
        if (rows <= 0 || top >= height) return;
        uint8_t* first = pixels + static_cast<size_t>(top) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::array<uint8_t, 3> c = colorAt(x);
            uint8_t* p = first + static_cast<size_t>(x) * 4;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
        for (int y = top + 1; y < std::min(height, top + rows); ++y)
            std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, first, rowBytes);
    };
    // Eight bars sliding left by 1/64 of the width a frame.
    const int shift = static_cast<int>((n % 64) * width / 64);
    band(0, height * 3 / 4, [&](int x) { return kBars[static_cast<size_t>(((x + shift) % width) * 8 / width)]; });
    // Below the bars a grey ramp, then the frame number in white on black at the bottom left.
    band(height * 3 / 4, height / 4, [&](int x) {
        const auto v = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
        return std::array<uint8_t, 3>{v, v, v};
    });
    const std::string digits = std::to_string(n);
    const int dot = std::max(1, height / 60);
    const int boxH = 9 * dot, boxW = static_cast<int>(digits.size()) * 6 * dot + 2 * dot;
    const int bx = dot * 2, by = height - boxH - dot * 2;
    fillRect(b, bx, by, boxW, boxH, {0, 0, 0});
    for (size_t i = 0; i < digits.size(); ++i) {
        const auto& glyph = kDigits[static_cast<size_t>(digits[i] - '0')];
        const int gx = bx + dot * 2 + static_cast<int>(i) * 6 * dot, gy = by + dot;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (glyph[static_cast<size_t>(row)] & (0x10 >> col))
                    fillRect(b, gx + col * dot, gy + row * dot, dot, dot, {255, 255, 255});
    }
}

int CaptureSession::startCount() { return counts().starts; }
int CaptureSession::stopCount() { return counts().stops; }
int CaptureSession::runningCount() { return counts().running; }

}  // namespace media
