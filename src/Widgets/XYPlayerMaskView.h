#pragma once

#include <memory>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/Slider.h"
#include "ui/View.h"

namespace zarv {

// The player's control overlay: a shaded top bar, and a bottom bar with the start button, the
// played time, the slider over the buffered fraction, the total time and the full-screen button;
// the lock button on the left edge of the picture. It lays its parts out from its own size and the
// picture's on every layout.
class XYPlayerMaskView : public ui::View {
public:
    static constexpr double kBarHeight = 40;

    static std::shared_ptr<XYPlayerMaskView> setupPlayerMaskView();
    void layoutSubviews() override;
    // The size of the video's pictures (any unit; 0 x 0 while unknown). The player shows them
    // aspect-fit, so in a frame of another shape black bands lie beside or above them; the lock
    // button stays on the picture.
    void setPictureSize(ui::Size size);

    const std::shared_ptr<ui::Button>& startBtn() const { return startBtn_; }
    const std::shared_ptr<ui::Label>& currentTimeLabel() const { return currentTimeLabel_; }
    const std::shared_ptr<ui::Label>& totalTimeLabel() const { return totalTimeLabel_; }
    const std::shared_ptr<ui::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<ui::Slider>& videoSlider() const { return videoSlider_; }
    const std::shared_ptr<ui::Button>& fullScreenBtn() const { return fullScreenBtn_; }
    const std::shared_ptr<ui::Button>& lockBtn() const { return lockBtn_; }

private:
    std::shared_ptr<ui::Button> startBtn_, fullScreenBtn_, lockBtn_;
    std::shared_ptr<ui::Label> currentTimeLabel_, totalTimeLabel_;
    std::shared_ptr<ui::ProgressView> progressView_;
    std::shared_ptr<ui::Slider> videoSlider_;
    std::shared_ptr<ui::ImageView> bottomImageView_, topImageView_;
    ui::Size pictureSize_;
};

}  // namespace zarv
