/*
 * Runs the animation of one push or pop, either as copies of views flying between two pages or as
 * a sideways slide. animateTransition chooses by isMagic_, and both paths report to the context in
 * their completion block, which ends the transition. fromViews_ and toViews_ are paired by index
 * and must be set before a tag move starts; isPush_ only sets the direction of the slide.
 */
#include "Widgets/TagMoveTransition.h"

#include "Widgets/TagImageView.h"
#include "render/Renderer.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"

namespace zarv {

double TagMoveTransition::transitionDuration(ui::ViewControllerContextTransitioning&) { return 0.3; }

void TagMoveTransition::animateTransition(const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) {
    auto from = context->fromViewController();
    auto to = context->toViewController();
    // The incoming page is laid out first, because the tag move reads the frames of views in it as
    // landing places.
    if (to) to->view()->layoutIfNeeded();
    if (isMagic_)
        magicAnimationFromViewController(from, to, context->containerView(), duration_, context);
    else
        defaultAnimationFromViewController(from, to, context->containerView(), duration_, context);
}

ui::ImagePtr TagMoveTransition::getImageFromView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    return render::Renderer().renderView(*view, view->bounds().size);
}

namespace {

// Gives a view's frame in the container's coordinates. With plain offsets, a view at (10, 20) in a
// superview at window (0, 100) is at window (10, 120); in a container at window (0, 64) that
// becomes (10, 56). A view without a superview has nothing to convert from, so its frame is
// returned as it is.
ui::Rect frameInContainer(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container) {
    auto super = view->superview();
    if (!super) return view->frame();
    // Both sides in window coordinates, so views outside the container's branch convert too.
    ui::Rect inWindow = super->convertRectTo(view->frame(), nullptr);
    return container->convertRectFrom(inWindow, nullptr);
}

}  // namespace

void TagMoveTransition::magicAnimationFromViewController(
    const std::shared_ptr<ui::ViewController>& from, const std::shared_ptr<ui::ViewController>& to,
    const std::shared_ptr<ui::View>& containerView, double duration,
    const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) {
    std::vector<std::shared_ptr<ui::View>> copies;
    for (const auto& v : fromViews_) {
        std::shared_ptr<ui::View> copy;
        const ui::Rect frame = frameInContainer(v, containerView);
        if (auto tagged = std::dynamic_pointer_cast<TagImageView>(v)) {
            auto picture = TagImageView::create(frame);
            picture->setImage(tagged->showImg());
            // Must follow setImage, which takes the tags off.
            picture->setTagModels(tagged->tagModels().value());
            copy = picture;
        } else {
            auto still = std::make_shared<ui::ImageView>(frame);
            still->setImage(getImageFromView(v));
            copy = still;
        }
        // Hidden only after its copy is made, so the copy takes its place; the completion sets the
        // alpha back to 1.
        v->setAlpha(0);
        copies.push_back(copy);
    }
    auto toView = to->view();
    toView->setFrame(containerView->bounds());
    toView->setAlpha(0);
    if (toView->superview() != containerView) containerView->addSubview(toView);
    else containerView->bringSubviewToFront(toView);
    // The targets stay hidden while the new page fades in, so each picture is not seen twice
    // before its copy lands.
    for (const auto& v : toViews_) v->setAlpha(0);
    // Added in reverse, so the copy of the first pair ends up on top.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) containerView->addSubview(*it);

    // The blocks capture local copies of the lists, so they depend neither on this animator's
    // lifetime nor on a later setFromViews or setToViews.
    auto fromViews = fromViews_;
    auto toViews = toViews_;
    ui::Animation::animateWithDuration(
        duration, 0, 1.0, 0, ui::AnimationOptionNone,
        [toView, copies, toViews, containerView] {
            toView->setAlpha(1);
            // A copy without a partner does not move: with three copies and two targets, the third
            // stays where it is until the completion removes it.
            for (size_t i = 0; i < copies.size() && i < toViews.size(); ++i)
                copies[i]->setFrame(frameInContainer(toViews[i], containerView));
        },
        [copies, fromViews, toViews, context](bool) {
            for (size_t i = 0; i < copies.size(); ++i) {
                if (i < toViews.size()) toViews[i]->setAlpha(1);
                fromViews[i]->setAlpha(1);
                copies[i]->removeFromSuperview();
            }
            context->completeTransition(!context->transitionWasCancelled());
        });
}

void TagMoveTransition::defaultAnimationFromViewController(
    const std::shared_ptr<ui::ViewController>& from, const std::shared_ptr<ui::ViewController>& to,
    const std::shared_ptr<ui::View>& containerView, double duration,
    const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) {
    // On a push with both pages 375 wide, the new page starts at x = 375 and moves to 0 while the
    // old one moves from 0 to -375. On a pop the signs flip: the new page comes from -375 and the
    // old one leaves to 375.
    const double dir = isPush_ ? 1 : -1;
    auto toView = to->view();
    auto fromView = from->view();
    const double width = toView->frame().width();
    toView->setFrame(toView->frame().offsetBy(dir * width, 0));
    containerView->addSubview(toView);
    containerView->addSubview(fromView);
    ui::Animation::animateWithDuration(
        duration,
        [toView, fromView, dir] {
            toView->setFrame(toView->frame().offsetBy(-dir * toView->frame().width(), 0));
            fromView->setFrame(fromView->frame().offsetBy(-dir * fromView->frame().width(), 0));
        },
        [fromView, context](bool) {
            fromView->removeFromSuperview();
            context->completeTransition(!context->transitionWasCancelled());
        });
}

}  // namespace zarv
