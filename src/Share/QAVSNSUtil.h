#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"

namespace zarv {

class QAVPayCommodityModel;

// The glue to the WeChat, QQ and Weibo services, and the launch of Alipay and WeChat Pay payments.
// For the social services it carries only what the login and the share report ask of it; the
// vendors' components plug in behind authWithSNSType.
class QAVSNSUtil {
public:
    // (message, SNSAuthResult dictionary) / (message).
    using AuthSuccess = std::function<void(const std::string& message, const fnd::Value& result)>;
    using AuthFailed = std::function<void(const std::string& message)>;
    // Answers one authorisation request (SNSType 1 QQ, 3 Weibo, 6 WeChat).
    using Authorizer = std::function<void(int64_t type, AuthSuccess success, AuthFailed failed)>;

    // Made on first use; dropped with the process state.
    static std::shared_ptr<QAVSNSUtil> sharedInstance();

    // Asks the service for an authorisation; the answer comes on a later turn of the main loop.
    // With no service component present the authorisation fails with "授权失败".
    void authWithSNSType(int64_t type, AuthSuccess success, AuthFailed failed);
    // A URL that came back from a service's app (login, share or payment callbacks). For now only
    // payment results are claimed.
    bool openURL(const std::string& url, const std::string& sourceApplication, const fnd::Value& annotation);
    // Whether the service's app is installed (by its URL scheme).
    bool SNSAppInstalled(int64_t type) const;

    // The component that answers authorisations (the vendors' stand-ins, or a test).
    void setAuthorizer(Authorizer authorizer) { authorizer_ = std::move(authorizer); }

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

    // A payment result that came back as a URL: Alipay's return ("<scheme>://safepay/...") or
    // WeChat Pay's answer ("<WeChat app id>://pay/..."). Returns false for every other URL. The
    // URL router calls it where it hands "safepay" URLs to Alipay, and before it hands "wx" URLs
    // to the WeChat component.
    bool handlePayResultURL(const std::string& url);
    // WeChat Pay's answer: 0 paid, -2 cancelled, anything else failed.
    void onWXPayResponse(int errCode);

private:
    Authorizer authorizer_;
    PayCallback payOderCompletion_;
    PayCallback payOderFailed_;
};

}  // namespace zarv
