/*
 * Connects the app to WeChat, Weibo and QQ for sign-in and sharing, and routes the URLs by which
 * other apps hand control back. A request stores its two blocks with keep(); the answer arrives
 * later in a delegate method, which ends in succeed() or fail(). There is one pair of blocks for
 * all services, so a new request replaces a pending one. setUp must run before sign-in or QQ URLs,
 * since it creates the QQ objects they use. Payment answers are passed on to handlePayResultURL
 * and onWXPayResponse, and widget URLs are parsed and sent to the jump routes.
 */
#include "Core/QAVSNSUtil.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "Core/PushOrReturn.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/BuySDKUtils.h"
#include "Core/ShellRoutes.h"
#include "Core/JumpRoutes.h"
#include "foundation/Random.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can have for non-ASCII bytes.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The URL's scheme (lower case) and host; both empty for a text that is no "scheme://…" URL.
struct SchemeAndHost {
    std::string scheme;
    std::string host;
};

SchemeAndHost schemeAndHost(const std::string& url) {
    auto mark = url.find("://");
    if (mark == std::string::npos || mark == 0) return {};
    SchemeAndHost out{lower(url.substr(0, mark)), {}};
    auto start = mark + 3;
    auto end = url.find_first_of("/?#", start);
    out.host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return out;
}

// An empty setting matches nothing. Without that test, a text with no scheme would equal a setting
// that is not filled in.
bool isScheme(const SchemeAndHost& parts, const char* settingKey) {
    const std::string registered = lower(AppSettings::setting(settingKey));
    return !registered.empty() && parts.scheme == registered;
}

// Going through unsigned char keeps the shifted index within 0 to 15; the byte 0xAF becomes "af".
std::string hex(const std::string& bytes) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// The empty text is refused explicitly, since all_of is true for an empty range.
bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool qavsnsUtilIsWebAddress(const std::string& text) {
    const std::string l = lower(text.substr(0, 8));
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0;
}

// Banner codes whose item is an id.
bool takesId(int32_t type) {
    // widgetJumpFromURL demands digits only for the codes listed here, so a new banner code that
    // takes an id must be added.
    switch (type) {
        case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 10: case 13: return true;
        default: return false;
    }
}

// A null image is replaced by the default picture; if no thumbnail can be made, the message goes
// out with empty thumbnail data.
std::string thumbnail(const ui::ImagePtr& image) {
    auto picture = image ? image : ui::Image::named(QAVSNSUtil::kDefaultShareImage);
    return VOZedor::shareWXThumbImage(picture).value_or(std::string());
}

}  // namespace

// Forwards the QQ components' callbacks to the QAVSNSUtil that owns it. It holds a plain
// reference, so it must not be used after that object is gone.
class QAVSNSUtil::QQAnswers : public svc::QQOAuthDelegate, public svc::QQApiInterfaceDelegate {
public:
    explicit QQAnswers(QAVSNSUtil& glue) : glue_(glue) {}

    void tencentDidLogin() override { glue_.tencentDidLogin(); }
    void tencentDidNotLogin(bool cancelled) override { glue_.tencentDidNotLogin(cancelled); }
    void tencentDidNotNetWork() override { glue_.tencentDidNotNetWork(); }
    void onResp(const svc::QQShareResponse& response) override { glue_.onResp(response); }

private:
    QAVSNSUtil& glue_;
};

void QAVSNSUtil::setUp() {
    // Has to exist before tencentOAuth_ is built, because the weak pointer given there is made
    // from it and would otherwise be empty.
    qqAnswers_ = std::make_shared<QQAnswers>(*this);
    tencentOAuth_ = std::make_unique<svc::QQOAuth>(AppSettings::setting("QQAppId"), std::weak_ptr<svc::QQOAuthDelegate>(qqAnswers_));
    svc::WeiboSDK::shared().registerApp(AppSettings::setting("WeiboAppKey"));
    wbOAuth_.redirectURI = AppSettings::setting("WeiboRedirectURI");
    wbOAuth_.scope = "all";
    svc::WeChatApi::shared().registerApp(AppSettings::setting("WeChatAppId"));
}

// Blocks still waiting from an earlier request are overwritten without being called.
void QAVSNSUtil::keep(AuthSuccess success, AuthFailed failed) {
    success_ = std::move(success);
    failed_ = std::move(failed);
}

// The pair is emptied before the block runs. The block may therefore start another request, whose
// new blocks are not wiped afterwards, and a second answer to the same request finds nothing to
// call.
void QAVSNSUtil::succeed(const std::string& message, const fnd::Value& result) {
    auto success = std::move(success_);
    success_ = nullptr;
    failed_ = nullptr;
    if (success) success(message, result);
}

