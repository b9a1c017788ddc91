#include "App/AppShell.h"

#include "App/MainTabBarViewController.h"
#include "Message/MessagePageMainViewController.h"
#include "foundation/ProcessState.h"

namespace zarv {

namespace {

struct AppShellPages {
    std::shared_ptr<MainTabBarViewController> tabBar;
    std::shared_ptr<MessagePageMainViewController> messageCentre;
};

// Kept for the life of the process, like the hook that empties it at every reset.
AppShellPages& pages() {
    static AppShellPages* held = [] {
        auto* made = new AppShellPages;
        fnd::ProcessState::addResetHook([made] {
            // Taken out first: a page's destructor may ask the shell again.
            auto dropped = std::move(*made);
            *made = {};
        });
        return made;
    }();
    return *held;
}

}  // namespace

std::shared_ptr<MainTabBarViewController> AppShell::tabBar() {
    auto& held = pages();
    if (!held.tabBar) held.tabBar = std::make_shared<MainTabBarViewController>();
    return held.tabBar;
}

std::shared_ptr<MessagePageMainViewController> AppShell::messageCentre() {
    auto& held = pages();
    if (!held.messageCentre) held.messageCentre = MessagePageMainViewController::create();
    return held.messageCentre;
}

std::shared_ptr<MessagePageMainViewController> AppShell::existingMessageCentre() { return pages().messageCentre; }

}  // namespace zarv
