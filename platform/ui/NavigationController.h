#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/ViewController.h"
#include "ui/ViewControllerAnimatedTransitioning.h"

namespace ui {

class NavigationController;

enum class NavigationOperation { None, Push, Pop };

// Hears pushes and pops and may supply a custom transition. Held weakly.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool animated) {}
    virtual void didShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool animated) {}
    virtual std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationOperation, const std::shared_ptr<ViewController>& from,
        const std::shared_ptr<ViewController>& to) {
        return nullptr;
    }
    virtual std::shared_ptr<PercentDrivenInteractiveTransition> interactionControllerForAnimationController(
        NavigationController&, const std::shared_ptr<ViewControllerAnimatedTransitioning>&) {
        return nullptr;
    }
};

// The back swipe from the left edge; the navigation controller's view carries it.
class EdgePopGestureRecognizer : public GestureRecognizer {
public:
    // Whether a swipe may start now (enabled, on a view, the delegate agrees).
    bool mayStart() { return mayBegin(); }
};

// A stack of pages; only the top one's view is in the navigation controller's view.
//
// Life cycle on push: new.viewDidLoad (first time), old.viewWillDisappear, new.viewWillAppear,
// [transition], old.viewDidDisappear, new.viewDidAppear; a pop is the reverse. While the
// navigation controller is off screen the stack changes without appearance calls. Animated
// transitions take 0.35 s on the run loop clock (or what a custom animator takes).
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(const std::shared_ptr<ViewController>& root);
    ~NavigationController() override;

    // A page stands once on a stack: a push of a page that stands on it already does nothing but
    // log a warning and tell the IgnoredPushes alive (a tap that did nothing, for the simulator).
    void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& vc, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs, bool animated = false);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers();
    std::shared_ptr<ViewController> topViewController();
    // The top page, or what it presents.
    std::shared_ptr<ViewController> visibleViewController();

    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The standard bar (status bar included, 64 points); pages with their own bar hide it.
    std::shared_ptr<View> navigationBar();
    std::shared_ptr<EdgePopGestureRecognizer> interactivePopGestureRecognizer() const { return popGesture_; }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<NavigationControllerDelegate>& d) { delegate_ = d; }

    bool isTransitioning() const { return transition_ != nullptr; }
    // Ends the running transition now (the driver's finishAnimations, a new push on top of one).
    void finishTransitionNow();

    // The back swipe. Starts an interactive pop (returns false when it may not start: gesture
    // disabled, only the root, a transition running). The driver then updates and finishes or
    // cancels the returned interaction.
    std::shared_ptr<PercentDrivenInteractiveTransition> beginInteractivePop();

    void loadView() override;
    void viewDidLoad() override;

    // Collects, while it lives, the pushes any navigation controller ignored: the class name of
    // each page that was on its stack already, in order. Main thread only.
    class IgnoredPushes {
    public:
        IgnoredPushes();
        ~IgnoredPushes();
        IgnoredPushes(const IgnoredPushes&) = delete;
        IgnoredPushes& operator=(const IgnoredPushes&) = delete;

        // The pages collected since the last take.
        std::vector<std::string> take();

    private:
        friend class NavigationController;
        std::vector<std::string> pages_;
    };

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() override;

private:
    class Transition;
    friend class Transition;
    void adopt();
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    NavigationOperation op, bool animated, std::vector<std::shared_ptr<ViewController>> removed,
                    bool interactive = false);
    void finishTransition(bool completed);
    void endInteraction(Transition& t);
    void placeTopView();
    void updateBottomBar();
    std::shared_ptr<View> containerView();

    std::vector<std::shared_ptr<ViewController>> stack_;
    bool adopted_ = false;
    bool navigationBarHidden_ = false;
    std::shared_ptr<View> navigationBar_;
    std::shared_ptr<View> container_;
    std::shared_ptr<EdgePopGestureRecognizer> popGesture_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<Transition> transition_;
    std::shared_ptr<PercentDrivenInteractiveTransition> defaultInteraction_;
};

}  // namespace ui
