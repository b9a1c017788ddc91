/*
 * Keeps the signed-in user's state on the device and starts the ways to sign in. Flags and profile
 * fields live in user defaults, while two secrets go to the keychain, with a map in memory as the
 * fallback when it refuses them. Server replies come in through the two save methods. Signing out
 * works in a fixed order: the flag is cleared, observers and the server are told, and then the
 * fields and secrets are wiped.
 */
#include "Core/QAVLoginUtil.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "Core/AppEnvironment.h"
#include "Core/MobileLoginViewController.h"
#include "Core/NetworkResultBlock.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/BuySDKUtils.h"
#include "Core/HUDMark.h"
#include "Core/QAVSNSUtil.h"
#include "Core/QAVSheetView.h"
#include "Core/ProgressOverlayIndicatorView.h"
#include "Core/MessageRoutes.h"
#include "Core/ShellRoutes.h"
#include "Core/LaunchInfo.h"
#include "Core/LoginReply.h"
#include "foundation/BindWeak.h"
#include "foundation/Keychain.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv {

// The mutex guards the map, and storeSecret and readSecret also hold it across their keychain
// calls, so a secret and its fallback copy change together.
struct UnsavedSecrets {
    std::mutex mutex;
    // Secrets the keychain could not take: kept for this run only, never written in clear.
    std::map<std::string, std::string> unsaved;
};

std::shared_ptr<UnsavedSecrets> AppEnvironment::unsavedSecrets() { return store<UnsavedSecrets>(); }

namespace {

constexpr const char* kSecretService = "QAVLoginUtil";
// These names are both keychain accounts and the user defaults keys that readSecret moves values
// from, so a renamed key would no longer find what is already stored.
constexpr const char* kSelfToken = "selftoken";
constexpr const char* kImUserSig = "ImSDK_User_sig";

std::shared_ptr<fnd::UserDefaults> qavLoginUtilDefaults() { return AppEnvironment::current().defaults(); }

// The application delegate's window and root page; without the app's delegate (a page shown on
// its own), the key window and its root.
std::pair<std::shared_ptr<ui::Window>, std::shared_ptr<ui::ViewController>> appWindowAndRoot() {
    auto& shell = AppEnvironment::current().shellRoutes();
    if (auto window = shell.appWindow()) return {window, shell.rootPage()};
    auto window = ui::Application::shared().keyWindow();
    return {window, window ? window->rootViewController() : nullptr};
}

// An empty value means delete, from the keychain and the map alike. The function takes the mutex
// itself, so a caller must not already hold it.
void storeSecret(const std::string& key, const std::string& value) {
    auto st = env().unsavedSecrets();
    std::lock_guard lock(st->mutex);
    if (value.empty()) {
        fnd::Keychain::remove(kSecretService, key);
        st->unsaved.erase(key);
        return;
    }
    // Adding reports a duplicate when the key already has an item, so replacing a stored token
    // goes through add first and then update.
    int32_t status = fnd::Keychain::add(kSecretService, key, value);
    if (status == fnd::errSecDuplicateItem) status = fnd::Keychain::update(kSecretService, key, value);
    if (status == fnd::errSecSuccess) {
        // The fallback copy has to go on success, because readSecret looks in the map first and
        // would keep returning the older value.
        st->unsaved.erase(key);
    } else {
        fnd::Log::warn("keychain refused " + key + " (" + std::to_string(status) + "); kept for this run only");
        st->unsaved[key] = value;
    }
}

std::string readSecret(const std::string& key) {
    auto d = qavLoginUtilDefaults();
    // A value written in clear by an older version moves to the keychain.
    auto legacy = d->objectForKey(key);
    // A copy in defaults replaces whatever the keychain holds, unless it is empty and is just
    // dropped. This step must stay ahead of the lock below: storeSecret locks the same
    // non-recursive mutex.
    if (!legacy.isNil()) {
        std::string clear = d->stringForKey(key);
        d->removeObjectForKey(key);
        if (!clear.empty()) storeSecret(key, clear);
    }
    auto st = env().unsavedSecrets();
    std::lock_guard lock(st->mutex);
    // The map comes first because the keychain can still hold the previous value after a refused
    // update. A secret found in neither place reads as empty text.
    if (auto it = st->unsaved.find(key); it != st->unsaved.end()) return it->second;
    std::string value;
    if (fnd::Keychain::find(kSecretService, key, &value) == fnd::errSecSuccess) return value;
    return {};
}

}  // namespace

