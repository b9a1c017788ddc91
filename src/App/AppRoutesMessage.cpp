/*
 * Fills the chat and message routes. Routes that concern the message centre go through AppShell,
 * so they share one instance, while the chat and settings routes build a new page at each call.
 * Services are looked up when a route runs, not when the table is filled.
 */
#include "App/AppRoutes.h"

#include "App/AppShell.h"
#include "Core/MessageRoutes.h"
#include "Message/MessageInfoOperation.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Message/PrivateUserMessageModel.h"
#include "Message/XMPPActionController.h"
#include "Message/XiaoxiViewController.h"

namespace zarv {

// The message centre, the chat, the message settings and the chat's services.
void AppRoutes::fillMessage(MessageRoutes& routes) {
    routes.messageCentre = []() -> Routes::Page { return AppShell::messageCentre(); };
    routes.loadUnreadMessageCount = [] { AppShell::messageCentre()->loadUnReadCount(); };
    // Unlike loadUnreadMessageCount, this does not create the centre: before its first use there
    // is no count to refresh and the call does nothing.
    routes.reloadUnreadCount = [] {
        if (auto centre = AppShell::existingMessageCentre()) centre->loadUnReadCount();
    };
    routes.chatPage = [](int64_t uid, const User& user) -> Routes::Page {
        auto page = std::make_shared<PrivateSixinDetailViewController>();
        page->setTouid(uid);
        page->setPUser(PrivateUserMessageModel::modelWithSeverDic(user.value()));
        return page;
    };
    routes.messageSettingsPage = []() -> Routes::Page { return std::make_shared<XiaoxiViewController>(); };
    // currentEnvironment() is called inside the lambda, so the route follows whichever environment
    // is current at that moment.
    routes.signedInUserChanged = [] { currentEnvironment().chat()->changeUser(); };
    routes.messageInfoOperation = [](std::shared_ptr<AppEnvironment> environment) -> std::shared_ptr<fnd::Operation> {
        return MessageInfoOperation::newOperation(std::move(environment));
    };
}

}  // namespace zarv