// Mirrors succeed(): one outcome uses up both blocks.
void QAVSNSUtil::fail(const std::string& message) {
    auto failed = std::move(failed_);
    success_ = nullptr;
    failed_ = nullptr;
    if (failed) failed(message);
}

void QAVSNSUtil::authWithSNSType(int64_t type, AuthSuccess success, AuthFailed failed) {
    snsType_ = type;
    keep(std::move(success), std::move(failed));
    if (type == kSNSTypeWeChat) {
        // A fresh unguessable state per request; an answer carrying another one is not ours.
        wxState_ = hex(fnd::Random::bytes(16));
        // wxState_ is stored before the request leaves, so that onResp can compare the answer with
        // it. The 16 random bytes make 32 hex characters.
        svc::WeChatApi::shared().sendAuthReq({"snsapi_userinfo,snsapi_base", wxState_}, wxViewController_.lock());
    } else if (type == kSNSTypeWeibo) {
        svc::WeiboSDK::shared().sendRequest(wbOAuth_);
    } else if (type == kSNSTypeQQ) {
        tencentOAuth_->authorize({"get_user_info", "get_simple_userinfo", "add_share"});
    }
}

// Only the three sign-in types are known here; any other type, WeChat Moments included, counts as
// not installed.
bool QAVSNSUtil::SNSAppInstalled(int64_t type) const {
    switch (type) {
        case kSNSTypeQQ: return svc::QQApiInterface::shared().isQQInstalled();
        case kSNSTypeWeibo: return svc::WeiboSDK::shared().isWeiboAppInstalled();
        case kSNSTypeWeChat: return svc::WeChatApi::shared().isWXAppInstalled();
        default: return false;
    }
}

void QAVSNSUtil::WXShareForTitle(const std::string& title, const std::string& content, const std::string& webStr,
                                 const ui::ImagePtr& image, int32_t scene, AuthSuccess success, AuthFailed failed) {
    keep(std::move(success), std::move(failed));
    svc::WeChatApi::WebpageMessage message;
    message.webpageUrl = webStr;
    message.title = title.empty() ? kDefaultShareTitle : title;
    message.description = content.empty() ? kDefaultShareContent : content;
    message.thumbData = thumbnail(image);
    message.scene = scene;
    // A refused message gets no later answer, so the failure is reported here. Otherwise the
    // blocks wait for onResp.
    if (!svc::WeChatApi::shared().sendMessage(message)) fail("分享失败");
}

void QAVSNSUtil::shareWebPage(int64_t snsType, const std::string& title, const std::string& content,
                              const std::string& url, const ui::ImagePtr& image, const std::string& functionId) {
    // WeChat and Moments use the same message and differ in the scene, 0 or 1. The null blocks
    // passed here also replace any still pending.
    if (snsType == kSNSTypeWeChat || snsType == kSNSTypeWeChatMoments)
        WXShareForTitle(title, content, url, image, snsType == kSNSTypeWeChat ? 0 : 1, nullptr, nullptr);
    else if (snsType == kSNSTypeQQ)
        QQShareForTitle(title, content, url, image, nullptr, nullptr);
    // Reported for every type right after the share was started, without waiting for its result.
    env().network()->shareInfoForChannel(snsType, functionId, nullptr, nullptr);
}

void QAVSNSUtil::QQShareForTitle(const std::string& title, const std::string& content, const std::string& url,
                                 const ui::ImagePtr& image, AuthSuccess success, AuthFailed failed) {
    // failed is copied, not moved, because handleSendResult needs it after the stored pair has
    // been cleared.
    keep(std::move(success), failed);
    svc::QQApiInterface::NewsObject news;
    news.url = url;
    news.title = title.empty() ? kDefaultShareTitle : title;
    news.description = content.empty() ? kDefaultShareContent : content;
    news.previewImageData = thumbnail(image);
    const int code = svc::QQApiInterface::shared().sendReq(news);
    if (code != 0) {
        // The share ended here: no answer comes back for it.
        success_ = nullptr;
        // Cleared before the failure is reported, so a block that starts a new share does not lose
        // its own pair.
        failed_ = nullptr;
    }
    handleSendResult(code, failed);
}

// Takes the block as an argument instead of calling fail(), as the stored pair is already empty by
// then. Code 0 means sent, and the answer comes through onResp.
void QAVSNSUtil::handleSendResult(int32_t code, const AuthFailed& failed) {
    if (code == 0 || !failed) return;
    switch (code) {
        case -1: failed("发送失败"); break;
        case 2: failed("API接口不支持"); break;
        case 3: case 4: case 5: failed("发送参数错误"); break;
        case 6: failed("App未注册"); break;
        case 10000: failed("空间分享不支持纯文本分享，请使用图文分享"); break;
        case 10001: failed("空间分享不支持纯图片分享，请使用图文分享"); break;
        // An unlisted code still calls the block, with an empty message, so the caller learns that
        // the share ended.
        default: failed(""); break;
    }
}

