/*
 * Keeps the view tree and its geometry, and finds who gets touches and the keyboard. attach() and
 * removeFromSuperview() change a view's parent, its parent's list and its window together, calling
 * the hooks around the change. Geometry is stored as bounds, centre and transform: the frame is
 * worked out from them, and conversions between views go through the topmost ancestor. The first
 * responder is a single pointer shared by all views. Much of this calls shared_from_this(), so a
 * view must be held by a shared_ptr before it is used in a tree.
 */
#include "ui/View.h"

#include <cmath>

#include "foundation/TypeName.h"

#include "ui/GestureRecognizer.h"
#include "ui/ViewController.h"

namespace ui {

// typeid(*this) sees the object's actual class, so subclasses get their own name without
// overriding this.
std::string View::className() const { return fnd::typeName(typeid(*this)); }

namespace {

// Held weakly: being first responder does not keep a view alive, and a destroyed one reads as
// null.
std::weak_ptr<View>& currentFirstResponder() {
    static std::weak_ptr<View> current;
    return current;
}

std::function<void(const std::shared_ptr<View>&)>& firstResponderObserver() {
    static std::function<void(const std::shared_ptr<View>&)> observer;
    return observer;
}

// A point in the view's bounds coordinates to its superview's coordinates (scale, rotation and
// translation of the transform about the centre, as the phone applies them).
Point toSuperview(const View& v, Point p) {
    Rect b = v.bounds();
    AffineTransform t = v.transform();
    // Measured from the middle of the bounds, about which scale and rotation turn. A bounds origin
    // of (0, 40) shows the content 40 points higher. With bounds of 100 by 50 at centre (60, 45)
    // and no transform, (10, 5) becomes (20, 25).
    double x = p.x - b.origin.x - b.size.width / 2;
    double y = p.y - b.origin.y - b.size.height / 2;
    x *= t.scaleX;
    y *= t.scaleY;
    if (t.rotation != 0) {
        double c = std::cos(t.rotation), s = std::sin(t.rotation);
        double rx = x * c - y * s, ry = x * s + y * c;
        x = rx;
        y = ry;
    }
    Point center = v.center();
    return {x + t.translateX + center.x, y + t.translateY + center.y};
}

Point fromSuperview(const View& v, Point p) {
    Rect b = v.bounds();
    AffineTransform t = v.transform();
    Point center = v.center();
    // Undoes toSuperview() in reverse order: translation, rotation, then scale. The two must be
    // changed together, or hit testing and conversions stop matching.
    double x = p.x - center.x - t.translateX;
    double y = p.y - center.y - t.translateY;
    if (t.rotation != 0) {
        double c = std::cos(-t.rotation), s = std::sin(-t.rotation);
        double rx = x * c - y * s, ry = x * s + y * c;
        x = rx;
        y = ry;
    }
    // A scale of 0 cannot be undone; the coordinate then falls on the middle of the bounds.
    x = t.scaleX != 0 ? x / t.scaleX : 0;
    y = t.scaleY != 0 ? y / t.scaleY : 0;
    return {x + b.size.width / 2 + b.origin.x, y + b.size.height / 2 + b.origin.y};
}

// The point in the coordinates of the topmost ancestor of v.
Point toRoot(const View* v, Point p) {
    while (v) {
        auto parent = v->superview();
        // The topmost view's own position is not applied, so the result is in its bounds
        // coordinates.
        if (!parent) break;
        p = toSuperview(*v, p);
        v = parent.get();
    }
    return p;
}

Point fromRoot(const View* v, Point p) {
    std::vector<const View*> chain;
    for (const View* cur = v; cur;) {
        auto parent = cur->superview();
        if (!parent) break;
        chain.push_back(cur);
        cur = parent.get();
    }
    // The chain was gathered from the view upwards but is applied from the top down, since each
    // step needs the point in the parent's coordinates.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = fromSuperview(**it, p);
    return p;
}

}  // namespace

View::View(Rect frame) {
    bounds_ = Rect(0, 0, frame.size.width, frame.size.height);
    center_ = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
}

View::~View() = default;

// Rotation is left out: the frame is the scaled size around the moved centre. Bounds of 100 by 40
// at scale 2 and centre (100, 100) give the frame (0, 60, 200, 80).
Rect View::frame() const {
    double w = bounds_.size.width * std::abs(transform_.scaleX);
    double h = bounds_.size.height * std::abs(transform_.scaleY);
    return {center_.x + transform_.translateX - w / 2, center_.y + transform_.translateY - h / 2, w, h};
}

void View::setFrame(const Rect& frame) {
    // Divides the scale out again so that frame() returns what was set: at scale 2, a frame 200
    // wide stores bounds 100 wide. A scale of 0 counts as 1 to avoid the division.
    double sx = transform_.scaleX != 0 ? std::abs(transform_.scaleX) : 1;
    double sy = transform_.scaleY != 0 ? std::abs(transform_.scaleY) : 1;
    Size size{frame.size.width / sx, frame.size.height / sy};
    // Only a new size asks for layout; a view that merely moves keeps its subviews where they are.
    if (size != bounds_.size) needsLayout_ = true;
    bounds_.size = size;
    center_ = {frame.origin.x + frame.size.width / 2 - transform_.translateX,
               frame.origin.y + frame.size.height / 2 - transform_.translateY};
}

void View::setBounds(const Rect& bounds) {
    if (bounds.size != bounds_.size) needsLayout_ = true;
    bounds_ = bounds;
}

void View::setCenter(Point center) { center_ = center; }

void View::setTransform(const AffineTransform& t) { transform_ = t; }

// The tree.

void View::addSubview(const std::shared_ptr<View>& view) { attach(view, subviews_.size() + 1); }

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) { attach(view, index); }

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (view == sibling) return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // A sibling that is not ours gives no position, so the view goes in front of everything.
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    size_t index = it - subviews_.begin();
    // Taking the view out first (when it is our own subview in front of sibling) shifts nothing
    // below the sibling; one behind the sibling moves the sibling's index down by one.
    if (view && view->superview().get() == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin();
        if (static_cast<size_t>(cur) < index) --index;
    }
    attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    if (view == sibling) return;
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    // attach() takes a view of our own out before inserting it, so the index must fit the
    // shortened list. Moving A above C in [A, B, C]: 3 becomes 2, and [B, C] turns into [B, C, A].
    size_t index = it - subviews_.begin() + 1;
    if (view && view->superview().get() == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin();
        if (static_cast<size_t>(cur) < index) --index;
    }
    attach(view, index);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // The end of the list is the front, which hitTest() asks first.
    subviews_.erase(it);
    subviews_.push_back(view);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
}

