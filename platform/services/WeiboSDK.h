#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/Timer.h"
#include "services/VendorAnswer.h"

namespace svc {

struct WeiboAuthorizeRequest {
    std::string redirectURI;
    std::string scope;
};

// The Weibo app's answer, read from the callback URL.
struct WeiboResponse {
    enum class Kind { Authorize, Other };
    Kind kind = Kind::Other;
    // 0 success, -1 cancelled by the user, other values failures.
    int statusCode = 0;
    // Authorize: what the app gave (a missing value is empty / nothing).
    std::string userID;
    std::string accessToken;
    std::optional<fnd::WallTime> expirationDate;
};

class WeiboSDKDelegate {
public:
    virtual ~WeiboSDKDelegate() = default;
    virtual void didReceiveWeiboRequest(const std::string& /*kind*/) {}
    virtual void didReceiveWeiboResponse(const WeiboResponse& /*response*/) {}
};

// The Weibo component: registration with the app key, the installed check ("sinaweibo://"), the
// authorisation request and the callback URLs "wb<app key>://response?…" that the Weibo app
// opens in the app (source "com.sina.weibo") on a later turn. Main thread only.
class WeiboSDK {
public:
    static constexpr const char* kAppScheme = "sinaweibo";
    static constexpr const char* kBundleId = "com.sina.weibo";

    static WeiboSDK& shared();

    bool registerApp(const std::string& appKey);
    const std::string& appKey() const { return appKey_; }
    bool isWeiboAppInstalled() const;
    std::string callbackScheme() const { return "wb" + appKey_; }

    // Whether the component took the request.
    bool sendRequest(const WeiboAuthorizeRequest& request);
    bool handleOpenURL(const std::string& url, WeiboSDKDelegate* delegate);

    // The Weibo app's answers (tests, the simulator): the Weibo user signed in on the phone and
    // the access token of an authorisation, a new one of Weibo's for that user, dated by the
    // vendors' clock and signed with Weibo's key (VendorKeys::installed()), unless a test forces
    // another. An empty uid or token is left out of
    // the answer; the expiry is that many seconds after now on the run loop's clock.
    void setAnswer(VendorAnswer answer) { answer_ = answer; }
    VendorAnswer answer() const { return answer_; }
    void setUserID(std::string uid) { uid_ = std::move(uid); }
    void setAccessToken(std::string token) { token_ = std::move(token); }
    std::string accessTokenToGive() const;
    void setExpiresIn(double seconds) { expiresIn_ = seconds; }

    const std::vector<WeiboAuthorizeRequest>& requests() const { return requests_; }

private:
    std::string appKey_;
    VendorAnswer answer_ = VendorAnswer::Success;
    std::string uid_ = "5829103746";
    std::optional<std::string> token_;
    double expiresIn_ = 157679999.75;
    std::vector<WeiboAuthorizeRequest> requests_;
};

}  // namespace svc
