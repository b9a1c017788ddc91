#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Widgets/TagPulse.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

class TagModel;

// One photo tag: a pulsing dot at a point of a picture with the tag's title in a bubble on its
// right (the dot at the left end) or on its left. A tap reports "tapAction" and runs the tap
// callback; a long press drags the tag while it stays wholly inside its superview. The pulse runs
// while the tag is on a window and ends for good with deleteSelf.
class PhotoTagView : public ui::View {
public:
    using TapAction = std::function<void(PhotoTagView&)>;

    // The tag for `title` at `point` (the host's coordinates). labIsLeft 1 asks for the bubble on
    // the right of the dot, any other value for the left; the screen's edges may turn it round.
    // With isShow false the bubble starts folded into the dot.
    static std::shared_ptr<PhotoTagView> initTitle(const std::string& title, ui::Point point, int32_t labIsLeft,
                                                   bool isShow = true);

    void setupPhotoTagAction(TapAction action) { tapTagSelfAction_ = std::move(action); }

    const std::shared_ptr<TagModel>& tagModel() const { return tagModel_; }
    void setTagModel(std::shared_ptr<TagModel> model) { tagModel_ = std::move(model); }
    const std::string& titleStr() const { return titleStr_; }
    // New title: measured again, and the tag re-framed around the point it was made for.
    void setTitleStr(const std::string& title);
    bool pointIsLeft() const { return pointIsLeft_; }
    void setPointIsLeft(bool left) { pointIsLeft_ = left; }
    ui::Point showPoint() const { return showPoint_; }

    void showTitleView();
    void hiddenTitleView();
    // One cycle of the pulse; each cycle schedules the next.
    void flash();
    void deleteSelf();
    bool willDelete() const { return willDelete_; }
    // Whether a pulse cycle is under way or due.
    bool isPulsing() const { return pulse_.running(); }
    // The dot's centre in percent of the superview's size.
    ui::Point getSelfFromSupViewLocation() const;

    void tapActionSelf();

    const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }

    explicit PhotoTagView(ui::Rect frame = {}) : ui::View(frame) {}

protected:
    void didMoveToSuperview() override;
    void didMoveToWindow() override;

private:
    void build(int32_t labIsLeft, bool isShow);
    void addGestures();
    void buildBubble();
    void buildDots();
    ui::Rect frameAround(ui::Point point) const;
    void changeTitleLocation(ui::GestureRecognizer& press);
    void stopPulse();

    bool willDelete_ = false;
    TapAction tapTagSelfAction_;
    ui::Point showPoint_;
    bool pointIsLeft_ = true;
    std::string titleStr_;
    ui::Size titleSize_;
    std::shared_ptr<ui::View> ringView_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> bubbleImageView_;
    ui::Point backgroundCenterPoint_;
    std::shared_ptr<ui::Label> titleLab_;
    std::shared_ptr<ui::View> outerDot_;
    std::shared_ptr<ui::View> middleDot_;
    std::shared_ptr<ui::View> innerDot_;
    std::shared_ptr<TagModel> tagModel_;

    TagPulse pulse_;
};

}  // namespace zarv
