#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/AppEnvironment.h"
#include "foundation/Value.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv {

// Shortcut types the app answers.
inline constexpr const char* kShortcutDeleteCache = "Zarv.DeleteCache";
inline constexpr const char* kShortcutLiaoTianXiaoXi = "Zarv.LiaoTianXiaoXi";

// The application delegate: starts every service at launch, builds the one window with its one
// navigation stack around the main tab bar, covers it with the splash, and hands every way into
// the app from outside (life cycle, shortcuts, Spotlight items and universal links, remote and
// local notifications, URLs, the push token) to the code that owns it. It acts in the environment
// that is current when it is made.
class AppDelegate : public ui::ApplicationDelegate,
                    public Environmental,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // Fills the features' route interfaces (AppRoutes).
    AppDelegate();
    bool didFinishLaunching(ui::Application& application, const fnd::Value& launchOptions) override;
    void applicationWillResignActive(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillEnterForeground(ui::Application& application) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;

    void performActionForShortcutItem(ui::Application& application, const ui::ShortcutItem& item,
                                      std::function<void(bool)> completion) override;
    bool continueUserActivity(ui::Application& application, const ui::UserActivity& activity) override;
    void didReceiveRemoteNotification(ui::Application& application, const fnd::Value& userInfo) override;
    void didReceiveLocalNotification(ui::Application& application, const ui::LocalNotification& notification) override;
    bool openURL(ui::Application& application, const std::string& url, const fnd::Value& options) override;
    void didRegisterUserNotificationSettings(ui::Application& application,
                                             const ui::UserNotificationSettings& settings) override;
    void didRegisterForRemoteNotifications(ui::Application& application, const std::string& tokenBytes) override;
    void didFailToRegisterForRemoteNotifications(ui::Application& application, const std::string& error) override;

    // Routes a tapped notification to its page (only while the app is not in use) and cancels the
    // scheduled local notifications.
    void notificationAction(const fnd::Value& payload, ui::Application& application);
    // Chat messages still marked as sending are marked as failed.
    void setAllMessageSendFail();
    // The shortcut to the chat messages: back to the message centre when it is on the stack,
    // else it is pushed.
    void showMessageCentre();

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<ui::ViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ui::ViewController> vc) { rootViewController_ = std::move(vc); }
    void setIsLockScreen(bool v) { isLockScreen_ = v; }
    // The one navigation stack (the window's root).
    std::shared_ptr<ui::NavigationController> navigationController() const;
    bool inTheApp() const { return inTheApp_; }

private:
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> rootViewController_;
    bool isLockScreen_ = false;
    bool inTheApp_ = false;
};

}  // namespace zarv
