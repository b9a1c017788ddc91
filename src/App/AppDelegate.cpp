/*
 * Brings the app up and routes what reaches it from outside. The constructor fills the route
 * tables; didFinishLaunching then readies the services, builds the window, the navigation stack
 * and the splash, and handles a notification the app was launched from. Later events reach pages
 * through navigationController(), which answers null while there is no root page. The methods
 * share inTheApp_: it is cleared on resigning active and on entering the background, and set at
 * the end of launch, on becoming active and by the first notification routed. notificationAction
 * opens a page only while it is clear.
 */
#include "App/AppDelegate.h"

#include "App/AppRoutes.h"
#include "App/AppShell.h"
#include "Core/AnalyticsUtils.h"
#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "App/MainTabBarViewController.h"
#include "Core/PushOrReturn.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/RemoteLoading.h"
#include "App/StartPageView.h"
#include "App/UniversalLinksSDK.h"
#include "Category/SafeAccess.h"
#include "Core/VOZedorJump.h"
#include "Core/BuySDKUtils.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/QAVDatabaseUtil.h"
#include "Message/QAVSoundPlayManager.h"
#include "Message/XMPPActionController.h"
#include "Post/TieZiDetailViewController.h"
#include "Publish/SendTopicManager.h"
#include "Publish/SendVideoManager.h"
#include "Core/QAVSNSUtil.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "services/PushService.h"
#include "ui/Screen.h"
#include "foundation/RunLoop.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TextMeasurer.h"