void View::attach(const std::shared_ptr<View>& view, size_t index) {
    // A view cannot become its own descendant: that would make a cycle of strong pointers.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    auto self = shared_from_this();
    auto old = view->superview();
    // Such a reorder runs no hooks and leaves the window alone.
    if (old.get() == this) {
        // Only a move inside our own list.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        return;
    }
    view->willMoveToSuperview(this);
    // The hook may have moved the view itself; what counts is where it is now.
    old = view->superview();
    if (old.get() == this) return;
    if (old) {
        // The old parent's list is edited directly, without removeFromSuperview(): the view hears
        // of one move, not of a removal and an addition, and keeps the keyboard if it has it.
        old->willRemoveSubview(*view);
        auto& list = old->subviews_;
        list.erase(std::remove(list.begin(), list.end(), view), list.end());
    }
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = self;
    // Parent and window are set before the hooks below run, so they see the view in its final
    // place. didMoveToWindow() therefore comes before didMoveToSuperview().
    view->setWindowRecursively(window_);
    didAddSubview(*view);
    view->didMoveToSuperview();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) return;
    auto self = shared_from_this();  // keeps us alive through the callbacks
    willMoveToSuperview(nullptr);
    if (superview() != parent) return;  // the hook moved or removed the view itself
    // The keyboard is given up while the view is still in the tree, so its handlers can still
    // reach its ancestors. The answer is not looked at: a refusal does not stop the removal.
    if (auto responder = firstResponder(); responder && (responder.get() == this || responder->isDescendantOf(*this)))
        responder->resignFirstResponder();
    parent->willRemoveSubview(*this);
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    superview_.reset();
    setWindowRecursively({});
    didMoveToSuperview();
}