bool QAVSNSUtil::WXOpenWebView(const std::string& url) { return svc::WeChatApi::shared().openWebView(url); }

// The pending blocks and wxState_ are not touched, so a WeChat answer already on its way can still
// be matched and delivered.
void QAVSNSUtil::resetSavedParams() {
    authToken_.clear();
    sinaToken_.clear();
    sinaUid_.clear();
    expirein_ = 0;
    wxViewController_.reset();
    wxCode_.clear();
    snsType_ = -1;
}

// --- the components' answers

void QAVSNSUtil::tencentDidLogin() {
    // A login callback without a token counts as a failure, so the success block can rely on a
    // token that is not empty.
    const std::string token = tencentOAuth_ ? tencentOAuth_->accessToken() : std::string();
    if (token.empty()) {
        fail("授权失败");
        return;
    }
    authToken_ = token;
    succeed("授权成功", fnd::Value::dict({{"oauth_token", token}}));
}

void QAVSNSUtil::tencentDidNotLogin(bool cancelled) { fail(cancelled ? "授权取消" : "授权失败"); }

void QAVSNSUtil::tencentDidNotNetWork() { fail("授权失败"); }

// Answers of other kinds are ignored and leave the pending blocks in place. The token and user id
// are stored before the outcome is judged, so a failed authorization overwrites the earlier ones
// as well.
void QAVSNSUtil::didReceiveWeiboResponse(const svc::WeiboResponse& response) {
    if (response.kind != svc::WeiboResponse::Kind::Authorize) return;
    sinaToken_ = response.accessToken;
    sinaUid_ = response.userID;
    auto result = fnd::Value::dictionary();
    if (!sinaUid_.empty()) safeSetObject(result, sinaUid_, "sinaUid");
    if (!sinaToken_.empty()) safeSetObject(result, sinaToken_, "sinaToken");
    if (response.expirationDate) {
        // This is a point in time, in whole seconds since the clock's epoch, not a remaining
        // lifetime.
        expirein_ = std::chrono::duration_cast<std::chrono::seconds>(response.expirationDate->time_since_epoch()).count();
        safeSetObject(result, static_cast<long long>(expirein_), "expirein");
    }
    // A zero status is not enough: the user id and the token must both be present. A missing
    // expiry date does not prevent success.
    if (response.statusCode == 0 && !sinaUid_.empty() && !sinaToken_.empty()) {
        succeed("授权成功", result);
    } else {
        fail("授权失败");
    }
}

void QAVSNSUtil::onResp(const svc::WeChatResponse& response) {
    switch (response.kind) {
        case svc::WeChatResponse::Kind::Auth: {
            // The empty test comes first, because with no request pending an answer without a
            // state would otherwise match. A mismatch returns without calling fail(), so the real
            // answer can still arrive.
            if (wxState_.empty() || response.state != wxState_) return;
            // Used up by the first matching answer, even one with an error, so the same answer
            // cannot be accepted twice.
            wxState_.clear();
            if (response.errCode != 0) {
                fail("授权失败");
                return;
            }
            wxCode_ = response.code;
            succeed("授权成功", fnd::Value::dict({{"code", response.code}}));
            return;
        }
        case svc::WeChatResponse::Kind::SendMessage:
            if (response.errCode == 0) succeed("分享成功", {});
            else fail("分享失败");
            return;
        case svc::WeChatResponse::Kind::Pay: wxPayResponse(response); return;
    }
}

void QAVSNSUtil::onResp(const svc::QQShareResponse& response) {
    const std::string& r = response.result;
    // The result is a text of digits: "0" and "00" both count as success. The empty check is
    // needed because all_of is true for an empty text.
    const bool zero = !r.empty() && std::all_of(r.begin(), r.end(), [](char c) { return c == '0'; });
    if (zero) succeed("分享成功", {});
    else fail("分享失败");
}

// --- payment hand-backs (the launch is in QAVSNSUtilPay.cpp)

bool QAVSNSUtil::alipayProcessURL(const std::string& url, bool) { return handlePayResultURL(url); }

// Only the error code is passed on; the rest of the payment answer is not used here.
void QAVSNSUtil::wxPayResponse(const svc::WeChatResponse& response) { onWXPayResponse(response.errCode); }

// --- the URL router

