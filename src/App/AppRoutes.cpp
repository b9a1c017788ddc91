#include "App/AppRoutes.h"

#include "App/AppDelegate.h"
#include "App/MainTabBarViewController.h"
#include "Core/MobileLoginViewController.h"
#include "App/VOZedorJumpTable.h"
#include "App/VOZedorProductTable.h"
#include "Core/Routes.h"
#include "Message/MessageInfoOperation.h"
#include "Message/XMPPActionController.h"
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

    routes.bannerJump = &VOZedorJumpTable::bannerFunctionJumpType;
    routes.pushJump = &VOZedorJumpTable::localPushFunctionJumpType;
    routes.goodsByTarget = &VOZedorProductTable::productJumpTargetMessage;
    routes.goodsByType = &VOZedorProductTable::productJumpTypeMessage;
    routes.goodsOutside = &VOZedorProductTable::productOnlyJumpWebMessage;

    routes.mobileLoginPage = []() -> Routes::Page { return std::make_shared<MobileLoginViewController>(); };

    routes.signedInUserChanged = [] { XMPPActionController::sharedInstance()->changeUser(); };
    routes.messageInfoOperation = []() -> std::shared_ptr<fnd::Operation> { return MessageInfoOperation::newOperation(); };
    routes.sendQueuesCleared = [] {
        SendTopicManager::sharedInstance()->deleteTopicAllMessage();
        SendVideoManager::sharedInstance()->deleteTopicAllMessage();
    };
}

}  // namespace zarv
