#pragma once

#include <functional>

#include "App/QAVBaseViewController.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace zarv {

// The cover crop page, least form: the picture under a window of fixed ratio (height ÷ width);
// "确定" cuts the centred band of that ratio. Moving and zooming come with the full page.
class PhotoCutViewController : public QAVBaseViewController {
public:
    using SuccessBlock = std::function<void(ui::ImagePtr source, ui::ImagePtr cut)>;
    using CancelBlock = std::function<void()>;
    static constexpr double kDefaultRatio = 0.853125;

    void viewDidLoad() override;

    const ui::ImagePtr& sourceImage() const { return sourceImage_; }
    void setSourceImage(ui::ImagePtr image) { sourceImage_ = std::move(image); }
    double ratio() const { return ratio_; }
    void setRatio(double ratio) { ratio_ = ratio; }
    void setPhotoCutViewControllerSuccess(SuccessBlock success, CancelBlock cancel);

    // "确定": hands back the source and the cut picture. The caller pops the page.
    void btnRight() override;
    // Back: the cancel callback. The caller pops the page.
    void btnLeft() override;

private:
    ui::ImagePtr sourceImage_;
    double ratio_ = kDefaultRatio;
    SuccessBlock success_;
    CancelBlock cancel_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace zarv
