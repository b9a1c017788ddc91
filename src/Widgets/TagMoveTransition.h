#pragma once

#include <memory>
#include <vector>

#include "ui/Image.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerAnimatedTransitioning.h"

namespace zarv {

// The animator of one push or pop: a tag move (copies of the paired views fly from their place
// on the page that is left to their place on the page that is shown, a tag picture as a tag
// picture with its tags, anything else as a still picture of itself, while the new page fades
// in) or a plain horizontal slide.
class TagMoveTransition : public ui::ViewControllerAnimatedTransitioning {
public:
    bool isPush() const { return isPush_; }
    void setIsPush(bool v) { isPush_ = v; }
    void setIsMagic(bool v) { isMagic_ = v; }
    double duration() const { return duration_; }
    void setDuration(double d) { duration_ = d; }
    void setFromViews(std::vector<std::shared_ptr<ui::View>> v) { fromViews_ = std::move(v); }
    void setToViews(std::vector<std::shared_ptr<ui::View>> v) { toViews_ = std::move(v); }

    // Always 0.3 seconds, whatever duration the move itself runs.
    double transitionDuration(ui::ViewControllerContextTransitioning& context) override;
    void animateTransition(const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) override;

    void magicAnimationFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                          const std::shared_ptr<ui::ViewController>& to,
                                          const std::shared_ptr<ui::View>& containerView, double duration,
                                          const std::shared_ptr<ui::ViewControllerContextTransitioning>& context);
    void defaultAnimationFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                            const std::shared_ptr<ui::ViewController>& to,
                                            const std::shared_ptr<ui::View>& containerView, double duration,
                                            const std::shared_ptr<ui::ViewControllerContextTransitioning>& context);
    // A still picture of the view and its subviews, the size of its bounds at the screen's scale.
    static ui::ImagePtr getImageFromView(const std::shared_ptr<ui::View>& view);

private:
    bool isPush_ = false;
    bool isMagic_ = false;
    double duration_ = 0.3;
    std::vector<std::shared_ptr<ui::View>> fromViews_;
    std::vector<std::shared_ptr<ui::View>> toViews_;
};

}  // namespace zarv
