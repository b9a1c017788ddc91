#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Widgets/TagPulse.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

class TagModel;

// One editable tag of the tag editor: a pulsing point at a spot of the photo, and beside it a
// speech bubble with the title. The bubble sits right of the point (point on the left) or left
// of it and flips with the small arrow button under the point; a long press drags the whole tag,
// never even partly out of its superview; a tap hands the tag to its owner. The point stays on
// showPoint whatever the side. The title is measured once, when the tag is made: a later, longer
// title is cut to that size.
//
// The pulse runs from creation on; a tag taken off its superview is marked willDelete, ends its
// cycle and holds nothing that keeps it alive.
class PhotoTagEditView : public ui::View {
public:
    using TapAction = std::function<void(PhotoTagEditView&)>;

    // labIsLeft 1 puts the point on the left of the bubble; any other value on the right. The
    // show flag changes nothing.
    static std::shared_ptr<PhotoTagEditView> initTitle(const std::string& title, ui::Point point, int32_t labIsLeft,
                                                       bool isShow = true);

    void setupPhotoTagAction(TapAction action) { tapTagSelfAction_ = std::move(action); }

    // The point in percent of the superview's width and height.
    ui::Point getSelfFromSupViewLocation() const;

    const std::string& titleStr() const { return titleStr_; }
    // The label shows the new title in the size measured for the first one.
    void setTitleStr(const std::string& title);
    bool pointIsLeft() const { return pointIsLeft_; }
    // The flag only: nothing moves.
    void setPointIsLeft(bool left) { pointIsLeft_ = left; }
    ui::Point showPoint() const { return showPoint_; }
    ui::Size titleSize() const { return titleSize_; }
    const std::shared_ptr<TagModel>& tagModel() const { return tagModel_; }
    void setTagModel(std::shared_ptr<TagModel> model) { tagModel_ = std::move(model); }
    bool willDelete() const { return willDelete_; }
    void setWillDelete(bool willDelete);

    // Flips the bubble to the other side of the point.
    void changeDirection();
    void tapActionSelf();
    // One pulse cycle (0.6 s out, 0.6 s back, 0.2 s rest); each cycle starts the next.
    void flash();
    // How many pulse cycles have started.
    int flashCount() const { return pulse_.cycles(); }

    // The frame the tag takes for a point (x cut to whole points).
    ui::Rect frameForPoint(ui::Point point) const;


    explicit PhotoTagEditView(ui::Rect frame = {}) : ui::View(frame) {}

protected:
    void didMoveToSuperview() override;

private:
    void build();
    void setPointView();
    // The point's centre x in the view for the current side.
    double pointCenterX() const;
    void mirrorBubble();
    void changeTitleLocation(ui::GestureRecognizer& press);

    ui::Point showPoint_;
    bool pointIsLeft_ = true;
    std::string titleStr_;
    ui::Size titleSize_;
    TapAction tapTagSelfAction_;
    bool willDelete_ = false;
    std::shared_ptr<TagModel> tagModel_;

    std::shared_ptr<ui::View> backgroundWhiteView_;
    std::shared_ptr<ui::View> v1_, v2_, v3_, v4_;
    std::shared_ptr<ui::Button> changeDirectionBtn_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::Label> titleLab_;

    TagPulse pulse_;
};

}  // namespace zarv
