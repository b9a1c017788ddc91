/*
 * Lets a person pick a cover from a clip. The strip built over the clip passes images to a
 * callback that puts them in the square preview, and the preview's own image view is where the
 * current choice is kept. The Done button reads the choice back from there and sends it to the
 * receiver. The path and the receiver have to be set before viewDidLoad, which reads the path to
 * build the strip.
 */
#include "Publish/VideoCoverChangeViewController.h"

#include "Widgets/ImageViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

std::shared_ptr<VideoCoverChangeViewController> VideoCoverChangeViewController::initWithVideoURL(
    const std::filesystem::path& videoURL, ReturnMessage returnVideoCover) {
    auto page = std::make_shared<VideoCoverChangeViewController>();
    page->videoURL_ = videoURL;
    page->returnMessage_ = std::move(returnVideoCover);
    return page;
}

void VideoCoverChangeViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = setupLightBar(kTitle)) {
        bar->setupRightStr(kDoneTitle);
    }
    const double W = view()->bounds().width();
    showCameraView_ = kitImageView(*view(), {.frame = {0, 65, W, W}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .background = ui::Color::white(), .clips = true, .id = "video.preview"});
    coverProgressBar_ = CoverProgressBar::initWithVideoURL(
        videoURL_, fnd::bindWeak(this, [](VideoCoverChangeViewController& self, ui::ImagePtr image) {
            self.showCameraView_->setImage(std::move(image));
        }));
    coverProgressBar_->setAccessibilityIdentifier("cover.strip");
    ui::Rect frame = coverProgressBar_->frame();
    // For a page 375 wide the strip starts at 65 + 375 + 20 = 460.
    frame.origin.y = showCameraView_->frame().y() + showCameraView_->frame().height() + 20;
    coverProgressBar_->setFrame(frame);
    view()->addSubview(coverProgressBar_);
}

void VideoCoverChangeViewController::btnRight() {
    const ui::ImagePtr shown = showCameraView_ ? showCameraView_->image() : nullptr;
    // With no receiver or no image yet, nothing is reported, but the page still closes.
    if (returnMessage_ && shown) returnMessage_(shown->copy());
    pop();
}

void VideoCoverChangeViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // The reset makes a second disappearance skip this call.
    if (coverProgressBar_) coverProgressBar_->removeCoverProgressBar();
    coverProgressBar_.reset();
}

}  // namespace zarv
