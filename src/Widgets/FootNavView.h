#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

// One item of the app's own tab bar: a picture (with a small title under it in the title form)
// that tells its owner of every tap and animates as it is selected and unselected.
//
// Picture-pair form (footNavAnimateEnum 1): the picture shrinks and springs back as the selected
// picture; unselecting shows the normal picture at once. Title form (footNavAnimateEnum 0): the
// title fades out and the picture moves to the middle and grows; unselecting reverses it.
class FootNavView : public ui::View {
public:
    using SelectCallback = std::function<void(FootNavView&)>;

    FootNavView(ui::Rect frame, ui::ImagePtr image, const std::string& title);
    FootNavView(ui::Rect frame, ui::ImagePtr image, ui::ImagePtr highlightedImage);

    // The makers: the item is built once it is held by a shared pointer (subviews, tap recogniser).
    static std::shared_ptr<FootNavView> initWithFrame(ui::Rect frame, ui::ImagePtr image, const std::string& title);
    static std::shared_ptr<FootNavView> initWithFrame(ui::Rect frame, ui::ImagePtr image, ui::ImagePtr highlightedImge);

    // The tap: the callback first, then the select animation of the form.
    void tapGestureRecognizer();
    // true does exactly what a tap does; false runs the unselect animation of the form.
    void setBtnSelect(bool select);

    void animationSelect_changeImg();
    void animationUnselected_changeImg();
    void animationSelect_boost();
    void animationUnselected_boost();

    void setSelectFootNavBtn(SelectCallback callback) { selectFootNavBtn_ = std::move(callback); }

    bool isSelect() const { return isSelect_; }
    const ui::ImagePtr& normalImage() const { return normalImage_; }
    const ui::ImagePtr& highlightedImage() const { return highlightedImage_; }

private:
    void installTap();
    bool isInGrownState() const;
    bool isInRestState() const;

    bool isSelect_ = false;
    std::shared_ptr<ui::ImageView> showImageView_;
    std::shared_ptr<ui::Label> showLabel_;
    uint64_t footNavAnimateEnum_ = 0;
    SelectCallback selectFootNavBtn_;
    ui::ImagePtr normalImage_;
    ui::ImagePtr highlightedImage_;
};

}  // namespace zarv
