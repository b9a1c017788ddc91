#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/VendorAnswer.h"

namespace ui {
class ViewController;
}

namespace svc {

// An answer of the WeChat app, read from the callback URL it opened.
struct WeChatResponse {
    enum class Kind { Auth, SendMessage, Pay };
    Kind kind = Kind::SendMessage;
    // 0 success, -2 cancelled by the user, other values errors.
    int errCode = 0;
    std::string errStr;
    // Auth: the authorisation code and the state of the request it answers.
    std::string code;
    std::string state;
    // Pay: what the payment returned.
    std::string returnKey;
};

class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    // A request that the WeChat app started (the app takes none).
    virtual void onReq(const std::string& /*kind*/) {}
    virtual void onResp(const WeChatResponse& /*response*/) {}
};

// The WeChat component: registration, the installed check, the authorisation request, web-page
// messages to a chat or to Moments, WeChat's own web view, and the callback URLs.
//
// The WeChat app is played by the stand-in: a request it takes is answered on a later turn by
// opening "<app id>://oauth?…" or "<app id>://sendmsg?…" in the app (source "com.tencent.xin"),
// as the real app does; the answer is the one chosen with setAnswer (success unless told).
// Installed means the system can open "weixin://". Main thread only.
class WeChatApi {
public:
    static constexpr const char* kAppScheme = "weixin";
    static constexpr const char* kBundleId = "com.tencent.xin";
    // Scenes of a message.
    static constexpr int kSceneSession = 0;
    static constexpr int kSceneTimeline = 1;

    struct AuthRequest {
        std::string scope;
        std::string state;
    };
    struct WebpageMessage {
        std::string title;
        std::string description;
        std::string thumbData;  // JPEG bytes
        std::string webpageUrl;
        int scene = kSceneSession;
    };

    static WeChatApi& shared();

    bool registerApp(const std::string& appId);
    const std::string& appId() const { return appId_; }
    bool isWXAppInstalled() const;

    // Each answers whether the component took the request (not registered, not installed or a
    // refusing app: false, and no answer follows).
    bool sendAuthReq(const AuthRequest& request, const std::shared_ptr<ui::ViewController>& viewController);
    bool sendMessage(const WebpageMessage& message);
    bool openWebView(const std::string& url);

    // A URL the WeChat app opened in the app: true when it was WeChat's (the response then went to
    // the delegate).
    bool handleOpenURL(const std::string& url, WeChatApiDelegate* delegate);

    // What the WeChat app answers to the following requests.
    void setAnswer(VendorAnswer answer) { answer_ = answer; }
    VendorAnswer answer() const { return answer_; }
    // The code of an authorisation: a new one of WeChat's for the phone's user (openId_, their
    // open id with the app), dated by the vendors' clock and signed with WeChat's key
    // (VendorKeys::installed()), unless a test forces another.
    void setAuthCode(std::string code) { authCode_ = std::move(code); }
    std::string authCodeToGive() const;
    // The code the last authorisation was answered with ("" before the first).
    const std::string& lastAuthCode() const { return lastAuthCode_; }

    // What the app sent, for tests.
    const std::vector<AuthRequest>& authRequests() const { return authRequests_; }
    const std::vector<WebpageMessage>& messages() const { return messages_; }
    const std::vector<std::string>& webViewURLs() const { return webViews_; }

private:
    bool takes() const;
    void answer(const std::string& host, int errCode, const std::string& code, const std::string& state);

    std::string appId_;
    VendorAnswer answer_ = VendorAnswer::Success;
    std::string openId_ = "oZv1d9Kx3mQe7tLb2WnY5sRa8cHf";
    std::optional<std::string> authCode_;
    std::string lastAuthCode_;
    std::vector<AuthRequest> authRequests_;
    std::vector<WebpageMessage> messages_;
    std::vector<std::string> webViews_;
};

}  // namespace svc
