/*
 * Plays both sides of a Weibo sign-in: the component the app calls and the Weibo app that answers
 * it. A request is recorded, then answered as the chosen VendorAnswer says, by building a callback
 * URL and opening it into the app. handleOpenURL turns such a URL back into a WeiboResponse for
 * the delegate. registerApp has to come first: the app key forms the callback scheme, and both
 * directions return false without one.
 */
#include "services/WeiboSDK.h"

#include <cstdlib>

#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "services/CallbackURL.h"
#include "services/VendorCredential.h"
#include "ui/Application.h"

namespace svc {

WeiboSDK& WeiboSDK::shared() { return *fnd::ProcessSingleton<WeiboSDK>::get(); }

std::string WeiboSDK::accessTokenToGive() const {
    return token_ ? *token_ : VendorCredential::issue(VendorKeys::installed(), Vendor::Weibo, uid_, VendorClock::now());
}

bool WeiboSDK::registerApp(const std::string& appKey) {
    if (appKey.empty()) return false;
    appKey_ = appKey;
    return true;
}

bool WeiboSDK::isWeiboAppInstalled() const {
    return ui::Application::shared().canOpenURL(std::string(kAppScheme) + "://");
}

bool WeiboSDK::sendRequest(const WeiboAuthorizeRequest& request) {
    // Without the Weibo app the component signs in on a web page of its own: it answers the same way.
    if (appKey_.empty() || answer_ == VendorAnswer::Refuse) return false;
    // Recorded before the answer is chosen, so a Silent request still appears in requests() though
    // no URL follows; a refused one does not.
    requests_.push_back(request);
    CallbackURL::Params params{{"kind", "authorize"}};
    switch (answer_) {
        case VendorAnswer::Silent: return true;
        case VendorAnswer::Success: {
            params["statusCode"] = "0";
            if (!uid_.empty()) params["uid"] = uid_;
            if (const std::string token = accessTokenToGive(); !token.empty()) params["access_token"] = token;
            auto now = std::chrono::duration<double>(fnd::RunLoop::main().wallNow().time_since_epoch()).count();
            params["expiration_date"] = std::to_string(now + expiresIn_);
            break;
        }
        case VendorAnswer::Cancel: params["statusCode"] = "-1"; break;
        default: params["statusCode"] = "-3"; break;
    }
    CallbackURL::openInApp(CallbackURL::build(callbackScheme(), "response", params), kBundleId);
    return true;
}

bool WeiboSDK::handleOpenURL(const std::string& url, WeiboSDKDelegate* delegate) {
    auto parts = CallbackURL::parse(url);
    if (!parts || appKey_.empty() || parts->scheme != callbackScheme() || parts->host != "response") return false;
    WeiboResponse response;
    response.kind = parts->params["kind"] == "authorize" ? WeiboResponse::Kind::Authorize : WeiboResponse::Kind::Other;
    const std::string status = parts->params["statusCode"];
    // A missing status has to become a failure here, because atoi on empty text gives 0, which
    // means success.
    response.statusCode = status.empty() ? -3 : std::atoi(status.c_str());
    response.userID = parts->params["uid"];
    response.accessToken = parts->params["access_token"];
    const std::string expiry = parts->params["expiration_date"];
    if (!expiry.empty()) {
        char* end = nullptr;
        double seconds = std::strtod(expiry.c_str(), &end);
        // The date is set only when strtod used up the whole text, so "12x" leaves expirationDate
        // empty.
        if (end && *end == '\0')
            response.expirationDate = fnd::WallTime(std::chrono::duration_cast<fnd::WallTime::duration>(
                std::chrono::duration<double>(seconds)));
    }
    if (delegate) delegate->didReceiveWeiboResponse(response);
    return true;
}

}  // namespace svc
