#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;

// What a tab shows for a page.
struct TabBarItem {
    std::string title;
    std::string imageName;
    std::string selectedImageName;
    std::string badgeValue;
    int64_t tag = 0;
};

// A page: owns a view made on first use, and hears the phone's life cycle. Controllers are held
// by std::shared_ptr; parents hold children strongly, children their parent weakly; a presenter
// holds what it presents.
//
// Subclasses overriding the life-cycle methods call the base method (as on the phone); the
// forwarding to child controllers does not depend on it.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    enum class ModalPresentationStyle { FullScreen, OverFullScreen, OverCurrentContext };
    // Seconds a presentation or a push takes when animated.
    static constexpr double kTransitionDuration = 0.35;

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The page's own C++ class name, without namespace ("MainPageViewController"), taken from its
    // type (analytics use it as the page name). Inside a constructor or destructor it answers the
    // class being built or torn down, as typeid does.
    std::string className() const;

    // View controllers alive in the process, and their class names (tests check that none is
    // left once a test has let go of everything).
    static size_t liveCount();
    static std::vector<std::string> liveClassNames();

    // The view; the first call runs loadView() then viewDidLoad().
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<View>& view);
    // Makes the view; the default is a white view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    // Touches its root view passed on; by default they go on to the root view's superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return title_; }
    virtual void setTitle(const std::string& title);
    TabBarItem& tabBarItem() { return tabBarItem_; }
    void setTabBarItem(const TabBarItem& item) { tabBarItem_ = item; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool v) { hidesBottomBarWhenPushed_ = v; }
    bool prefersStatusBarHidden() const { return prefersStatusBarHidden_; }
    void setPrefersStatusBarHidden(bool v) { prefersStatusBarHidden_ = v; }

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Calls child->willMoveToParentViewController(this); the caller adds the child's view and
    // then calls child->didMoveToParentViewController(this).
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr); the caller calls willMove… first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) {}
    // The nearest navigation / tab bar controller above (presenters' included).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal pages. The completion runs once the transition is over: after 0.35 s on the run loop
    // clock when animated, else on the next turn.
    void presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller presents, or, when it presents nothing, this controller.
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    // For a child page (inside a navigation controller), its top container's.
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { modalStyle_ = s; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

    // Appearance, as containers drive it for their children: begin calls viewWill…, end calls
    // viewDid…; repeated calls for the state the page is already in do nothing.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isVisible() const { return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The controller at the top of the presentation chain starting here.
    std::shared_ptr<ViewController> topPresentedViewController();

protected:
    // The children that hear this controller's appearance calls. Default: every child whose view
    // is inside this controller's view; containers answer their visible child.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding();

private:
    friend class NavigationController;
    friend class TabBarController;
    std::shared_ptr<ViewController> presentationRoot();
    static void schedule(bool animated, std::function<void()> task);

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    TabBarItem tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    bool prefersStatusBarHidden_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool transitioning_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