std::string QAVLoginUtil::selfToken() { return readSecret(kSelfToken); }
void QAVLoginUtil::setSelfToken(const std::string& token) { storeSecret(kSelfToken, token); }
std::string QAVLoginUtil::imUserSig() { return readSecret(kImUserSig); }
void QAVLoginUtil::setImUserSig(const std::string& sig) { storeSecret(kImUserSig, sig); }
int64_t QAVLoginUtil::selfUid() { return qavLoginUtilDefaults()->integerForKey("selfuid"); }

void QAVLoginUtil::saveLoginInfoWithDict(const fnd::Value& reply) {
    auto d = qavLoginUtilDefaults();
    const LoginReply login(reply);
    if (login.mentionsSina()) d->setInteger(login.hasSina(), "hassina");
    const fnd::Value token = login.token();
    // A token that is no text (a list or a record) is not a token: the stored one stays.
    if (!token.isNil() && !token.isDictionary() && !token.isArray()) {
        setSelfToken(login.tokenText());
        env().network()->changeToken();
    }
    const User user = login.user();
    if (user.exists() && user.value().size() > 0) {
        if (user.hasUid()) d->setInteger(user.uid(), "selfuid");
        // Only 2 is kept as it is; every other number is stored as 1, so a reply with 0 gives 1.
        if (user.hasGender()) d->setInteger(user.gender() == 2 ? 2 : 1, "selfgender");
        if (user.hasNick()) d->setObject(user.nick(), "selfnick");
        if (user.hasHead()) d->setObject(user.head(), "selfhead");
        if (user.hasBirthday()) d->setObject(user.birthday(), "selfbirthday");
    }
}

void QAVLoginUtil::saveLaunchInfoWithDict(const fnd::Value& info) {
    auto d = qavLoginUtilDefaults();
    const LaunchInfo launch(info);
    const SplashScreen screen = launch.screen();
    if (screen.exists()) {
        const Picture picture = screen.picture();
        VOZedor::saveFlashScreenForPath(picture.hasImgText() ? fnd::Value(picture.img()) : fnd::Value(), screen.sha1());
        // Stored as a float: a number beyond the range (or none at all) would keep the splash up.
        const double stime = screen.seconds();
        // NaN and infinities become 0, then the clamp bounds the rest: -3 gives 0, and a value
        // above kMaxFlashingDuration gives that maximum. The finite test is needed because
        // std::clamp does not catch NaN.
        const double duration = std::isfinite(stime) ? std::clamp(stime, 0.0, kMaxFlashingDuration) : 0.0;
        d->setDouble(static_cast<float>(duration), "FlashingDuration");
        d->setObject(screen.value(), "FlashJumpMessage");
    }
    if (launch.mentionsTaobao()) d->setInteger(launch.taobaoOpenType(), "TaoBaoOpenType");
    const ChatServerInfo xmpp = launch.chatServer();
    // Each chat server entry is written on its own, so a reply that lacks one leaves the stored
    // value in place.
    if (!xmpp.ip().isNil()) d->setObject(xmpp.ipText(), "kXMPPStreamHostName");
    if (auto port = xmpp.port(); !port.isNil()) d->setObject(port, "kXMPPStreamHostPort");
    if (auto id = xmpp.serverId(); !id.isNil()) d->setObject(id, "kXMPPStreamSeverID");
    if (auto xm = xmpp.xm(); !xm.isNil()) d->setObject(xm, "xmppxm");
    d->synchronize();
}

void QAVLoginUtil::setLoginState(bool signedIn) {
    auto d = qavLoginUtilDefaults();
    // Read before the flag is overwritten, since it decides below whether there is a session to
    // end: a second sign-out in a row makes no server call.
    const bool wasSignedIn = d->boolForKey("isuserlogin");
    d->setBool(signedIn, "isuserlogin");
    if (!signedIn) {
        // Posted while the uid, token and profile are still stored, although the login flag is
        // already off.
        env().notifications().post(QAVLoginOutNotification);
        // The server ends the session of the token that goes with this call (sent before the
        // token is forgotten). A visitor's session is every device's: it stays.
        if (wasSignedIn && !selfToken().empty() && selfUid() > 0) env().network()->loginOutSuccess(nullptr, nullptr);
        for (const char* key : {"selfuid", "selfmobile", "selfnick", "selfbirthday", "selfgender", "selfhead", "hassina"})
            d->removeObjectForKey(key);
        // The copies in defaults must go too, or the next readSecret would move an old one back
        // into the keychain as the current secret.
        d->removeObjectForKey(kSelfToken);
        d->removeObjectForKey(kImUserSig);
        setSelfToken({});
        setImUserSig({});
        // The old token must not travel with the next call.
        env().network()->changeToken();
        BuySDKUtils::logoutALBB();
        BuySDKUtils::cancelJDAuth();
    }
    // Runs for sign-in and sign-out alike, once the stored state has been changed.
    AppEnvironment::current().messageRoutes().signedInUserChanged();
}

