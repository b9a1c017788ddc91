/*
 * Plays both ends of a QQ share: sendReq works out a send code, records the news and has the
 * chosen answer opened as a callback URL, which handleOpenURL turns back into a response for the
 * delegate. The app id must be set first, since it forms the callback scheme on both sides.
 */
#include "services/QQApiInterface.h"

#include "foundation/ProcessSingleton.h"
#include "services/CallbackURL.h"
#include "services/VendorCredential.h"
#include "ui/Application.h"

namespace svc {

QQApiInterface& QQApiInterface::shared() { return *fnd::ProcessSingleton<QQApiInterface>::get(); }

std::string QQApiInterface::accessTokenToGive() const {
    return accessToken_ ? *accessToken_ : VendorCredential::issue(VendorKeys::installed(), Vendor::QQ, openId_, VendorClock::now());
}

bool QQApiInterface::isQQInstalled() const {
    return ui::Application::shared().canOpenURL(std::string(kAppScheme) + "://");
}

int QQApiInterface::sendReq(const NewsObject& news) {
    int code = kSendSucess;
    // A forced code replaces the whole chain, so a forced 0 skips even the registration and
    // content checks. Otherwise the first failing check decides.
    if (hasForcedResult_) code = forcedResult_;
    else if (appId_.empty()) code = kAppNotRegistered;
    else if (!isQQInstalled()) code = kQQNotInstalled;
    else if (news.url.empty()) code = kMessageContentNull;
    else if (answer_ == VendorAnswer::Refuse) code = -1;
    // Refused shares are neither recorded nor answered by URL.
    if (code != kSendSucess) return code;
    news_.push_back(news);
    if (answer_ == VendorAnswer::Silent) return code;
    CallbackURL::Params params;
    switch (answer_) {
        case VendorAnswer::Success: params["result"] = "0"; break;
        case VendorAnswer::Cancel:
            params["result"] = "-4";
            params["error_description"] = "the user cancelled";
            break;
        default:
            params["result"] = "-1";
            params["error_description"] = "share failed";
            break;
    }
    CallbackURL::openInApp(CallbackURL::build(callbackScheme(), "response_from_qq", params), kBundleId);
    return code;
}

bool QQApiInterface::handleOpenURL(const std::string& url, QQApiInterfaceDelegate* delegate) {
    auto parts = CallbackURL::parse(url);
    // Sign-in answers come under the same scheme, so the host is what marks a share response.
    if (!parts || appId_.empty() || parts->scheme != callbackScheme() || parts->host != "response_from_qq") return false;
    QQShareResponse response;
    response.result = parts->params.count("result") ? parts->params["result"] : std::string();
    if (parts->params.count("error_description")) response.errorDescription = parts->params["error_description"];
    if (delegate) delegate->onResp(response);
    return true;
}

}  // namespace svc
