/*
 * Turns a left-edge swipe on a page into an animated pop of that page. The recognizer is made by
 * transitionWithType and does nothing until attachToViewController adds it to a page's view.
 */
#include "Widgets/TagMoveInteractiveTransition.h"

#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"

namespace zarv {

std::shared_ptr<TagMoveInteractiveTransition> TagMoveInteractiveTransition::transitionWithType(int64_t type) {
    auto t = std::make_shared<TagMoveInteractiveTransition>();
    t->type_ = type;
    if (type == 0) {
        auto edge = std::make_shared<ui::ScreenEdgePanGestureRecognizer>(
            fnd::bindWeak(t.get(), &TagMoveInteractiveTransition::handleGestureRecognizer));
        edge->setEdges(ui::RectEdgeLeft);
        t->gesture_ = edge;
    }
    return t;
}

void TagMoveInteractiveTransition::attachToViewController(const std::shared_ptr<ui::ViewController>& page) {
    // Kept weak because the page may own this object through setInteractivePopTransition; a strong
    // pointer would close a cycle.
    presentingVC_ = page;
    if (page && gesture_) page->view()->addGestureRecognizer(gesture_);
}

void TagMoveInteractiveTransition::handleGestureRecognizer(ui::GestureRecognizer& recognizer) {
    // Later states of the same swipe are ignored, so one swipe pops once.
    if (recognizer.state() != ui::GestureState::Began) return;
    auto page = presentingVC_.lock();
    if (!page) return;
    if (auto nav = page->navigationController()) nav->popViewController(true);
}

}  // namespace zarv
