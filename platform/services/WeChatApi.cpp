/*
 * Plays both sides of the WeChat exchange. A send is checked by takes(), recorded, and answered by
 * opening a callback URL built on the registered app id. When the app passes that URL to
 * handleOpenURL, it is parsed into a response for the delegate. An app id must therefore be
 * registered before any request or callback is accepted.
 */
#include "services/WeChatApi.h"

#include <cstdlib>

#include "foundation/ProcessSingleton.h"
#include "services/CallbackURL.h"
#include "services/VendorCredential.h"
#include "ui/Application.h"

namespace svc {

WeChatApi& WeChatApi::shared() { return *fnd::ProcessSingleton<WeChatApi>::get(); }

bool WeChatApi::registerApp(const std::string& appId) {
    // An empty id leaves an earlier registration in place.
    if (appId.empty()) return false;
    appId_ = appId;
    return true;
}

// A forced code wins even when it is empty, because the optional is tested and not the text.
// Otherwise each call issues a new credential, which is empty while no WeChat key is installed.
std::string WeChatApi::authCodeToGive() const {
    return authCode_ ? *authCode_ : VendorCredential::issue(VendorKeys::installed(), Vendor::WeChat, openId_, VendorClock::now());
}

bool WeChatApi::isWXAppInstalled() const { return ui::Application::shared().canOpenURL(std::string(kAppScheme) + "://"); }

bool WeChatApi::takes() const { return !appId_.empty() && isWXAppInstalled() && answer_ != VendorAnswer::Refuse; }

void WeChatApi::answer(const std::string& host, int errCode, const std::string& code, const std::string& state) {
    // Empty values are left out of the URL; handleOpenURL reads a missing parameter as empty text.
    CallbackURL::Params params{{"errCode", std::to_string(errCode)}};
    if (!code.empty()) params["code"] = code;
    if (!state.empty()) params["state"] = state;
    CallbackURL::openInApp(CallbackURL::build(appId_, host, params), kBundleId);
}

namespace {
// The error code the WeChat app reports for an answer: 0, -2 cancelled, -1 failure.
int errCodeFor(VendorAnswer answer) {
    // Fail and NoNetwork both end as -1. Refuse and Silent do not get this far, as the senders
    // return before asking for a code.
    switch (answer) {
        case VendorAnswer::Success: return 0;
        case VendorAnswer::Cancel: return -2;
        default: return -1;
    }
}
}  // namespace

bool WeChatApi::sendAuthReq(const AuthRequest& request, const std::shared_ptr<ui::ViewController>&) {
    if (!takes()) return false;
    authRequests_.push_back(request);
    if (answer_ == VendorAnswer::Silent) return true;
    const int err = errCodeFor(answer_);
    // Kept before the answer goes out, so a test can compare it with what the app receives. A
    // cancelled or failed request clears it.
    lastAuthCode_ = err == 0 ? authCodeToGive() : std::string();
    answer("oauth", err, lastAuthCode_, request.state);
    return true;
}

bool WeChatApi::sendMessage(const WebpageMessage& message) {
    if (!takes()) return false;
    messages_.push_back(message);
    if (answer_ != VendorAnswer::Silent) answer("sendmsg", errCodeFor(answer_), {}, {});
    return true;
}

bool WeChatApi::openWebView(const std::string& url) {
    if (!takes()) return false;
    webViews_.push_back(url);
    return true;
}

bool WeChatApi::handleOpenURL(const std::string& url, WeChatApiDelegate* delegate) {
    auto parts = CallbackURL::parse(url);
    if (!parts || appId_.empty() || parts->scheme != appId_) return false;
    WeChatResponse response;
    if (parts->host == "oauth") response.kind = WeChatResponse::Kind::Auth;
    else if (parts->host == "sendmsg") response.kind = WeChatResponse::Kind::SendMessage;
    else if (parts->host == "pay") response.kind = WeChatResponse::Kind::Pay;
    else return false;
    auto get = [&](const char* key) {
        auto it = parts->params.find(key);
        return it == parts->params.end() ? std::string() : it->second;
    };
    const std::string err = get("errCode");
    // A callback without an error code counts as a failure, so it cannot pass for a success, which
    // is 0.
    response.errCode = err.empty() ? -1 : std::atoi(err.c_str());
    response.errStr = get("errStr");
    response.code = get("code");
    response.state = get("state");
    response.returnKey = get("returnKey");
    // The URL is still reported as handled when there is no delegate.
    if (delegate) delegate->onResp(response);
    return true;
}

}  // namespace svc
