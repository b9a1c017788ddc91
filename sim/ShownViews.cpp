/*
 * Walks a window's view tree to list what shows, and a page tree to find where going back is
 * possible. A hidden or nearly transparent view drops out with its whole subtree. The clip narrows
 * on the way down, parents listed before their children.
 */
#include "ShownViews.h"

#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

void collect(const std::shared_ptr<ui::View>& view, const ui::Rect& clip, std::vector<ShownView>& out) {
    if (!isVisible(*view)) return;
    const ui::Rect full = view->convertRectTo(view->bounds(), nullptr);
    const ui::Rect shown = full.intersection(clip);
    out.push_back({view, shown});
    // A view that does not clip hands on its parent's clip, so a child can show outside it even
    // when its own rectangle is empty.
    const ui::Rect childClip = view->clipsToBounds() ? shown : clip;
    for (const auto& sub : view->subviews())
        if (sub) collect(sub, childClip, out);
}

}  // namespace

bool isVisible(const ui::View& view) { return !view.isHidden() && view.alpha() >= 0.01; }

std::vector<ShownView> backToFront(ui::Window& window) {
    std::vector<ShownView> all;
    const ui::Rect screen = window.bounds();
    // The window itself may still be hidden before the app made it visible; its content counts.
    all.push_back({window.shared_from_this(), screen});
    for (const auto& sub : window.subviews())
        if (sub) collect(sub, screen, all);
    return all;
}

std::vector<ShownView> frontToBack(ui::Window& window) {
    auto all = backToFront(window);
    return {all.rbegin(), all.rend()};
}

std::shared_ptr<ui::NavigationController> navigationToPop(const std::shared_ptr<ui::ViewController>& vc) {
    if (!vc) return nullptr;
    const auto& children = vc->childViewControllers();
    // Last child first; vc itself counts only when no visible child yields a match.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        if (auto nav = navigationToPop(*it)) return nav;
    }
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc);
    // A lone page is the root, with nothing beneath it to return to.
    if (nav && nav->viewControllers().size() > 1) return nav;
    return nullptr;
}

}  // namespace sim
