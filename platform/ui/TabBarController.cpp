/*
 * Holds several child controllers and shows the view of one above a bar of buttons. selected_ is
 * the index everything follows: placeSelectedView() puts the matching view in place and the
 * buttons mirror it. A button tap goes through userSelectIndex(), which consults the delegate, and
 * then setSelectedIndex(), which swaps the views. While on screen, the children are sent their
 * appearance calls by hand as the selection changes. Tabs and selection can be set before the view
 * is loaded; loadView() then builds the bar from them.
 */
#include "ui/TabBarController.h"

#include <algorithm>

#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace ui {

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

void TabBarController::loadView() {
    Rect b = Screen::main().bounds();
    auto v = std::make_shared<View>(b);
    v->setBackgroundColor(Color::white());
    tabBar_ = std::make_shared<TabBar>(Rect{0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
    tabBar_->setBackgroundColor(Color::hex(0xf7f7f7));
    // Applies a hidden state that was set before the bar existed.
    tabBar_->setHidden(tabBarHidden_);
    v->addSubview(tabBar_);
    setView(v);
    rebuildButtons();
}

std::shared_ptr<TabBar> TabBarController::tabBar() {
    // Asking for the view loads it, which creates the bar.
    view();
    return tabBar_;
}

void TabBarController::setTabBarHidden(bool hidden) {
    tabBarHidden_ = hidden;
    if (tabBar_) tabBar_->setHidden(hidden);
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs) {
    auto self = shared_from_this();
    // Read before tabs_ is replaced, as the selection is only an index into it.
    auto old = selectedViewController();
    bool onScreen = isViewLoaded() && isVisible();
    for (auto& vc : tabs_) {
        // Controllers that are in both lists stay children and keep their views.
        if (std::find(vcs.begin(), vcs.end(), vc) != vcs.end()) continue;
        if (vc == old && onScreen) {
            vc->beginAppearanceTransition(false, false);
            vc->endAppearanceTransition();
        }
        if (vc->isViewLoaded()) vc->view()->removeFromSuperview();
        vc->willMoveToParentViewController(nullptr);
        vc->removeFromParentViewController();
    }
    tabs_ = vcs;
    for (auto& vc : tabs_) {
        // Only newcomers are added and told of their parent; those kept from the old list already
        // have it.
        if (vc->parentViewController() == self) continue;
        addChildViewController(vc);
        vc->didMoveToParentViewController(self);
    }
    // The index is kept, not the controller, and is cut to the new count: with 2 selected, a list
    // of two tabs selects 1. A first list selects 0, and an empty one gives -1.
    selected_ = tabs_.empty() ? -1 : std::clamp<int64_t>(selected_ < 0 ? 0 : selected_, 0, static_cast<int64_t>(tabs_.size()) - 1);
    if (tabBar_) rebuildButtons();
    auto now = selectedViewController();
    if (isViewLoaded()) placeSelectedView();
    if (onScreen && now && now != old) {
        now->beginAppearanceTransition(true, false);
        now->endAppearanceTransition();
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= static_cast<int64_t>(tabs_.size())) return nullptr;
    return tabs_[selected_];
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
    auto it = std::find(tabs_.begin(), tabs_.end(), vc);
    if (it != tabs_.end()) setSelectedIndex(it - tabs_.begin());
}

void TabBarController::setSelectedIndex(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(tabs_.size()) || index == selected_) return;
    auto old = selectedViewController();
    auto now = tabs_[index];
    bool onScreen = isViewLoaded() && isVisible();
    if (onScreen) {
        // Loads the view before the appearance call, so the child is not told it will appear
        // without one.
        now->view();
        if (old) old->beginAppearanceTransition(false, false);
        now->beginAppearanceTransition(true, false);
    }
    // Must change before placeSelectedView(), which looks the selected controller up by this
    // index. The swap sits between the begin and end appearance calls, so children hear "will"
    // before it and "did" after it.
    selected_ = index;
    if (isViewLoaded()) placeSelectedView();
    if (tabBar_) {
        tabBar_->selected_ = index;
        for (size_t i = 0; i < tabBar_->buttons_.size(); ++i)
            tabBar_->buttons_[i]->setSelected(static_cast<int64_t>(i) == index);
    }
    if (onScreen) {
        if (old) old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
}

void TabBarController::userSelectIndex(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(tabs_.size())) return;
    auto vc = tabs_[index];
    // Holds the controller for the whole call, since the delegate's code may release it; vc is
    // likewise a copy, in case the delegate changes the tabs.
    auto self = std::static_pointer_cast<TabBarController>(shared_from_this());
    if (auto d = delegate(); d && !d->shouldSelectViewController(*this, vc)) return;
    if (index == selected_) {
        // Tapping the tab already selected takes its navigation stack back to the root.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) nav->popToRootViewController(true);
    } else {
        setSelectedIndex(index);
    }
    // Sent for a repeated tap too, but not for a selection made in code through
    // setSelectedIndex().
    if (auto d = delegate()) d->didSelectViewController(*this, vc);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearanceForwarding() {
    // The selected view is put in place before the child is handed back for its appearance calls.
    // Only that child is returned, so the other tabs hear nothing.
    placeSelectedView();
    auto s = selectedViewController();
    if (!s) return {};
    return {s};
}

void TabBarController::placeSelectedView() {
    if (!isViewLoaded()) return;
    auto v = view();
    auto sel = selectedViewController();
    // Views of the other tabs leave the hierarchy but stay loaded. Checking isViewLoaded() first
    // keeps view() from loading a tab that was never shown.
    for (auto& vc : tabs_)
        if (vc != sel && vc->isViewLoaded() && vc->view()->superview() == v) vc->view()->removeFromSuperview();
    if (!sel) return;
    auto sv = sel->view();
    if (sv->superview() != v) {
        // The child fills the whole view, running beneath the bar, which stays in front. The frame
        // is set only on insertion; a view already in place is left as it is.
        sv->setFrame(v->bounds());
        v->insertSubviewBelow(sv, tabBar_);
    }
}

void TabBarController::rebuildButtons() {
    if (!tabBar_) return;
    for (auto& b : tabBar_->buttons_) b->removeFromSuperview();
    tabBar_->buttons_.clear();
    // Buttons share the width equally: four tabs over 320 points get 80 each, so the third starts
    // at 160.
    double w = tabs_.empty() ? 0 : tabBar_->bounds().width() / static_cast<double>(tabs_.size());
    for (size_t i = 0; i < tabs_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(Rect{w * static_cast<double>(i), 0, w, TabBar::kHeight});
        button->setItem(tabs_[i]->tabBarItem());
        button->setSelected(static_cast<int64_t>(i) == selected_);
        int64_t index = static_cast<int64_t>(i);
        // The controller owns the bar, which owns the buttons and their actions, so a strong
        // reference back would form a cycle. The captured index stays right because
        // setViewControllers() rebuilds the buttons whenever the tabs change.
        button->addAction(TouchUpInside,
                          fnd::bindWeak(this, [index](TabBarController& self, Control&) { self.userSelectIndex(index); }));
        tabBar_->addSubview(button);
        tabBar_->buttons_.push_back(button);
    }
    tabBar_->selected_ = selected_;
}

void TabBarController::updateTabBarItems() {
    if (!tabBar_) return;
    // Refreshes the items in place, keeping the buttons and their selected state.
    for (size_t i = 0; i < tabBar_->buttons_.size() && i < tabs_.size(); ++i) tabBar_->buttons_[i]->setItem(tabs_[i]->tabBarItem());
}

}  // namespace ui
