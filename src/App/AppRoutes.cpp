/*
 * Fills the route tables through which features reach pages and services without including their
 * classes. fill() takes the current environment's tables and hands one to each feature's fill
 * method; the shell's and the routers' are defined here. Most shell entries are lambdas that look
 * up the delegate or the tab bar when called, so the tables can be filled before either is ready.
 */
#include "App/AppRoutes.h"

#include "App/AppDelegate.h"
#include "App/AppShell.h"
#include "App/InterestSelectViewController.h"
#include "App/MainTabBarViewController.h"
#include "App/VOZedorJumpTable.h"
#include "App/VOZedorProductTable.h"
#include "Core/AppEnvironment.h"
#include "Core/RouteTables.h"
#include "ui/Application.h"

namespace zarv {

namespace {

// Looked up at every call, because the tables are filled in the delegate's constructor, before the
// application can hold it. Null when there is no delegate or it is of another class, which the
// entries below pass on as null.
std::shared_ptr<AppDelegate> appRoutesDelegate() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

}  // namespace

void AppRoutes::fill() { fill(currentEnvironment().routes()); }

void AppRoutes::fill(RouteTables& tables) {
    fillShell(tables.shell);
    fillJump(tables.jump);
    fillPost(tables.post);
    fillHome(tables.home);
    fillItem(tables.item);
    fillMall(tables.mall);
    fillOrder(tables.order);
    fillMessage(tables.message);
    fillCircle(tables.circle);
    fillProfile(tables.profile);
    fillPublish(tables.publish);
    fillWeb(tables.web);
}

// The window, the root and tab bar pages, the interest picker and the kinds of pages.
void AppRoutes::fillShell(ShellRoutes& routes) {
    routes.appWindow = [] {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->window() : nullptr;
    };
    routes.rootPage = []() -> Routes::Page {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->rootViewController() : nullptr;
    };
    // Null both without a delegate and before launch has given it a root page.
    routes.appNavigation = []() -> Routes::Navigation {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->navigationController() : nullptr;
    };
    // Goes by the tab bar itself, so it does not need the application's delegate to be an
    // AppDelegate.
    routes.tabBarNavigation = []() -> Routes::Navigation {
        auto tabBar = AppShell::tabBar();
        return tabBar ? tabBar->navigationController() : nullptr;
    };

    routes.tabBarTransitions = []() -> std::shared_ptr<TagMoveTransitionProtocol> {
        return AppShell::tabBar();
    };
    routes.selectTab = [](int64_t index) {
        const auto& buttons = AppShell::tabBar()->btnArray();
        // An index outside the bar is ignored: with five buttons 0 to 4 select, while -1 and 5 do
        // nothing. The size is made signed for the comparison, as a negative index turned unsigned
        // would pass for a huge one.
        if (index < 0 || index >= static_cast<int64_t>(buttons.size())) return;
        buttons[static_cast<size_t>(index)]->setBtnSelect(true);
    };
    routes.setLockScreen = [](bool locked) {
        if (auto delegate = appRoutesDelegate()) delegate->setIsLockScreen(locked);
    };
    // A new picker at each call, unlike the shared pages above.
    routes.interestSelectPage = []() -> Routes::Page { return std::make_shared<InterestSelectViewController>(); };
    routes.pageIs = &AppRoutes::pageIs;
}

// The jump and goods routers' tables.
void AppRoutes::fillJump(JumpRoutes& routes) {
    // Plain function addresses: a change to one of these signatures must be matched in JumpRoutes.
    routes.bannerJump = &VOZedorJumpTable::bannerFunctionJumpType;
    routes.pushJump = &VOZedorJumpTable::localPushFunctionJumpType;
    routes.goodsByTarget = &VOZedorProductTable::productJumpTargetMessage;
    routes.goodsByType = &VOZedorProductTable::productJumpTypeMessage;
    routes.goodsOutside = &VOZedorProductTable::productOnlyJumpWebMessage;
}

}  // namespace zarv
