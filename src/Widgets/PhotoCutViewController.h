#pragma once

#include <functional>
#include <memory>

#include "Core/QAVBaseViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace ui {
class PinchGestureRecognizer;
}

namespace zarv {

// Frames a picture in a fixed, screen-wide window (height = ratio × width) before it becomes a
// cover: the picture moves, zooms with two fingers (never narrower than the screen, no limit
// inwards) and turns by quarter turns; "确定" cuts out exactly what the window shows, at the
// picture's own resolution, and hands back (the current source, the cut-out). A landscape
// picture starts at the window's height from its left edge, a portrait one at the screen's width,
// centred vertically. Back calls the cancel block, or pops the page when there is none; the page
// never pops itself after a confirm.
class PhotoCutViewController : public QAVBaseViewController {
public:
    using SuccessBlock = std::function<void(ui::ImagePtr source, ui::ImagePtr cut)>;
    using CancelBlock = std::function<void()>;
    // A single-precision constant, widened.
    static constexpr double kDefaultRatio = static_cast<double>(0.853125f);

    void viewDidLoad() override;

    const ui::ImagePtr& sourceImage() const { return sourceImage_; }
    void setSourceImage(ui::ImagePtr image) { sourceImage_ = std::move(image); }
    // Window height ÷ width; 0 (unset) is the default.
    double ratio() const { return pictureRatio_ > 0 ? pictureRatio_ : kDefaultRatio; }
    void setPictureRatio(double ratio) { pictureRatio_ = ratio; }
    void setPhotoCutViewControllerSuccess(SuccessBlock success, CancelBlock cancel);

    // Confirm: hands back the source and the cut-out.
    void btnRight() override;
    // Back: the cancel block, else a pop.
    void btnLeft() override;
    // A clockwise quarter turn of the picture.
    void rotation();
    // The window's part becomes the picture.
    void cut();
    void pinch(ui::PinchGestureRecognizer& recognizer);

    std::shared_ptr<ui::Button> headRightBtn() const;

private:
    // The rectangle of the picture (its points) that the window shows now.
    ui::Rect cutRectangle() const;

    // The rectangle (points of the source as shown) cut out upright at full resolution, scale 1.
    ui::ImagePtr cutRect(const ui::Rect& rect) const;

    // Window width and height.
    double windowWidth() const;
    double windowHeight() const;

    ui::Size shownSize() const;
    void showPicture(double W, double Hc);

    ui::ImagePtr sourceImage_;
    double pictureRatio_ = 0;
    SuccessBlock cutSuccess_;
    CancelBlock cutCancel_;
    std::shared_ptr<ui::ScrollView> myScrollView_;
    std::shared_ptr<ui::ImageView> picShowImageView_;
    std::shared_ptr<ui::Button> rotationBtn_;
};

}  // namespace zarv
