/*
 * Signs in through the simulated QQ app. Construction registers the app id with the shared
 * QQApiInterface; authorize then records the permissions and opens a callback URL built from that
 * interface's chosen answer. handleOpenURL reads the URL, stores the credentials and tells the
 * delegate how it ended.
 */
#include "services/QQOAuth.h"

#include <chrono>
#include <mutex>
#include <string>

#include "foundation/ProcessState.h"
#include "services/CallbackURL.h"
#include "services/QQApiInterface.h"
#include "services/VendorCredential.h"

namespace svc {

namespace {

constexpr const char* kHost = "qzapp";

std::vector<std::vector<std::string>>& asked() {
    // Allocated once and never freed, so the reference stays valid; the reset hook, registered
    // once, empties the list rather than replacing it.
    static auto* list = new std::vector<std::vector<std::string>>;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { list->clear(); }); });
    return *list;
}

}  // namespace

QQOAuth::QQOAuth(const std::string& appId, std::weak_ptr<QQOAuthDelegate> delegate)
    : appId_(appId), delegate_(std::move(delegate)) {
    QQApiInterface::shared().setAppId(appId);
}

const std::vector<std::vector<std::string>>& QQOAuth::permissionsAsked() { return asked(); }

bool QQOAuth::authorize(const std::vector<std::string>& permissions) {
    auto& qq = QQApiInterface::shared();
    // Without the QQ app the component signs in on a web page of its own: it answers the same way.
    if (appId_.empty() || qq.answer() == VendorAnswer::Refuse) return false;
    asked().push_back(permissions);
    CallbackURL::Params params;
    switch (qq.answer()) {
        // Counts as started and stays in the recorded list, but no callback URL follows.
        case VendorAnswer::Silent: return true;
        case VendorAnswer::Success:
            params["result"] = "ok";
            // With an empty token the key is left out, yet the result is still "ok".
            if (const std::string token = qq.accessTokenToGive(); !token.empty()) params["access_token"] = token;
            params["openid"] = qq.openIdToGive();
            params["expires_in"] = std::to_string(
                std::chrono::duration_cast<std::chrono::seconds>(VendorCredential::kQQTokenLifetime).count());
            break;
        case VendorAnswer::Cancel: params["result"] = "cancel"; break;
        case VendorAnswer::NoNetwork: params["result"] = "nonetwork"; break;
        default: params["result"] = "fail"; break;
    }
    CallbackURL::openInApp(CallbackURL::build(qq.callbackScheme(), kHost, params), QQApiInterface::kBundleId);
    return true;
}

bool QQOAuth::canHandleOpenURL(const std::string& url) {
    auto parts = CallbackURL::parse(url);
    return parts && parts->scheme == QQApiInterface::shared().callbackScheme() && parts->host == kHost;
}

bool QQOAuth::handleOpenURL(const std::string& url) {
    auto parts = CallbackURL::parse(url);
    // Compares this object's own app id, whereas canHandleOpenURL uses the id last set on the
    // shared interface.
    if (!parts || parts->scheme != "tencent" + appId_ || parts->host != kHost) return false;
    auto delegate = delegate_.lock();
    // A missing result reads as empty and ends as a failed login that was not cancelled.
    const std::string result = parts->params["result"];
    if (result == "ok") {
        // Stored before the delegate is told, so it can already read them, and kept even when the
        // delegate is gone.
        accessToken_ = parts->params["access_token"];
        openId_ = parts->params["openid"];
        if (delegate) delegate->tencentDidLogin();
    } else if (result == "nonetwork") {
        if (delegate) delegate->tencentDidNotNetWork();
    } else {
        if (delegate) delegate->tencentDidNotLogin(result == "cancel");
    }
    return true;
}

}  // namespace svc
