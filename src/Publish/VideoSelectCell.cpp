/*
 * Shows up to three album videos side by side in one table row and reports the one tapped. The
 * three places are built once, and their image views, time labels and videos share the index 0 to
 * 2 across three arrays. Each refill replaces all three videos and the callback, and a tap looks
 * its video up by index at that moment. The views must exist before the first refill.
 */
#include "Publish/VideoSelectCell.h"

#include <cmath>

#include "Category/ScreenSize.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<VideoSelectCell> VideoSelectCell::create() {
    return makeLaidOutCell(videoSelectCellHeight(screenWidth()), &VideoSelectCell::awakeFromNib);
}

// A third of the width after two gaps of 2 points: 375 gives about 123.67.
double VideoSelectCell::thumbnailSide(double W) { return static_cast<float>((static_cast<float>(W) - 4.0f) / 3.0f); }

int VideoSelectCell::videoSelectCellHeight(double W) {
    // The side plus 2 points below it, rounded down: 375 gives 125.
    return static_cast<int>(std::floor((W - 4) / 3 + 2));
}

VideoSelectCell::VideoSelectCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {}

void VideoSelectCell::awakeFromNib() {
    // The places are computed from the cell's bounds, so the cell needs its final width before
    // this runs.
    const double W = bounds().width();
    const double s = thumbnailSide(W);
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    // The third place is measured from the right edge, so rounding in the side goes into the gap
    // and not past the edge.
    const double xs[3] = {0, s + 2, W - s};
    for (size_t i = 0; i < 3; ++i) {
        auto view = kitImageView(*contentView(), {.frame = {xs[i], 0, s, s}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                  .clips = true});
        view->setUserInteractionEnabled(true);
        // The index is captured by value, so the tap still knows its place after the loop ends.
        view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [i](VideoSelectCell& self, ui::GestureRecognizer&) { self.tapped(i); })));
        auto lab = kitLabel(*view, {.frame = {0, s - 15, s, 15}, .size = 15, .color = ui::Color::white(),
                                    .alignment = ui::TextAlignment::Right, .background = ui::Color::rgba(0, 0, 0, 0.3)});
        lab->setHidden(true);
        videoViews_[i] = view;
        videoLabs_[i] = lab;
    }
}

void VideoSelectCell::setupVideoSelectCellDic1(const std::optional<AlbumVideo>& dic1, const std::optional<AlbumVideo>& dic2,
                                               const std::optional<AlbumVideo>& dic3, ActionBlock action) {
    albumDics_ = {dic1, dic2, dic3};
    actionVideo_ = std::move(action);
    for (size_t i = 0; i < 3; ++i) setupDic(albumDics_[i], videoViews_[i], videoLabs_[i]);
}

void VideoSelectCell::setupDic(const std::optional<AlbumVideo>& dic, const std::shared_ptr<ui::ImageView>& imageView,
                               const std::shared_ptr<ui::Label>& lab) {
    // An empty place is cleared, since a reused row may still show an earlier video there.
    if (!dic) {
        imageView->setImage(nullptr);
        lab->setHidden(true);
        return;
    }
    // The placeholder replaces the earlier picture before the video's own is requested.
    imageView->setImage(ui::Image::named(PhotokitController::kPlaceholderImageName));
    PhotokitController::imageView(imageView, dic->url, false);
    lab->setText(dic->time);
    lab->setHidden(false);
}

void VideoSelectCell::tapped(size_t place) {
    // A tap on an empty place is ignored.
    if (!albumDics_[place]) return;
    // The block may refill this row: it gets its own copies.
    auto block = actionVideo_;
    auto asset = albumDics_[place]->url;
    if (block) block(asset);
}

}  // namespace zarv