bool QAVLoginUtil::checkLoginStateOnly() { return qavLoginUtilDefaults()->boolForKey("isuserlogin"); }

// Does not wait for the user: when signed out it shows the sheet and returns false at once, so the
// caller should drop its action. The choice made in the sheet runs later through the button
// callbacks.
bool QAVLoginUtil::getLoginState() {
    if (checkLoginStateOnly()) return true;
    auto [window, root] = appWindowAndRoot();
    auto sheet = QAVSheetView::initWithFrame(ui::Screen::main().bounds(), "请先登录", kSheetList);
    if (env().sns()->SNSAppInstalled(QAVSNSUtil::kSNSTypeWeChat))
        sheet->addActionBtnTitle("使用微信账号登录", ui::Image::named("登录微信"),
                                 [](int64_t) { snsLogin(QAVSNSUtil::kSNSTypeWeChat); });
    sheet->addActionBtnTitle("使用新浪账号登录", ui::Image::named("登录新浪"),
                             [](int64_t) { snsLogin(QAVSNSUtil::kSNSTypeWeibo); });
    sheet->addActionBtnTitle("使用QQ账号登录", ui::Image::named("登录QQ"), [](int64_t) { snsLogin(QAVSNSUtil::kSNSTypeQQ); });
    sheet->addActionBtnTitle("使用手机号登录", ui::Image::named("登录手机"), [](int64_t) { showMobileLogin(); });
    sheet->showSelfInView(window);
    return false;
}

void QAVLoginUtil::snsLogin(int64_t type) {
    auto [window, root] = appWindowAndRoot();
    if (!window) return;
    auto hud = ui::ProgressHUD::showHUDAddedTo(window, true);
    hud->setStyle(ui::ProgressHUD::Style::Light);
    hud->setMode(ui::ProgressHUD::Mode::CustomView);
    hud->setCustomView(ProgressOverlayIndicatorView::initWithHUDStyle(0));
    hud->setLabelText("正在登录...");
    // Turns the waiting overlay into a result mark with a text, which hides after 1.5 seconds.
    auto finish = [](ui::ProgressHUD& overlay, const char* text, const char* picture) {
        overlay.setCustomView(makeHUDMark(picture));
        overlay.setLabelText(text);
        overlay.hideAfterDelay(true, 1.5);
    };
    // Bound weakly so that a pending login does not keep the overlay alive; if it is gone when the
    // reply comes, the call does nothing.
    auto succeeded = fnd::bindWeak(hud.get(), [finish](ui::ProgressHUD& overlay) { finish(overlay, "登录成功", "HUDSuccess"); });
    auto failed = fnd::bindWeak(hud.get(), [finish](ui::ProgressHUD& overlay) { finish(overlay, "登录失败", "HUDError"); });
    env().network()->loginWithType(
        type,
        [succeeded](int64_t, const std::string&, const fnd::Value&) mutable {
            succeeded();
            // Signed in, whether or not the overlay is still there to say so.
            env().notifications().post(kLoginSuccessNotification);
        },
        [failed](int64_t, const std::string&, const fnd::Value&) mutable { failed(); });
}

void QAVLoginUtil::showMobileLogin() {
    auto [window, root] = appWindowAndRoot();
    if (!root) return;
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<MobileLoginViewController>());
    nav->setNavigationBarHidden(true);
    root->presentViewController(nav, true);
}

// The stored flag means the opposite of its key: true says the first login is over. With nothing
// stored it reads false, so this returns true until setFirstLoginStateNO has run.
bool QAVLoginUtil::getFirstLoginState() { return !qavLoginUtilDefaults()->boolForKey("isFirstLogin"); }

void QAVLoginUtil::setFirstLoginStateNO() { qavLoginUtilDefaults()->setBool(true, "isFirstLogin"); }

}  // namespace zarv
