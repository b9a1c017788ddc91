#pragma once

#include <memory>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Core/MainTabBarPage.h"
#include "Core/HeadNavigationDelegate.h"
#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/TabBarController.h"

namespace zarv {

class ComMainViewController;
class HeadNavigationView;
class QAVReadHintView;

// The circle tab: two pages behind two title buttons in its own bar, "中Zarv" (the posts of the
// user's hooked items, with a dot for new ones) and "发现" (the circle directory, shown first).
// A page of its own: it reaches the environment it was made in.
class ComTabBarController : public ui::TabBarController,
                            public HeadNavigationDelegate,
                            public MainTabBarPage,
                            public Environmental {
public:
    ComTabBarController();
    ~ComTabBarController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void changeFootHint(const fnd::Notification& notification);
    void btnLeft() override;
    void btnRight() override;
    void mainTabBarFirstSelect() override;
    void mainTabBarSelectAgain() override;

    const std::vector<std::shared_ptr<ui::Button>>& btnArray() const { return btnArray_; }

private:
    void pressTabbarButton(ui::Button& button);

    void setupViews();
    void push(const std::shared_ptr<ui::ViewController>& page);

    std::shared_ptr<HeadNavigationView> headNav_;
    std::vector<std::shared_ptr<ui::Button>> btnArray_;
    std::shared_ptr<QAVReadHintView> hint_;
    std::shared_ptr<ui::ViewController> fvc_;  // the posts of the hooked items (a list of posts of kind 0)
    std::shared_ptr<ComMainViewController> mvc_;
    fnd::ObserverToken hintObserver_;
};

}  // namespace zarv
