#pragma once

#include <memory>

namespace zarv {

class MainTabBarViewController;
class MessagePageMainViewController;

// The pages the shell owns for a run of the app: the tab bar, root of the one navigation stack,
// and the message centre, one of each, made on first use (each then acts in the environment that
// is current) and dropped with the process state, so that a new run (each test) starts without
// them. The features reach them only through the route tables the shell fills (ShellRoutes,
// MessageRoutes). Main thread only.
class AppShell {
public:
    static std::shared_ptr<MainTabBarViewController> tabBar();
    static std::shared_ptr<MessagePageMainViewController> messageCentre();
    // The centre when it was made, else null (nothing is made).
    static std::shared_ptr<MessagePageMainViewController> existingMessageCentre();
};

}  // namespace zarv
