#pragma once

#include <memory>
#include <vector>

#include "ui/Control.h"
#include "ui/ViewController.h"

namespace ui {

class TabBarController;

// Asked before a tab is chosen by a tap, told after. Held weakly.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) { return true; }
    virtual void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) {}
};

// One tab's button in the bar: shows its page's tab bar item.
class TabBarButton : public Control {
public:
    using Control::Control;
    std::string displayedText() const override { return item_.title; }
    const TabBarItem& item() const { return item_; }
    void setItem(const TabBarItem& item) { item_ = item; }

private:
    TabBarItem item_;
};

// The bar at the bottom (49 points) with one button per page.
class TabBar : public View {
public:
    using View::View;
    static constexpr double kHeight = 49;
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
    int64_t selectedIndex() const { return selected_; }

private:
    friend class TabBarController;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    int64_t selected_ = -1;
};

// Pages side by side behind a tab bar; the selected page's view fills the controller's view and
// hears the appearance calls.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs);
    int64_t selectedIndex() const { return selected_; }
    void setSelectedIndex(int64_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& vc);

    std::shared_ptr<TabBar> tabBar();
    bool isTabBarHidden() const { return tabBarHidden_; }
    void setTabBarHidden(bool hidden);
    // Redraws the buttons from the pages' tab bar items (titles, badges).
    void updateTabBarItems();

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

    // A tap on a tab: asks the delegate, selects, tells the delegate. Tapping the selected tab of
    // a navigation controller returns it to its root.
    void userSelectIndex(int64_t index);

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() override;

private:
    void placeSelectedView();
    void rebuildButtons();

    std::vector<std::shared_ptr<ViewController>> tabs_;
    int64_t selected_ = -1;
    std::shared_ptr<TabBar> tabBar_;
    bool tabBarHidden_ = false;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
