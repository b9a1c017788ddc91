#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/VendorAnswer.h"

namespace svc {

// The QQ share interface's answer to a share, read from the callback URL.
struct QQShareResponse {
    // "0" when the share went through; other texts are failures.
    std::string result;
    std::string errorDescription;
};

class QQApiInterfaceDelegate {
public:
    virtual ~QQApiInterfaceDelegate() = default;
    virtual void onReq(const std::string& /*kind*/) {}
    virtual void onResp(const QQShareResponse& /*response*/) {}
    virtual void isOnlineResponse(bool /*online*/) {}
};

// The QQ component's share interface, and the QQ app behind it (also for the authorisation
// object QQOAuth): installed means the system can open "mqqapi://". The QQ app answers on a later
// turn by opening "tencent<app id>://…" in the app (source "com.tencent.mqq"). Main thread only.
class QQApiInterface {
public:
    static constexpr const char* kAppScheme = "mqqapi";
    static constexpr const char* kBundleId = "com.tencent.mqq";

    // Send result codes of sendReq.
    static constexpr int kSendSucess = 0;
    static constexpr int kQQNotInstalled = 1;
    static constexpr int kMessageContentNull = 3;
    static constexpr int kMessageTypeInvalid = 4;
    static constexpr int kAppNotRegistered = 6;

    struct NewsObject {
        std::string url;
        std::string title;
        std::string description;
        std::string previewImageData;  // JPEG bytes
    };

    static QQApiInterface& shared();

    // Set by the authorisation object when the app creates it.
    void setAppId(const std::string& appId) { appId_ = appId; }
    const std::string& appId() const { return appId_; }
    bool isQQInstalled() const;
    std::string callbackScheme() const { return "tencent" + appId_; }

    // Hands a news share to the QQ app; answers the send result code. A result of 0 is followed by
    // a share response through the callback URL (unless the app stays silent).
    int sendReq(const NewsObject& news);
    // A URL from the QQ app carrying a share response: true when it was one.
    bool handleOpenURL(const std::string& url, QQApiInterfaceDelegate* delegate);

    // The QQ app's answers, chosen by tests and the simulator.
    void setAnswer(VendorAnswer answer) { answer_ = answer; }
    VendorAnswer answer() const { return answer_; }
    // Forces the send result code of the following shares (nothing: worked out as the component
    // would, from registration, installation and the content).
    void setSendResult(int code) {
        forcedResult_ = code;
        hasForcedResult_ = true;
    }
    void clearSendResult() { hasForcedResult_ = false; }
    // The QQ user signed in on the phone (their open id with the app).
    const std::string& openIdToGive() const { return openId_; }
    // The access token of an authorisation: a new one of QQ's for the phone's user, dated by the
    // vendors' clock and signed with QQ's key (VendorKeys::installed()), unless a test forces
    // another (an empty one: the app answers without).
    void setAccessToken(std::string token) { accessToken_ = std::move(token); }
    std::string accessTokenToGive() const;

    const std::vector<NewsObject>& sentNews() const { return news_; }

private:
    std::string appId_;
    VendorAnswer answer_ = VendorAnswer::Success;
    bool hasForcedResult_ = false;
    int forcedResult_ = 0;
    std::optional<std::string> accessToken_;
    std::string openId_ = "6D1F0C2B9A8E4D3C";
    std::vector<NewsObject> news_;
};

}  // namespace svc
