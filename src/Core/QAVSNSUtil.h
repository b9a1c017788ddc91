#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "services/QQApiInterface.h"
#include "services/QQOAuth.h"
#include "services/WeChatApi.h"
#include "services/WeiboSDK.h"
#include "ui/Image.h"

namespace ui {
class ViewController;
}

namespace zarv {

class QAVPayCommodityModel;

// The glue to the QQ, Weibo and WeChat components and the launch of Alipay and WeChat Pay payments: registration, login authorisations, web-page
// shares to QQ and WeChat, WeChat's web view, and the app's URL router, through which every URL
// another app opens in this app passes first. One process-wide instance; main thread only.
//
// An authorisation or a share keeps the caller's pair of callbacks until its answer comes back
// through the URL router; the pair is used once (a late or repeated answer calls nothing), and
// a later request replaces a pair still waiting. Tokens and codes stay in memory.
class QAVSNSUtil : public svc::WeChatApiDelegate,
                   public svc::WeiboSDKDelegate,
                   public std::enable_shared_from_this<QAVSNSUtil> {
public:
    // SNSType codes.
    static constexpr int64_t kSNSTypeQQ = 1;
    static constexpr int64_t kSNSTypeWeibo = 3;
    static constexpr int64_t kSNSTypeWeChat = 6;
    static constexpr int64_t kSNSTypeWeChatMoments = 7;
    // The Today widget's URL; what follows one separator character after it is "type:::item".
    static constexpr const char* kWidgetURLPrefix = "velmora://Widget_JumpAPP";
    static constexpr const char* kDefaultShareTitle = "Zarv分享";
    static constexpr const char* kDefaultShareContent = "极尽世间好物,引领品质生活.";
    static constexpr const char* kDefaultShareImage = "share.png";

    // (message, SNSAuthResult dictionary, or nothing for a share) / (message).
    using AuthSuccess = std::function<void(const std::string& message, const fnd::Value& result)>;
    using AuthFailed = std::function<void(const std::string& message)>;

    // Made on first use, registering the app with the three services.
    static std::shared_ptr<QAVSNSUtil> sharedInstance();

    // Asks the service (1 QQ, 3 Weibo, 6 WeChat) for a login authorisation; the answer arrives
    // later through the URL router. Any other type sends nothing and never answers.
    void authWithSNSType(int64_t type, AuthSuccess success, AuthFailed failed);
    // Whether the service's app is installed: 1 QQ, 3 Weibo, 6 WeChat; every other code, 7
    // (Moments) included, answers false.
    bool SNSAppInstalled(int64_t type) const;
    // A web-page share to a WeChat chat (scene 0) or Moments (1). An empty title or description
    // takes the defaults; no image takes "share.png".
    void WXShareForTitle(const std::string& title, const std::string& content, const std::string& webStr,
                         const ui::ImagePtr& image, int32_t scene, AuthSuccess success, AuthFailed failed);
    // Shares a web page to the channel a share sheet reported (6 WeChat chat, 7 Moments, 1 QQ)
    // and reports the share to the server under functionId; for Weibo (3) that report is the share
    // itself. The outcome is not reported back.
    void shareWebPage(int64_t snsType, const std::string& title, const std::string& content, const std::string& url,
                      const ui::ImagePtr& image, const std::string& functionId);
    // A news share to QQ; its send result goes through handleSendResult.
    void QQShareForTitle(const std::string& title, const std::string& content, const std::string& url,
                         const ui::ImagePtr& image, AuthSuccess success, AuthFailed failed);
    // Turns a QQ send result code into a failure text (0: nothing yet; the answer comes later).
    void handleSendResult(int32_t code, const AuthFailed& failed);
    // Opens the URL in WeChat's own web view; whether WeChat took it.
    bool WXOpenWebView(const std::string& url);

    // The URL router: the registered callback schemes of QQ, Weibo, Alipay (hosts "safepay" and
    // "platformapi"), WeChat, JD and Taobao in that order, then the Today widget; the first match
    // decides. Any other URL answers true.
    bool openURL(const std::string& url, const std::string& sourceApplication, const fnd::Value& annotation);
    // The older entry: QQ, Weibo and WeChat only.
    bool handleOpenURL(const std::string& url);

    // Reads a Today widget URL: the banner code and item after the prefix and one separator
    // character ("7:::http://…"). False when it opens nothing: the prefix alone, a web page that
    // is not http or https, an id that is not a number.
    static bool widgetJumpFromURL(const std::string& url, int32_t* type, fnd::Value* item);

    // What the authorisations left.
    int64_t snsType() const { return snsType_; }
    void setSnsType(int64_t type) { snsType_ = type; }
    const std::string& auth_token() const { return authToken_; }
    const std::string& sinaToken() const { return sinaToken_; }
    const std::string& sinaUid() const { return sinaUid_; }
    int64_t expirein() const { return expirein_; }
    const std::string& wxCode() const { return wxCode_; }
    // The page handed to WeChat with an authorisation request (held weakly).
    std::shared_ptr<ui::ViewController> wxViewController() const { return wxViewController_.lock(); }
    void setWxViewController(const std::shared_ptr<ui::ViewController>& page) { wxViewController_ = page; }
    // Forgets what the authorisations left; the type becomes -1.
    void resetSavedParams();
    // Whether a pair of callbacks waits for an answer.
    bool hasPendingCallbacks() const { return static_cast<bool>(success_) || static_cast<bool>(failed_); }

    // The components' notices (QQ's come through qqAnswers_).
    void onResp(const svc::WeChatResponse& response) override;
    void tencentDidLogin();
    void tencentDidNotLogin(bool cancelled);
    void tencentDidNotNetWork();
    void onResp(const svc::QQShareResponse& response);
    void didReceiveWeiboResponse(const svc::WeiboResponse& response) override;

    // The payment components' hand-backs. An Alipay URL of the router (host "safepay" for a
    // payment result, "platformapi" for an authorisation result) goes to handlePayResultURL, which
    // hands it to the Alipay component's result processing; the component reports the result to
    // the callback of the launch waiting for it (goToAliPayFor). The Alipay component offers one
    // processing for both hosts, so authorisationResult does not change the path. The answer is
    // whether the URL was taken. A WeChat Pay response goes to onWXPayResponse, which answers the
    // kept pair of goToWXPayFor once.
    bool alipayProcessURL(const std::string& url, bool authorisationResult);
    void wxPayResponse(const svc::WeChatResponse& response);

    // Builds the components; sharedInstance() calls it once.
    void setUp();

    // ---- Payment launch (QAVSNSUtilPay.cpp). Both callbacks take (data, message); data is always
    // nil. Each launch answers once: a late or repeated result calls nothing.
    using PayCallback = std::function<void(const fnd::Value& data, const std::string& message)>;
    static constexpr const char* kAlipayScheme = "velmora";

    // Signs the record's order text with its private key and hands it to Alipay. Success:
    // completion(nil, ""); failure: failed(nil, memo or "支付中断").
    void goToAliPayFor(const QAVPayCommodityModel& record, PayCallback completion, PayCallback failed);
    void aliPayBlockForResultDic(const fnd::Value& resultDic, const PayCallback& completion, const PayCallback& failed);
    // Sends a signed payment request to WeChat. Success: completion(nil, "微信支付成功"); failure:
    // "发起支付失败" (refused), "交易取消" (-2) or "支付失败".
    void goToWXPayFor(const QAVPayCommodityModel& record, PayCallback completion, PayCallback failed);
    // The WeChat Pay sign: upper-case MD5 of "k=v&" over the sorted keys (digit runs compare by
    // value; "sign" and "key" left out) followed by "key=" and the key.
    std::string createMd5Sign(const fnd::Value& params, const std::string& spKey) const;
    // 32 letters A to Z from the system's strong random source.
    std::string ret32bitString() const;
    // The Alipay order text of a record (without its signature); empty when an id-like value
    // (partner, seller, order number, notify address) holds a double quote.
    static std::string alipayOrderText(const QAVPayCommodityModel& record);
    // An amount in fen as yuan: up to two decimals, trailing zeros dropped (1 -> "0.01").
    static std::string alipayAmount(int64_t fen);

    // A payment result that came back as a URL: Alipay's return ("velmora://safepay/...") or
    // WeChat Pay's answer ("<WeChat app id>://pay/..."). Returns false for every other URL. The
    // URL router calls it for Alipay's scheme, and for WeChat's before the WeChat component.
    bool handlePayResultURL(const std::string& url);
    // WeChat Pay's answer: 0 paid, -2 cancelled, anything else failed.
    void onWXPayResponse(int errCode);

private:
    // Answers the QQ component's authorisation and share notices and hands them to this glue,
    // which owns it (QQOAuth holds it weakly).
    class QQAnswers;

    void keep(AuthSuccess success, AuthFailed failed);
    void succeed(const std::string& message, const fnd::Value& result);
    void fail(const std::string& message);

    std::shared_ptr<QQAnswers> qqAnswers_;
    std::unique_ptr<svc::QQOAuth> tencentOAuth_;
    svc::WeiboAuthorizeRequest wbOAuth_;
    int64_t snsType_ = -1;
    AuthSuccess success_;
    AuthFailed failed_;
    std::weak_ptr<ui::ViewController> wxViewController_;
    std::string authToken_, sinaToken_, sinaUid_, wxCode_;
    int64_t expirein_ = 0;
    // The state of the WeChat authorisation waiting for its answer (empty: none).
    std::string wxState_;
    PayCallback payOderCompletion_;
    PayCallback payOderFailed_;
};

}  // namespace zarv