// A view counts as its own descendant; endEditing() relies on this when called on the responder
// itself.
bool View::isDescendantOf(const View& ancestor) const {
    for (auto cur = shared_from_this(); cur; cur = cur->superview())
        if (cur.get() == &ancestor) return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(int64_t tag) {
    // Searches depth first, the view itself before its subviews and those from back to front; the
    // first match wins.
    if (tag_ == tag) return shared_from_this();
    for (auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

std::shared_ptr<Window> View::window() const { return window_.lock(); }

void View::setWindowForTree(const std::weak_ptr<Window>& window) { setWindowRecursively(window); }

void View::setWindowRecursively(const std::weak_ptr<Window>& window) {
    // Two weak pointers mean the same window when neither orders before the other, which can be
    // told even after the window is gone.
    bool changed = window_.owner_before(window) || window.owner_before(window_) ||
                   window_.expired() != window.expired();
    window_ = window;
    // A copy, since the hooks called on the way may add or remove subviews. Subviews hear of the
    // new window before this view does.
    auto subs = subviews_;
    for (auto& sub : subs) sub->setWindowRecursively(window);
    if (changed) didMoveToWindow();
}

// Coordinates.

Point View::convertPointTo(Point p, const View* other) const {
    // A null view stands for the topmost ancestor. Two views need the same topmost ancestor for
    // the result to mean anything.
    Point root = toRoot(this, p);
    return other ? fromRoot(other, root) : root;
}

Point View::convertPointFrom(Point p, const View* other) const {
    Point root = other ? toRoot(other, p) : p;
    return fromRoot(this, root);
}

Rect View::convertRectTo(const Rect& r, const View* other) const {
    Point a = convertPointTo(r.origin, other);
    // Two opposite corners are converted; a negative scale or a half turn can swap them, so the
    // smaller coordinates become the origin and the sizes are made positive.
    Point b = convertPointTo({r.origin.x + r.size.width, r.origin.y + r.size.height}, other);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect View::convertRectFrom(const Rect& r, const View* other) const {
    Point a = convertPointFrom(r.origin, other);
    Point b = convertPointFrom({r.origin.x + r.size.width, r.origin.y + r.size.height}, other);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Layout.

void View::layoutIfNeeded() {
    auto self = shared_from_this();
    if (needsLayout_) {
        // Cleared before the call, so a layout request made during layoutSubviews() is kept for
        // the next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Subviews come after their parent because its layout may resize them and so mark them as
    // needing their own. The copy allows the list to change meanwhile.
    auto subs = subviews_;
    for (auto& sub : subs) sub->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame({f.origin, s});
}

// Touches.

std::shared_ptr<View> View::hitTest(Point p) {
    // A point outside the bounds is refused before the subviews are asked, so the part of a
    // subview that sticks out gets no touches.
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(p)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto& sub = *it;
        if (auto hit = sub->hitTest(fromSuperview(*sub, p))) return hit;
    }
    return shared_from_this();
}

bool View::pointInside(Point p) const { return bounds_.contains(p); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view. It must leave the old one first, because that removal
    // clears its view, which is set to this one at the end.
    if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) == gestureRecognizers_.end())
        gestureRecognizers_.push_back(recognizer);
    recognizer->setView(weak_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    recognizer->setView({});
}

// First responder.

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto current = firstResponder();
    if (current.get() == this) return true;
    // The current responder may refuse to give way; then it keeps the keyboard and this view does
    // not get it.
    if (current && !current->resignFirstResponder()) return false;
    setFirstResponderInternal(shared_from_this());
    return true;
}

bool View::resignFirstResponder() {
    if (isFirstResponder()) setFirstResponderInternal(nullptr);
    return true;
}

bool View::isFirstResponder() const { return currentFirstResponder().lock().get() == this; }

std::shared_ptr<View> View::firstResponder() { return currentFirstResponder().lock(); }

bool View::endEditing(bool force) {
    auto current = firstResponder();
    if (!current || !current->isDescendantOf(*this)) return false;
    if (current->resignFirstResponder()) return true;
    // With force, a refusal is overruled. The check leaves the role alone if the refusing view has
    // meanwhile lost it to another.
    if (force && current->isFirstResponder()) setFirstResponderInternal(nullptr);
    return force;
}

void View::setFirstResponderObserver(std::function<void(const std::shared_ptr<View>&)> observer) {
    firstResponderObserver() = std::move(observer);
}

void View::setFirstResponderInternal(const std::shared_ptr<View>& view) {
    // Stored before the observer runs, so an observer that asks firstResponder() gets the new
    // answer. Null tells it that nobody has the keyboard.
    currentFirstResponder() = view;
    if (auto& observer = firstResponderObserver()) observer(view);
}

// The nearest controller counts, starting with the view's own and going up through the ancestors.
std::shared_ptr<ViewController> View::owningViewController() const {
    for (auto cur = shared_from_this(); cur; cur = cur->superview())
        if (auto c = cur->controller_.lock()) return c;
    return nullptr;
}

Point Touch::locationInView(const View& view) const { return view.convertPointFrom(windowLocation, nullptr); }

// The next responder: the page whose root view this is, else the superview.
#define ZARV_FORWARD_TOUCHES(method)                                  \
    void View::method(const std::vector<Touch>& touches) {            \
        if (auto controller = controller_.lock()) {                   \
            controller->method(touches);                              \
            return;                                                   \
        }                                                             \
        if (auto parent = superview()) parent->method(touches);       \
    }
// A live controller takes the touches in place of the superview, so this chain goes no further up
// by itself. Without either, the touches are dropped.
ZARV_FORWARD_TOUCHES(touchesBegan)
ZARV_FORWARD_TOUCHES(touchesMoved)
ZARV_FORWARD_TOUCHES(touchesEnded)
ZARV_FORWARD_TOUCHES(touchesCancelled)
#undef ZARV_FORWARD_TOUCHES

}  // namespace ui
