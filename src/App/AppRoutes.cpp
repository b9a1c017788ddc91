#include "App/AppRoutes.h"

#include "App/AppDelegate.h"
#include "App/InterestSelectViewController.h"
#include "App/MainTabBarViewController.h"
#include "App/VOZedorJumpTable.h"
#include "App/VOZedorProductTable.h"
#include "Core/Routes.h"
#include "Message/MessageInfoOperation.h"
#include "Message/XMPPActionController.h"
#include "Profile/BianjiController.h"
#include "Profile/TadeViewController.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendVideoManager.h"
#include "ui/Application.h"

namespace zarv {

namespace {

std::shared_ptr<AppDelegate> appRoutesDelegate() {
    return std::dynamic_pointer_cast<AppDelegate>(ui::Application::shared().delegate());
}

}  // namespace

void AppRoutes::fill() {
    Routes& routes = Routes::shared();

    routes.appWindow = [] {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->window() : nullptr;
    };
    routes.rootPage = []() -> Routes::Page {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->rootViewController() : nullptr;
    };
    routes.appNavigation = []() -> Routes::Navigation {
        auto delegate = appRoutesDelegate();
        return delegate ? delegate->navigationController() : nullptr;
    };
    routes.tabBarNavigation = []() -> Routes::Navigation {
        auto tabBar = MainTabBarViewController::sharedInstance();
        return tabBar ? tabBar->navigationController() : nullptr;
    };

    routes.tabBarTransitions = []() -> std::shared_ptr<TagMoveTransitionProtocol> {
        return MainTabBarViewController::sharedInstance();
    };
    routes.selectTab = [](int64_t index) {
        const auto& buttons = MainTabBarViewController::sharedInstance()->btnArray();
        if (index < 0 || index >= static_cast<int64_t>(buttons.size())) return;
        buttons[static_cast<size_t>(index)]->setBtnSelect(true);
    };
    routes.setLockScreen = [](bool locked) {
        if (auto delegate = appRoutesDelegate()) delegate->setIsLockScreen(locked);
    };

    routes.bannerJump = &VOZedorJumpTable::bannerFunctionJumpType;
    routes.pushJump = &VOZedorJumpTable::localPushFunctionJumpType;
    routes.goodsByTarget = &VOZedorProductTable::productJumpTargetMessage;
    routes.goodsByType = &VOZedorProductTable::productJumpTypeMessage;
    routes.goodsOutside = &VOZedorProductTable::productOnlyJumpWebMessage;

    routes.interestSelectPage = []() -> Routes::Page { return std::make_shared<InterestSelectViewController>(); };
    routes.userPage = [](int64_t uid) -> Routes::Page {
        auto page = std::make_shared<TadeViewController>();
        page->setUidNum(uid);
        return page;
    };
    routes.firstLoginProfileEditor = []() -> Routes::Page {
        auto editor = std::make_shared<BianjiController>();
        editor->setFirstLogin(true);
        return editor;
    };

    routes.signedInUserChanged = [] { XMPPActionController::sharedInstance()->changeUser(); };
    routes.messageInfoOperation = []() -> std::shared_ptr<fnd::Operation> { return MessageInfoOperation::newOperation(); };
    routes.sendQueuesCleared = [] {
        SendTopicManager::sharedInstance()->deleteTopicAllMessage();
        SendVideoManager::sharedInstance()->deleteTopicAllMessage();
    };
}

}  // namespace zarv
