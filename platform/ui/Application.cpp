/*
 * Keeps the state of the process's one application object and plays the system's part towards its
 * delegate. The simulate calls change the state, then tell the delegate and post the matching
 * notification, all before they return. Answers to the app's own requests (registration, its own
 * URLs, a presented notification) are posted to the main loop instead, so the caller's code
 * finishes first. Those posted blocks fetch the application through shared() again when they run,
 * because a process reset may have replaced the object meanwhile.
 */
#include "ui/Application.h"

#include <algorithm>
#include <mutex>

#include "foundation/NotificationCenter.h"
#include "foundation/ProcessMemory.h"
#include "foundation/ProcessState.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Returns the owning pointer by reference, so that the reset hook can destroy the application and
// shared() can fill the same slot again.
std::unique_ptr<Application>& applicationInstance() {
    static std::unique_ptr<Application> app;
    return app;
}

}  // namespace

Application& Application::shared() {
    static std::once_flag hook;
    // Once per process and not per application: after a reset a new object is made, but the hook
    // is already in place.
    std::call_once(hook, [] {
        // The app's process starts here: the allocator is set up before the app's workers start.
        fnd::ProcessMemory::limitRetainedMemory();
        fnd::ProcessState::addResetHook([] { applicationInstance().reset(); });
    });
    auto& app = applicationInstance();
    if (!app) app.reset(new Application());
    return *app;
}

std::string Application::lower(std::string s) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which bytes above 127 can be in a plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Application::schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    bool ok = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
    return ok ? lower(scheme) : std::string{};
}

void Application::post(const char* name) {
    fnd::NotificationCenter::defaultCenter().post(name);
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& w : windows_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

void Application::makeKeyWindow(const std::shared_ptr<Window>& window) {
    // Expired entries go first, which keeps the list from growing with dead windows. A window
    // already listed keeps its place, so windows() follows the order in which windows first became
    // key.
    std::erase_if(windows_, [](auto& w) { return w.expired(); });
    bool known = std::any_of(windows_.begin(), windows_.end(), [&](auto& w) { return w.lock() == window; });
    if (!known) windows_.push_back(window);
    keyWindow_ = window;
}

// URLs -----------------------------------------------------------------------------------------

bool Application::canOpenURL(const std::string& url) const {
    // Compared as a whole and case-sensitively; a longer URL with the same scheme goes through the
    // scheme checks below.
    if (url == kOpenSettingsURLString) return true;
    std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    if (scheme == "http" || scheme == "https" || scheme == "tel" || scheme == "mailto") return true;
    // Both sets hold lower-case schemes, as schemeOf() returns them, so the lookup ignores case.
    return installedSchemes_.count(scheme) > 0 || ownSchemes_.count(scheme) > 0;
}

bool Application::openURL(const std::string& url) {
    bool ok = canOpenURL(url);
    // Refused URLs are recorded too, with opened = false.
    openedURLs_.push_back({url, ok});
    if (ok && ownSchemes_.count(schemeOf(url))) {
        // The result of openURL() says only that the URL can be opened; the delegate's own answer
        // comes later and is dropped here.
        fnd::postMain([url] { Application::shared().simulateOpenURL(url, "self"); });
    }
    return ok;
}

// Notifications --------------------------------------------------------------------------------

void Application::registerForRemoteNotifications() {
    // Counted at the call, while the registered flag changes only when the posted answer runs.
    ++remoteRequests_;
    fnd::postMain([] {
        auto& app = Application::shared();
        RemoteRegistrationAnswer answer;
        if (app.remoteHook_) {
            answer = app.remoteHook_();
        } else {
            // The default token is the bytes 1 to 32 in order, so tests get the same one each
            // time.
            for (int i = 1; i <= 32; ++i) answer.tokenBytes.push_back(static_cast<char>(i));
        }
        // Stored before the delegate is told, so the delegate already sees the new value, and
        // stored even without a delegate.
        app.remoteRegistered_ = answer.ok;
        if (!app.delegate_) return;
        if (answer.ok)
            app.delegate_->didRegisterForRemoteNotifications(app, answer.tokenBytes);
        else
            app.delegate_->didFailToRegisterForRemoteNotifications(app, answer.error);
    });
}

void Application::unregisterForRemoteNotifications() { remoteRegistered_ = false; }

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
    requestedSettings_.push_back(settings);
    fnd::postMain([settings] {
        auto& app = Application::shared();
        // The hook may grant less than was asked; without one the request is granted whole.
        app.grantedSettings_ = app.settingsHook_ ? app.settingsHook_(settings) : settings;
        if (app.delegate_) app.delegate_->didRegisterUserNotificationSettings(app, app.grantedSettings_);
    });
}

void Application::presentLocalNotificationNow(const LocalNotification& n) {
    presented_.push_back(n);
    // The state is checked at the call, not when the block runs: an app that leaves the active
    // state in between still hears of it.
    if (state_ != State::Active) return;
    fnd::postMain([n] {
        auto& app = Application::shared();
        if (app.delegate_) app.delegate_->didReceiveLocalNotification(app, n);
    });
}

// Life cycle -----------------------------------------------------------------------------------

bool Application::simulateLaunch(const fnd::Value& launchOptions) {
    // Set first so that simulateBecomeActive() neither returns early for an app that was active
    // nor sends a foreground call for one in the background. The delegate's false is returned but
    // doesn't stop activation.
    state_ = State::Inactive;
    bool ok = delegate_ ? delegate_->didFinishLaunching(*this, launchOptions) : true;
    simulateBecomeActive();
    return ok;
}

void Application::simulateBecomeActive() {
    if (state_ == State::Active) return;
    // From the background the app passes through Inactive, so the delegate hears
    // willEnterForeground before didBecomeActive.
    if (state_ == State::Background) simulateEnterForeground();
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(kDidBecomeActiveNotification);
}

void Application::simulateResignActive() {
    if (state_ != State::Active) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(kWillResignActiveNotification);
    // Changed last: during the "will resign" calls the state still reads Active.
    state_ = State::Inactive;
}

void Application::simulateEnterBackground() {
    if (state_ == State::Background) return;
    // An active app resigns first; for an inactive one this call does nothing.
    simulateResignActive();
    state_ = State::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(kDidEnterBackgroundNotification);
}

void Application::simulateEnterForeground() {
    if (state_ != State::Background) return;
    // Unlike on resigning, the state changes before the delegate is told.
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(kWillEnterForegroundNotification);
}

void Application::simulateTerminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(kWillTerminateNotification);
}

void Application::simulateMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kDidReceiveMemoryWarningNotification);
}

bool Application::simulateOpenURL(const std::string& url, const std::string& sourceApplication) {
    if (!delegate_) return false;
    auto options = fnd::Value::dict({{"sourceApplication", sourceApplication}});
    return delegate_->openURL(*this, url, options);
}

bool Application::simulateContinueUserActivity(const UserActivity& activity) {
    return delegate_ && delegate_->continueUserActivity(*this, activity);
}

bool Application::simulateShortcutItem(const ShortcutItem& item) {
    if (!delegate_) return false;
    // Shared with the completion because the delegate may keep it and call it after this method
    // has returned. Such a late answer isn't seen, and the result is then false.
    auto handled = std::make_shared<bool>(false);
    delegate_->performActionForShortcutItem(*this, item, [handled](bool ok) { *handled = ok; });
    return *handled;
}

void Application::simulateRemoteNotification(const fnd::Value& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::simulateLocalNotification(const LocalNotification& n) {
    if (delegate_) delegate_->didReceiveLocalNotification(*this, n);
}

}  // namespace ui
