#pragma once

#include <cstdint>
#include <memory>
#include "Core/Route.h"
#include "Core/Routes.h"
#include "Core/User.h"

namespace fnd {
class Operation;
}

namespace zarv {

class AppEnvironment;

// The message pages and the chat (Message/).
class MessageRoutes {
public:
    using Page = Routes::Page;

    // The message centre (one for the app, the shell's), and its fetch of the unread count.
    Route<Page()> messageCentre{"MessageRoutes.messageCentre"};
    Route<void()> loadUnreadMessageCount{"MessageRoutes.loadUnreadMessageCount"};
    // The same fetch, only when the centre was made (a badge asks; it makes no centre).
    Route<void()> reloadUnreadCount{"MessageRoutes.reloadUnreadCount"};
    // The private chat with uid, whose user record the caller has.
    Route<Page(int64_t uid, const User& user)> chatPage{"MessageRoutes.chatPage"};
    // The message settings.
    Route<Page()> messageSettingsPage{"MessageRoutes.messageSettingsPage"};
    // The signed-in user changed (signed in, out, or again): the chat follows.
    Route<void()> signedInUserChanged{"MessageRoutes.signedInUserChanged"};
    // The message counts' fetch after a social sign-in, in the environment given.
    Route<std::shared_ptr<fnd::Operation>(std::shared_ptr<AppEnvironment> environment)> messageInfoOperation{
        "MessageRoutes.messageInfoOperation"};
};

}  // namespace zarv