namespace zarv {

namespace {

constexpr const char* kRemoteNotificationLaunchKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
constexpr const char* kSpotlightIdentifierKey = "kCSSearchableItemActivityIdentifier";
constexpr const char* kActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

}  // namespace

// The delegate keeps no stack of its own but asks the root page for it, so a page put in place by
// setRootViewController changes which stack is found here.
std::shared_ptr<ui::NavigationController> AppDelegate::navigationController() const {
    return rootViewController_ ? rootViewController_->navigationController() : nullptr;
}

AppDelegate::AppDelegate() { AppRoutes::fill(); }

namespace {

// The sizes of the app's texts made ready while the first screen waits for its answers, one a
// turn of the run loop: the first page that shows a size then lays it out without finding its
// faces first.
void prepareTextSizes(size_t next = 0) {
    // Both ends count, so there are 13 sizes and 26 turns: next 0 to 12 prepares 9 to 21 in the
    // regular face, 13 to 25 the same sizes in bold (13 % 13 = 0 gives 9 again), and 26 ends the
    // chain.
    constexpr double kSmallest = 9, kLargest = 21;
    constexpr size_t kSizes = static_cast<size_t>(kLargest - kSmallest + 1);
    if (next >= 2 * kSizes) return;
    const double size = kSmallest + static_cast<double>(next % kSizes);
    ui::TextMeasurer::prepareFont(next < kSizes ? ui::Font::systemFont(size) : ui::Font::boldSystemFont(size));
    // Posting the next size instead of looping lets other work of the run loop come between two
    // sizes.
    fnd::RunLoop::main().post([next] { prepareTextSizes(next + 1); });
}

}  // namespace

bool AppDelegate::didFinishLaunching(ui::Application& application, const fnd::Value& launchOptions) {
    auto defaults = env().defaults();
    fnd::Log::info("SelfUID:" + std::to_string(defaults->integerForKey("selfuid")));
    CacheManager::autoDeleteCache();
    // Pictures and web pages at web addresses load over the network.
    RemoteLoading::install();

    ui::ShortcutItem clear;
    clear.type = kShortcutDeleteCache;
    clear.title = "清除缓存";
    clear.subtitle = "如频繁崩溃,可尝试清除缓存";
    application.setShortcutItems({clear});

    // The voice-note player observes the voice buttons before any chat page opens.
    env().voicePlayer();
    // Done before the chat is set going by changeUser() below; later, a message this run is still
    // sending could be marked as failed too.
    setAllMessageSendFail();
    env().topicSender()->loadWaitUpLoadFileModel();
    env().videoSender()->loadWaitUpLoadFileModel();

    AnalyticsUtils::analyticsStart(env());
    // shared_from_this() needs a shared_ptr that already owns the delegate, so this call could not
    // move into the constructor.
    UniversalLinksSDK::registerUniversalLinksApplication(application, launchOptions, shared_from_this());
    BuySDKUtils::registerALBBSDKAbout(env());
    BuySDKUtils::registerJDKPLAbout(env());

    rootViewController_ = AppShell::tabBar();
    window_ = ui::Window::create();
    // Only the window keeps this controller once launch returns; the delegate finds it again
    // through the root page.
    auto nav = std::make_shared<ui::NavigationController>(rootViewController_);
    nav->setNavigationBarHidden(true);
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    // Posted, not called, so that even the first size waits until launch has given the run loop
    // its turn.
    fnd::RunLoop::main().post([] { prepareTextSizes(); });
    // The "Me" tab's two banners (640 x 380 each), read while the first screen waits for its
    // answers: the tab's first visit then does not decode them within the frame that shows it.
    ui::Image::prepareNamed({"中Zarv空白", "认证横幅"});

    env().chat()->changeUser();
    env().network()->versionUpdateInfoNotUpDateSuccess(nullptr, nullptr);

    // Added after the root controller is in place and the window visible, so that the splash lies
    // over the first page.
    window_->addSubview(StartPageView::newStartPageView());

    // A notification that started the app comes in the launch options. It is handled before
    // inTheApp_ is set, since notificationAction would otherwise open no page, and after the
    // window is built, since the page needs a stack to go on. Without a dictionary under the key
    // nothing is routed.
    const fnd::Value payload = safeObjectForKey(launchOptions, kRemoteNotificationLaunchKey);
    if (payload.isDictionary()) notificationAction(payload, application);
    inTheApp_ = true;
    return true;
}

void AppDelegate::setAllMessageSendFail() {
    // A message still sending when the app last ended is shown as failed.
    auto store = env().chatStore();
    // Both tables are updated, as a message left sending may stand in either.
    store->upDateSendingToFailedForTableName(ChatTable::PrivateMessageTable, nullptr);
    store->upDateSendingToFailedForTableName(ChatTable::ChatLinkTable, nullptr);
}

void AppDelegate::applicationWillResignActive(ui::Application& application) {
    // Cleared already here, not just in the background, so a notification handled while the app is
    // inactive still opens its page.
    inTheApp_ = false;
    application.setApplicationIconBadgeNumber(AppShell::messageCentre()->showUnReadNumber());
}

void AppDelegate::applicationDidEnterBackground(ui::Application&) { inTheApp_ = false; }

// inTheApp_ stays false until the app becomes active, so a notification handled between the two
// events is still routed.
void AppDelegate::applicationWillEnterForeground(ui::Application&) {}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {
    inTheApp_ = true;
    env().chat()->resumeConnection();
    AppShell::messageCentre()->loadUnReadCount();
}

void AppDelegate::applicationWillTerminate(ui::Application&) {}

void AppDelegate::performActionForShortcutItem(ui::Application&, const ui::ShortcutItem& item,
                                               std::function<void(bool)> completion) {
    if (item.type == kShortcutDeleteCache) {
        CacheManager::deleteCache();
    } else if (item.type == kShortcutLiaoTianXiaoXi) {
        showMessageCentre();
    }
    // The completion may be empty; otherwise it is called after the action has been carried out.
    if (completion) completion(true);
}

void AppDelegate::showMessageCentre() {
    auto nav = navigationController();
    if (!nav) return;
    auto centre = AppShell::messageCentre();
    // A copy of the stack, so the loops do not depend on the controller's own list while a pop
    // changes it.
    const auto stack = nav->viewControllers();
    // The shared message centre is looked for first, by identity, over the whole stack. Only when
    // it is absent does the second loop accept another page of the same class, the lowest one
    // found, and only when both fail is the centre pushed. This keeps the same page from being
    // pushed twice.
    for (const auto& page : stack) {
        if (page == centre) {
            nav->popToViewController(page, false);
            return;
        }
    }
    for (const auto& page : stack) {
        if (std::dynamic_pointer_cast<MessagePageMainViewController>(page)) {
            nav->popToViewController(page, false);
            return;
        }
    }
    nav->pushViewController(centre, false);
}

bool AppDelegate::continueUserActivity(ui::Application& application, const ui::UserActivity& activity) {
    if (activity.activityType == kActivityTypeBrowsingWeb)
        return UniversalLinksSDK::universalLinksApplication(application, activity.webpageURL, {}, {});
    // An activity other than web browsing is taken for a Spotlight item, whose identifier is read
    // as the id of a post.
    const int64_t postId = longlongForKey(activity.userInfo, kSpotlightIdentifierKey);
    auto nav = navigationController();
    if (!nav) return true;
    // Opening the post that is already on top adds no second copy. Only the top page is compared:
    // the same post deeper in the stack is pushed again.
    if (auto top = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
        top && top->topicNumbel() == postId)
        return true;
    nav->pushViewController(TieZiDetailViewController::forTopic(postId, 10, false), true);
    return true;
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& application, const fnd::Value& userInfo) {
    notificationAction(userInfo, application);
}

void AppDelegate::didReceiveLocalNotification(ui::Application& application, const ui::LocalNotification& notification) {
    notificationAction(notification.userInfo, application);
}

// Routing happens once per absence: the first notification sets inTheApp_, so another one before
// the app resigns active opens nothing. The local notifications are cancelled in either case.
void AppDelegate::notificationAction(const fnd::Value& payload, ui::Application& application) {
    if (!inTheApp_) {
        inTheApp_ = true;
        const int64_t f = longlongForKey(payload, "f");
        // With f at 4 or 10 the click is reported to the server and the jump follows; with f at 5,
        // say, there is just the jump.
        if (f == 10 || f == 4) env().network()->pushClickMessage(payload, nullptr, nullptr);
        VOZedorJump::localPushFunctionJumpType(
            env(), f, safeObjectForKey(payload, "c"),
            fnd::bindWeak(this, [](AppDelegate& self, const std::shared_ptr<ui::ViewController>& page, bool handled) {
                // A page is pushed only when the jump both made one and says it was handled; the
                // stack is looked up at that moment, not when the notification came.
                if (!page || !handled) return;
                if (auto nav = self.navigationController()) pushOrReturn(*nav, page, true);
            }));
    }
    application.cancelAllLocalNotifications();
}

bool AppDelegate::openURL(ui::Application& application, const std::string& url, const fnd::Value& options) {
    const std::string source = stringValueForKey(options, "sourceApplication");
    const fnd::Value annotation = safeObjectForKey(options, "annotation");
    // Both handlers are given the URL, whatever the first one answers, but the result returned is
    // that of sns() alone.
    const bool handled = env().sns()->openURL(url, source, annotation);
    UniversalLinksSDK::universalLinksApplication(application, url, source, annotation);
    return handled;
}

void AppDelegate::didRegisterUserNotificationSettings(ui::Application& application, const ui::UserNotificationSettings&) {
    // The remote registration follows the user's answer on settings; its outcome arrives in one of
    // the two methods below.
    application.registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotifications(ui::Application&, const std::string& tokenBytes) {
    // The push server knows the device by the token's bytes in lower-case hexadecimal.
    const std::string token = svc::PushService::hexToken(tokenBytes);
    // An empty token leaves the one stored earlier untouched and sends nothing.
    if (token.empty()) return;
    // Stored before the bind request, which is not handed the token as an argument.
    env().defaults()->setObject(token, "devicetoken");
    env().network()->bindDeviceTokenSuccess(nullptr, nullptr);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(ui::Application&, const std::string&) {}

}  // namespace zarv
