/*
 * Keeps the window's subviews stacked with the root page at the bottom, presented pages above it
 * and overlays on top, and drives the root controller's appearance calls. The order rests on
 * overlays_, which lists overlays from lowest to highest. Appearance calls wait for visible_, set
 * by the first makeKeyAndVisible; a root set earlier gets them then.
 */
#include "ui/Window.h"

#include <algorithm>

#include "ui/Application.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

std::shared_ptr<Window> Window::create() {
    auto w = std::make_shared<Window>(Screen::main().bounds());
    w->adoptTree();
    return w;
}

Window::Window(Rect frame) : View(frame) {
    setHidden(true);
}

Window::~Window() = default;

// shared_from_this needs an owning shared_ptr, so this cannot run in the constructor; the methods
// that add views call it first, and repeat calls change nothing.
void Window::adoptTree() {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    if (window().get() != this) setWindowForTree(self);
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& vc) {
    adoptTree();
    if (vc == root_) return;
    auto old = root_;
    bool shown = visible_;
    if (old && shown) old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    root_ = vc;
    if (vc) {
        auto v = vc->view();
        v->setFrame(bounds());
        // Index 0 keeps a root set late beneath pages and overlays already present.
        insertSubview(v, 0);
        if (shown) vc->beginAppearanceTransition(true, false);
    }
    if (old && shown) old->endAppearanceTransition();
    if (vc && shown) vc->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
    adoptTree();
    setHidden(false);
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    Application::shared().makeKeyWindow(self);
    Keyboard::shared();
    // A repeat call stops here, so the root does not appear twice.
    if (visible_) return;
    visible_ = true;
    if (root_) {
        root_->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        root_->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::addOverlay(const std::shared_ptr<View>& view) {
    adoptTree();
    if (!view) return;
    // A view added again moves to the end instead of being listed twice.
    std::erase(overlays_, view);
    overlays_.push_back(view);
    addSubview(view);
}

void Window::removeOverlay(const std::shared_ptr<View>& view) {
    auto it = std::find(overlays_.begin(), overlays_.end(), view);
    if (it == overlays_.end()) return;
    overlays_.erase(it);
    // A view its owner has since moved to another parent stays there.
    if (view->superview().get() == this) view->removeFromSuperview();
}

void Window::addPresentationView(const std::shared_ptr<View>& view) {
    adoptTree();
    // Overlays removed from the tree by their owners leave the list here too.
    std::erase_if(overlays_, [this](const std::shared_ptr<View>& o) { return o->superview().get() != this; });
    if (overlays_.empty()) {
        addSubview(view);
    } else {
        // With overlays A then B, front() is A, so the page lands under both.
        insertSubviewBelow(view, overlays_.front());
    }
}

std::shared_ptr<View> Window::hitTestPoint(Point p) {
    layoutIfNeeded();
    return hitTest(p);
}

std::shared_ptr<ViewController> Window::topViewController() const {
    return root_ ? root_->topPresentedViewController() : nullptr;
}

void Window::layoutSubviews() {
    if (root_ && root_->isViewLoaded()) {
        auto v = root_->view();
        if (v->superview().get() == this) v->setFrame(bounds());
    }
}

}  // namespace ui
