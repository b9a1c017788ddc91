#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/Timer.h"
#include "foundation/Value.h"

namespace ui {

class Application;
class Window;

struct ShortcutItem {
    std::string type;
    std::string title;
    std::string subtitle;
    std::string iconName;
    fnd::Value userInfo;
};

struct UserActivity {
    std::string activityType;
    std::string webpageURL;
    fnd::Value userInfo;
};

enum UserNotificationType : uint32_t {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1u << 0,
    UserNotificationTypeSound = 1u << 1,
    UserNotificationTypeAlert = 1u << 2,
};

struct UserNotificationSettings {
    uint32_t types = UserNotificationTypeNone;
    std::vector<std::string> categories;
};

struct LocalNotification {
    fnd::WallTime fireDate{};
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int64_t applicationIconBadgeNumber = 0;
    fnd::Value userInfo;
};

// The app delegate: the application's life cycle and what the system hands the app.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const fnd::Value& launchOptions) { return true; }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    // options: "sourceApplication" (string) and "annotation".
    virtual bool openURL(Application&, const std::string& url, const fnd::Value& options) { return false; }
    virtual bool continueUserActivity(Application&, const UserActivity&) { return false; }
    virtual void performActionForShortcutItem(Application&, const ShortcutItem&, std::function<void(bool)> completion) {
        if (completion) completion(false);
    }
    virtual void didRegisterForRemoteNotifications(Application&, const std::string& tokenBytes) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& error) {}
    virtual void didReceiveRemoteNotification(Application&, const fnd::Value& userInfo) {}
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings&) {}
};

// The application object: its delegate and state, the badge, shortcut items, URL opening and
// notification registration. Life-cycle changes and what the system sends are simulate… calls
// that tests and the simulator make. One per process; ProcessState::reset() makes a new one.
class Application {
public:
    enum class State { Active, Inactive, Background };

    static Application& shared();
    // The URL that opens the app's page in the system settings.
    static constexpr const char* kOpenSettingsURLString = "app-settings:";
    // Posted on the default notification centre as the state changes.
    static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
    static constexpr const char* kWillTerminateNotification = "ApplicationWillTerminateNotification";
    static constexpr const char* kDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarningNotification";

    // The delegate lives as long as the application (as the phone's app delegate does).
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(const std::shared_ptr<ApplicationDelegate>& d) { delegate_ = d; }
    State applicationState() const { return state_; }

    // Windows.
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    std::vector<std::shared_ptr<Window>> windows() const;
    void makeKeyWindow(const std::shared_ptr<Window>& window);

    int64_t applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int64_t n) { badge_ = n; }
    const std::vector<ShortcutItem>& shortcutItems() const { return shortcutItems_; }
    void setShortcutItems(std::vector<ShortcutItem> items) { shortcutItems_ = std::move(items); }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
    // The status bar's style: 0 default (dark text), 1 light content. Every change is recorded.
    int statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(int style, bool animated = false) {
        statusBarStyle_ = style;
        statusBarStyleChanges_.push_back({style, animated});
    }
    struct StatusBarStyleChange {
        int style;
        bool animated;
    };
    const std::vector<StatusBarStyleChange>& statusBarStyleChanges() const { return statusBarStyleChanges_; }
    bool isNetworkActivityIndicatorVisible() const { return networkIndicator_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkIndicator_ = v; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool v) { idleTimerDisabled_ = v; }

    // URLs. canOpenURL answers for the installed apps' schemes, web addresses, the settings URL
    // and the app's own schemes; openURL records every attempt. The app's own URLs come back to
    // its delegate on the next turn.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    struct OpenedURL {
        std::string url;
        bool opened;
    };
    const std::vector<OpenedURL>& openedURLs() const { return openedURLs_; }
    void installApp(const std::string& scheme) { installedSchemes_.insert(lower(scheme)); }
    void uninstallApp(const std::string& scheme) { installedSchemes_.erase(lower(scheme)); }
    void registerOwnScheme(const std::string& scheme) { ownSchemes_.insert(lower(scheme)); }

    // Notifications. Registration is answered on the next turn through the hooks (a test
    // chooses); by default it succeeds with a fixed 32-byte token and grants what was asked.
    struct RemoteRegistrationAnswer {
        bool ok = true;
        std::string tokenBytes;
        std::string error;
    };
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return remoteRegistered_; }
    int remoteRegistrationRequests() const { return remoteRequests_; }
    void setRemoteRegistrationHook(std::function<RemoteRegistrationAnswer()> hook) { remoteHook_ = std::move(hook); }
    void registerUserNotificationSettings(const UserNotificationSettings& settings);
    const std::vector<UserNotificationSettings>& requestedNotificationSettings() const { return requestedSettings_; }
    UserNotificationSettings currentUserNotificationSettings() const { return grantedSettings_; }
    void setUserNotificationSettingsHook(std::function<UserNotificationSettings(const UserNotificationSettings&)> hook) {
        settingsHook_ = std::move(hook);
    }
    void scheduleLocalNotification(const LocalNotification& n) { scheduled_.push_back(n); }
    // Shown at once; an active app's delegate hears it on the next turn.
    void presentLocalNotificationNow(const LocalNotification& n);
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
    const std::vector<LocalNotification>& presentedLocalNotifications() const { return presented_; }
    void cancelAllLocalNotifications() { scheduled_.clear(); }

    // What tests and the simulator drive. launch() calls didFinishLaunching then makes the app
    // active; the others move the state the way the phone does and tell the delegate.
    bool simulateLaunch(const fnd::Value& launchOptions = {});
    void simulateBecomeActive();
    void simulateResignActive();
    void simulateEnterBackground();
    void simulateEnterForeground();
    void simulateTerminate();
    void simulateMemoryWarning();
    bool simulateOpenURL(const std::string& url, const std::string& sourceApplication = {});
    bool simulateContinueUserActivity(const UserActivity& activity);
    bool simulateShortcutItem(const ShortcutItem& item);
    void simulateRemoteNotification(const fnd::Value& userInfo);
    void simulateLocalNotification(const LocalNotification& n);

private:
    static std::string lower(std::string s);
    static std::string schemeOf(const std::string& url);
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::Inactive;
    std::weak_ptr<Window> keyWindow_;
    std::vector<std::weak_ptr<Window>> windows_;
    int64_t badge_ = 0;
    std::vector<ShortcutItem> shortcutItems_;
    bool statusBarHidden_ = false;
    int statusBarStyle_ = 0;
    std::vector<StatusBarStyleChange> statusBarStyleChanges_;
    bool networkIndicator_ = false;
    bool idleTimerDisabled_ = false;
    std::vector<OpenedURL> openedURLs_;
    std::set<std::string> installedSchemes_;
    std::set<std::string> ownSchemes_;
    bool remoteRegistered_ = false;
    int remoteRequests_ = 0;
    std::function<RemoteRegistrationAnswer()> remoteHook_;
    std::vector<UserNotificationSettings> requestedSettings_;
    UserNotificationSettings grantedSettings_;
    std::function<UserNotificationSettings(const UserNotificationSettings&)> settingsHook_;
    std::vector<LocalNotification> scheduled_;
    std::vector<LocalNotification> presented_;
};

}  // namespace ui
