#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/MainTabBarPage.h"
#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"
#include "ui/TabBarController.h"
#include "Widgets/FootNavView.h"
#include "Widgets/TagMoveTransitionProtocol.h"

namespace zarv {

class QAVReadHintView;

// Posted by the splash when its advertisement is tapped: user info `type`, `item`, `share`.
inline constexpr const char* FlashJumpNotification = "FlashJumpNotification";

// The root of the app's one navigation stack: the four main pages (home, show, mall, me) behind
// a footer of its own with four items and their badges. The platform's tab bar stays hidden.
class MainTabBarViewController : public ui::TabBarController, public TagMoveTransitionProtocol {
public:
    static std::shared_ptr<MainTabBarViewController> sharedInstance();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void btnHead();
    void changeFootHint(const fnd::Notification& notification);

    const std::vector<std::shared_ptr<FootNavView>>& btnArray() const { return btnArray_; }
    void setShowInterestSelectViewController(bool v) { showInterestSelectViewController_ = v; }

private:
    // Selects the item's tab; the selected tab's page hears mainTabBarSelectAgain instead.
    void pressTabbarSelect(FootNavView& button);

    // A new root page for a tab index; nothing outside 0 to 3.
    static std::shared_ptr<ui::ViewController> viewControllerWithTabtag(int64_t index);
    void initUI();
    void flashJumpNotification(const fnd::Notification& notification);

    // The analytics name of a tab index ("其他位置页面" outside 0 to 3).
    static const char* analyticsNameForTab(int64_t index);

    std::vector<std::shared_ptr<FootNavView>> btnArray_;
    std::vector<std::shared_ptr<QAVReadHintView>> hintArray_;
    std::shared_ptr<ui::View> footerView_;
    int64_t selectedNumber_ = 0;
    bool showInterestSelectViewController_ = false;
    fnd::ObserverToken hintObserver_;
    fnd::ObserverToken flashObserver_;
};

}  // namespace zarv
