#include "Widgets/XYPlayerMaskView.h"

#include <algorithm>

#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "ui/Image.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Button> xyPlayerMaskViewBarButton(const std::string& normal, const std::string& selected) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::named(normal), ui::Normal);
    button->setImage(ui::Image::named(selected), ui::Selected);
    return button;
}

}  // namespace

std::shared_ptr<XYPlayerMaskView> XYPlayerMaskView::setupPlayerMaskView() {
    auto mask = std::make_shared<XYPlayerMaskView>();
    mask->setBackgroundColor(ui::Color::clear());
    // The bars: a shade under the controls so white marks read on any picture. The top bar holds
    // no control, so it stays clear: a shade there would lie across the picture as a grey band.
    mask->topImageView_ = kitImageView(*mask, {.background = ui::Color::clear(), .id = "video.topBar"});
    mask->bottomImageView_ = kitImageView(*mask, {.background = ui::Color::rgba(0, 0, 0, 0.45)});
    mask->bottomImageView_->setUserInteractionEnabled(true);

    mask->startBtn_ = xyPlayerMaskViewBarButton("player_play", "player_pause");
    const LabelOptions time{.size = 12, .color = ui::Color::white(), .alignment = ui::TextAlignment::Center, .text = "00:00"};
    mask->currentTimeLabel_ = makeKitLabel(time);
    mask->totalTimeLabel_ = makeKitLabel(time);
    mask->progressView_ = std::make_shared<ui::ProgressView>();
    // The buffered fraction is kept but not seen.
    mask->progressView_->setProgressTintColor(ui::Color::clear());
    mask->progressView_->setTrackTintColor(ui::Color::clear());
    mask->videoSlider_ = std::make_shared<ui::Slider>();
    mask->videoSlider_->setThumbImage(ui::Image::named("slider"));
    mask->videoSlider_->setMinimumTrackTintColor(ui::Color::white());
    mask->videoSlider_->setMaximumTrackTintColor(ui::Color::rgba(0.3, 0.3, 0.3, 0.6));
    mask->fullScreenBtn_ = xyPlayerMaskViewBarButton("player_fullscreen", "player_shrinkscreen");
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
             mask->startBtn_, mask->currentTimeLabel_, mask->progressView_, mask->videoSlider_, mask->totalTimeLabel_,
             mask->fullScreenBtn_})
        mask->bottomImageView_->addSubview(v);
    mask->lockBtn_ = xyPlayerMaskViewBarButton("player_unlock", "player_lock");
    mask->addSubview(mask->lockBtn_);
    return mask;
}

void XYPlayerMaskView::layoutSubviews() {
    const double W = bounds().width();
    const double H = bounds().height();
    const double B = kBarHeight;
    topImageView_->setFrame({0, 0, W, B});
    bottomImageView_->setFrame({0, H - B, W, B});
    startBtn_->setFrame({0, 0, B, B});
    currentTimeLabel_->setFrame({B, 0, 46, B});
    fullScreenBtn_->setFrame({W - B, 0, B, B});
    totalTimeLabel_->setFrame({W - B - 46, 0, 46, B});
    const double sliderX = B + 50;
    const double sliderW = std::max(0.0, W - 2 * B - 100);
    progressView_->setFrame({sliderX, B / 2 - 1, sliderW, 2});
    videoSlider_->setFrame({sliderX, 0, sliderW, B});
    // 10 points in from the picture's left edge: the edge of the view, or of the picture where it is
    // narrower than the view.
    double pictureLeft = 0;
    if (pictureSize_.width > 0 && pictureSize_.height > 0)
        pictureLeft = std::max(0.0, (W - std::min(W, H * pictureSize_.width / pictureSize_.height)) / 2);
    lockBtn_->setFrame({pictureLeft + 10, (H - B) / 2, B, B});
}

void XYPlayerMaskView::setPictureSize(ui::Size size) {
    pictureSize_ = size;
    setNeedsLayout();
}

}  // namespace zarv
