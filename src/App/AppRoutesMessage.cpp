#include "App/AppRoutes.h"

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
    routes.messageCentre = []() -> Routes::Page { return MessagePageMainViewController::sharedInstance(); };
    routes.loadUnreadMessageCount = [] { MessagePageMainViewController::sharedInstance()->loadUnReadCount(); };
    routes.chatPage = [](int64_t uid, const User& user) -> Routes::Page {
        auto page = std::make_shared<PrivateSixinDetailViewController>();
        page->setTouid(uid);
        page->setPUser(PrivateUserMessageModel::modelWithSeverDic(user.value()));
        return page;
    };
    routes.messageSettingsPage = []() -> Routes::Page { return std::make_shared<XiaoxiViewController>(); };
    routes.signedInUserChanged = [] { XMPPActionController::sharedInstance()->changeUser(); };
    routes.messageInfoOperation = []() -> std::shared_ptr<fnd::Operation> { return MessageInfoOperation::newOperation(); };
}

}  // namespace zarv
