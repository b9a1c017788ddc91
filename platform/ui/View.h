#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class Painter;
class ViewController;
class Window;

// The retained view: a rectangle in its superview's coordinates with its subviews in back-to-front
// order. Views are always held by std::shared_ptr (make them with std::make_shared); a view holds
// its subviews strongly and its superview and window weakly.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name that finders and view dumps show: the view's own C++ class name, without
    // namespace ("View", "Label", "HeadNavigationView"), taken from its type.
    std::string className() const;

    // Geometry. frame is in the superview's coordinates; bounds in the view's own (its origin is
    // the scroll offset for scroll views). Changing the size marks the view for layout.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color c) { backgroundColor_ = c; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c) { borderColor_ = c; }
    // A dashed outline over the whole bounds, drawn above the subviews (a dashed shape layer).
    struct DashedBorder {
        double lineWidth = 1;
        std::vector<double> pattern;  // on, off, … lengths in points
        Color color = Color::black();
    };
    const std::optional<DashedBorder>& dashedBorder() const { return dashedBorder_; }
    void setDashedBorder(std::optional<DashedBorder> border) { dashedBorder_ = std::move(border); }
    struct Shadow {
        Color color = Color::black();
        double opacity = 0;
        Size offset{0, -3};
        double radius = 3;
    };
    const Shadow& shadow() const { return shadow_; }
    void setShadow(const Shadow& s) { shadow_ = s; }

    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    // A name for the view that tests and assistive tools find it by; never shown.
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // The tree.
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;
    // The first view in this subtree (this view included) whose tag matches.
    std::shared_ptr<View> viewWithTag(int64_t tag);
    std::shared_ptr<Window> window() const;
    // Sets the window of this view and every view below it, calling didMoveToWindow() on each view
    // whose window changed. The window calls it for its own tree; addSubview/removeFromSuperview
    // keep it up to date afterwards.
    void setWindowForTree(const std::weak_ptr<Window>& window);

    // Coordinates. A null `other` means the window.
    Point convertPointTo(Point p, const View* other) const;
    Point convertPointFrom(Point p, const View* other) const;
    Rect convertRectTo(const Rect& r, const View* other) const;
    Rect convertRectFrom(const Rect& r, const View* other) const;

    // Layout.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Runs layoutSubviews() here and below wherever a layout is pending.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual Size sizeThatFits(Size size) const { return bounds_.size; }
    void sizeToFit();
    // Called just before the view joins a superview (newSuperview) or leaves its superview
    // (nullptr): by addSubview and its kin, removeFromSuperview and a move between superviews.
    // A view that keeps company outside itself (a backdrop laid in its host) puts it in or takes
    // it out here.
    virtual void willMoveToSuperview(View* newSuperview) {}
    // Called when the view joined or left a superview or a window.
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

    // Touches. hitTest answers the frontmost descendant (or this view) under the point, skipping
    // views that are hidden, nearly transparent (alpha < 0.01) or not user-interactive.
    virtual std::shared_ptr<View> hitTest(Point p);
    virtual bool pointInside(Point p) const;

    // Raw touches, sent to the view that hit testing found under the finger. A view that does not
    // handle them passes them on: to its controller when it is a page's root view, else to its
    // superview (the phone's responder chain).
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // First responder: one view per process holds the keyboard focus (text fields and views).
    virtual bool canBecomeFirstResponder() const { return false; }
    // Answers whether the view now is the first responder.
    virtual bool becomeFirstResponder();
    // Answers whether the view gave up the focus (true when it did not have it).
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<View> firstResponder();
    // Resigns the first responder when it is this view or below it; answers whether it did.
    bool endEditing(bool force = true);
    // Told whenever the first responder changes (the keyboard stand-in listens); nullptr = none.
    static void setFirstResponderObserver(std::function<void(const std::shared_ptr<View>&)> observer);

    // The responder walk: the controller whose root view this is, or the nearest one above.
    std::shared_ptr<ViewController> owningViewController() const;
    std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }
    void setViewController(const std::weak_ptr<ViewController>& controller) { controller_ = controller; }

    // The text a person reads on this view (labels, buttons, fields); empty for plain views.
    // Finders and view dumps use it.
    virtual std::string displayedText() const { return {}; }
    // Draws the view's own content (not background, border or subviews, which the renderer
    // draws) in the view's bounds coordinates.
    virtual void paint(Painter& painter) const {}

    // A free slot for the code that owns the view (the phone's associated objects).
    std::shared_ptr<void> userData;

protected:
    // For subclasses that manage the focus themselves (TextField, TextView).
    static void setFirstResponderInternal(const std::shared_ptr<View>& view);
    virtual void willRemoveSubview(View&) {}
    virtual void didAddSubview(View&) {}

private:
    void attach(const std::shared_ptr<View>& view, size_t index);
    void setWindowRecursively(const std::weak_ptr<Window>& window);

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    bool clipsToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Shadow shadow_;
    std::optional<DashedBorder> dashedBorder_;
    int64_t tag_ = 0;
    std::string accessibilityIdentifier_;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    std::weak_ptr<View> superview_;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::weak_ptr<ViewController> controller_;

protected:
    std::weak_ptr<Window> window_;
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