bool QAVSNSUtil::openURL(const std::string& url, const std::string&, const fnd::Value&) {
    const auto parts = schemeAndHost(url);
    if (isScheme(parts, "QQCallbackScheme")) {
        // Sign-in and sharing come back under the same scheme, so the sign-in component is asked
        // first and the rest goes to the share interface.
        if (svc::QQOAuth::canHandleOpenURL(url)) return tencentOAuth_->handleOpenURL(url);
        return svc::QQApiInterface::shared().handleOpenURL(url, qqAnswers_.get());
    }
    if (isScheme(parts, "WeiboCallbackScheme")) return svc::WeiboSDK::shared().handleOpenURL(url, this);
    // With any other host the URL is not taken here and falls through to the checks below. For
    // these two, true is returned whatever the payment handler says.
    if (isScheme(parts, "AlipayScheme") && (parts.host == "safepay" || parts.host == "platformapi")) {
        alipayProcessURL(url, parts.host == "platformapi");
        return true;
    }
    // Payment results share this scheme. They are tried first, and the WeChat component sees the
    // URL only if handlePayResultURL returns false.
    if (isScheme(parts, "WeChatCallbackScheme"))
        return handlePayResultURL(url) || svc::WeChatApi::shared().handleOpenURL(url, this);
    if (isScheme(parts, "JDCallbackScheme")) return BuySDKUtils::setJDKPLOpenURL(url);
    if (isScheme(parts, "TaobaoCallbackScheme")) return BuySDKUtils::setALBBOpenURL(url);
    if (url.rfind(kWidgetURLPrefix, 0) == 0) {
        int32_t type = 0;
        fnd::Value item;
        // A refused widget URL opens nothing but still counts as handled.
        if (!widgetJumpFromURL(url, &type, &item)) return true;
        // The callback holds the environment weakly, because the page may arrive after the
        // environment has gone; in that case nothing is pushed.
        auto opened = [owner = std::weak_ptr(environment())](const std::shared_ptr<ui::ViewController>& page, bool handled) {
            if (!page || !handled) return;
            if (auto env = owner.lock())
                if (auto nav = env->shellRoutes().tabBarNavigation()) pushOrReturn(*nav, page, true);
        };
        env().jumpRoutes().bannerJump(type, item, {}, opened);
    }
    return true;
}

// Covers only the QQ, Weibo and WeChat schemes. Alipay, JD, Taobao and widget URLs are not acted
// on here, yet the result for them is true.
bool QAVSNSUtil::handleOpenURL(const std::string& url) {
    const auto parts = schemeAndHost(url);
    if (isScheme(parts, "QQCallbackScheme")) {
        if (svc::QQOAuth::canHandleOpenURL(url)) return tencentOAuth_->handleOpenURL(url);
        return svc::QQApiInterface::shared().handleOpenURL(url, qqAnswers_.get());
    }
    if (isScheme(parts, "WeiboCallbackScheme")) return svc::WeiboSDK::shared().handleOpenURL(url, this);
    if (isScheme(parts, "WeChatCallbackScheme"))
        return handlePayResultURL(url) || svc::WeChatApi::shared().handleOpenURL(url, this);
    return true;
}

// type and item are written only when the result is true, so the caller must not read them after a
// refusal.
bool QAVSNSUtil::widgetJumpFromURL(const std::string& url, int32_t* type, fnd::Value* item) {
    const size_t prefix = std::char_traits<char>::length(kWidgetURLPrefix);
    // Nothing after the prefix (not even the separator): nothing to open.
    if (url.rfind(kWidgetURLPrefix, 0) != 0 || url.size() <= prefix) return false;
    // Skips one separator character after the prefix. The size check above is what makes this
    // valid, since substr throws when the start lies past the end.
    const std::string rest = url.substr(prefix + 1);
    const auto mark = rest.find(":::");
    fnd::Value found;
    if (mark != std::string::npos) {
        const auto end = rest.find(":::", mark + 3);
        // For "4:::123:::x", mark is 1 and end is 7, so the length is 7 - 1 - 3 = 3 and the item
        // is "123". Anything after the second separator is dropped.
        found = rest.substr(mark + 3, end == std::string::npos ? std::string::npos : end - mark - 3);
    }
    // Without a separator, mark is npos and the whole rest is read as the code. The bounds are
    // those of int32_t, so the cast does not cut the value.
    const auto code = static_cast<int32_t>(integerFromText(rest.substr(0, mark), INT32_MIN, INT32_MAX));
    // Any app can open this URL: a web page only for http and https, an id only as a number.
    const std::string text = found.isString() ? found.stringValue() : std::string();
    if (code == 7 && !qavsnsUtilIsWebAddress(text)) return false;
    // A missing item leaves text empty, which allDigits refuses: "4" alone opens nothing. A code
    // without an item rule, such as 3, passes with an empty item.
    if (takesId(code) && !allDigits(text)) return false;
    *type = code;
    *item = found;
    return true;
}

}  // namespace zarv
