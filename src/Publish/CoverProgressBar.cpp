#include "Publish/CoverProgressBar.h"

#include <algorithm>
#include <cmath>

#include "Publish/VideoUtils.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/ProcessMemory.h"
#include "foundation/RunLoop.h"
#include "foundation/SerialQueue.h"
#include "media/VideoAsset.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

fnd::SerialQueue& coverQueue() {
    static fnd::SerialQueue queue("com.zarv.cover.frames");
    return queue;
}

// A strip frame as its cell shows it: scaled down to cover a side × side cell at the screen's
// scale (the cell fills by aspect), so that the strip keeps a few KB a frame instead of whole
// frames of the clip. A frame already that small stays as it is. `scale` is the screen's (read on the
// main thread).
ui::ImagePtr coverStripThumbnail(const ui::ImagePtr& frame, double side, double scale) {
    if (!frame || frame->empty() || side <= 0) return frame;
    const ui::Size shown = frame->size();
    const double factor = std::max(side / shown.width, side / shown.height);
    if (factor * scale >= frame->scale()) return frame;
    auto small = frame->scaledTo({std::ceil(shown.width * factor * scale) / scale, std::ceil(shown.height * factor * scale) / scale},
                                 scale);
    return small ? small : frame;
}

// Picking frame j of a clip D time units long.
float pickingTime(int j, float D) { return static_cast<float>(j) * (D / 21); }

}  // namespace

CoverProgressBar::CoverProgressBar() : ui::View(ui::Rect{0, 0, ui::Screen::main().bounds().width(), kHeight}) {}
CoverProgressBar::~CoverProgressBar() = default;

std::shared_ptr<CoverProgressBar> CoverProgressBar::initWithVideoURL(const std::filesystem::path& url, ImageBlock returnVideoCover) {
    auto bar = std::make_shared<CoverProgressBar>();
    bar->returnImage_ = std::move(returnVideoCover);
    bar->build(url);
    return bar;
}

void CoverProgressBar::build(const std::filesystem::path& url) {
    asset_ = media::VideoAsset::assetWithPath(url);
    // The clip's length in its own time units; 0 when it cannot be read (every frame at 0).
    const float D = asset_ ? static_cast<float>(asset_->durationTime().value) : 0.0f;
    const double W = bounds().width();
    cell_ = std::floor((W - 50) / 10);
    D_ = D;
    const double scale = ui::Screen::main().scale();
    // The first strip frame is also the cover the block starts on: it stays whole.
    imgShowArray_.clear();
    for (int i = 1; i <= kStripFrames; ++i) {
        auto frame = VideoUtils::thumbnailImageForVideo(asset_, static_cast<float>(i) * (D / kStripFrames));
        imgShowArray_.push_back(i == 1 ? frame : coverStripThumbnail(frame, cell_, scale));
    }

    selectedAreaView_ = kitView(*this, {.frame = {25, 0, W - 50, cell_}, .clips = true, .id = "cover.selection"});
    for (int k = 0; k < kStripFrames; ++k)
        kitImageView(*selectedAreaView_, {.frame = {k * cell_, 0, cell_, cell_}, .image = imgShowArray_[static_cast<size_t>(k)],
                                          .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    moveView_ = kitImageView(*selectedAreaView_, {.frame = {0, 0, cell_, cell_}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                  .background = ui::Color::clear(), .clips = true, .borderWidth = 1,
                                                  .borderColor = ui::Color::red(), .id = "cover.frame"});

    const ui::ImagePtr first = imgShowArray_.front();
    moveView_->setImage(first);
    if (returnImage_ && first) returnImage_(first);

    // The picking frames, from a reader of their own on a worker thread, handed over one by one at
    // the strip's cell size: the whole frame of the one picked is decoded again when it is picked.
    imgSecondArray_.assign(kPickingFrames, nullptr);
    arrived_ = 0;
    picked_ = {};
    auto loop = fnd::RunLoop::mainPtr();
    auto arrived = fnd::bindWeak(this, &CoverProgressBar::pickingFrameArrived);
    coverQueue().async([url, D, loop, arrived, cell = cell_, scale] {
        auto asset = media::VideoAsset::assetWithPath(url);
        for (int j = 0; j < kPickingFrames; ++j) {
            auto image = coverStripThumbnail(VideoUtils::thumbnailImageForVideo(asset, pickingTime(j, D)), cell, scale);
            loop->post([arrived, j, image = std::move(image)] { arrived(j, image); });
        }
        fnd::ProcessMemory::releaseFreeMemory();
    });
}

void CoverProgressBar::pickingFrameArrived(int index, ui::ImagePtr image) {
    if (index < 0 || index >= static_cast<int>(imgSecondArray_.size())) return;
    imgSecondArray_[static_cast<size_t>(index)] = std::move(image);
    ++arrived_;
}

int CoverProgressBar::indexForLocation(double x) const {
    const double width = selectedAreaView_ ? selectedAreaView_->bounds().width() : 0;
    if (width <= 0) return 0;
    const double e = std::clamp(x, 0.0, width);
    return std::clamp(static_cast<int>(e * 20 / width), 0, 20);
}

void CoverProgressBar::touchesBegan(const std::vector<ui::Touch>& touches) {
    if (!touches.empty()) touchAt(touches.front());
}

void CoverProgressBar::touchesMoved(const std::vector<ui::Touch>& touches) {
    if (!touches.empty()) touchAt(touches.front());
}

void CoverProgressBar::touchAt(const ui::Touch& touch) {
    if (!selectedAreaView_) return;
    const double x = touch.locationInView(*selectedAreaView_).x;
    const double width = selectedAreaView_->bounds().width();
    ui::Rect picker = moveView_->frame();
    picker.origin.x = x - picker.width() / 2;
    if (picker.origin.x < 0) picker.origin.x = 0;
    if (picker.origin.x + picker.width() > width) picker.origin.x = width - picker.width();
    moveView_->setFrame(picker);
    const int index = indexForLocation(x);
    // A frame that has not arrived (or could not be made) leaves the picture as it is.
    const ui::ImagePtr image = pickedFrame(index);
    if (!image) return;
    moveView_->setImage(image);
    if (auto block = returnImage_) block(image);
}

ui::ImagePtr CoverProgressBar::pickedFrame(int index) {
    if (index < 0 || index >= static_cast<int>(imgSecondArray_.size()) || !imgSecondArray_[static_cast<size_t>(index)]) return nullptr;
    if (picked_.image && picked_.index == index) return picked_.image;
    auto whole = VideoUtils::thumbnailImageForVideo(asset_, pickingTime(index, D_));
    if (!whole) return nullptr;
    picked_ = {index, whole};
    return whole;
}

void CoverProgressBar::removeCoverProgressBar() {
    imgShowArray_.clear();
    imgSecondArray_.clear();
    picked_ = {};
    arrived_ = 0;
    for (const auto& subview : std::vector(subviews())) subview->removeFromSuperview();
    selectedAreaView_.reset();
    moveView_.reset();
    removeFromSuperview();
}

}  // namespace zarv
