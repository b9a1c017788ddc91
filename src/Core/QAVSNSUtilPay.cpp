// The payment launch of the social-service glue: Alipay orders signed with RSA, WeChat Pay
// requests signed with MD5, and their results.
#include <algorithm>
#include <cctype>
#include <chrono>

#include "Category/AppSettings.h"
#include "Category/SafeAccess.h"
#include "Category/StringExtension.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVPayCommodityModel.h"
#include "Core/QAVSNSUtil.h"
#include "foundation/Crypto.h"
#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/RunLoop.h"
#include "services/AlipayService.h"
#include "services/WeChatPay.h"

namespace zarv {

namespace {

constexpr const char* kPayInterrupted = "支付中断";

// A callback pair that answers once: whichever is called first takes both.
struct OneShot {
    QAVSNSUtil::PayCallback completion;
    QAVSNSUtil::PayCallback failed;
};

// Works on its own copy, so the caller's text stays as it was. remove_if only moves the kept
// characters forward; erase then cuts off the leftover tail.
std::string withoutChars(std::string text, std::string_view chars) {
    text.erase(std::remove_if(text.begin(), text.end(), [&](char c) { return chars.find(c) != std::string_view::npos; }),
               text.end());
    return text;
}

// Keys in ascending order, where runs of digits compare by their numeric value.
bool numericLess(const std::string& a, const std::string& b) {
    // i and j walk the two keys side by side and can drift apart, since digit runs of equal value
    // may differ in length. "a2" sorts before "a10": the runs are "2" and "10", and the shorter
    // one is the smaller number, where a plain byte compare would put "a10" first.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Compare by value: drop leading zeros, then the longer run is larger.
            size_t zi = i, zj = j;
            while (zi + 1 < ei && a[zi] == '0') ++zi;
            while (zj + 1 < ej && b[zj] == '0') ++zj;
            // Zero dropping stops at the last digit, so "000" still leaves "0" to compare. Runs of
            // equal length can then be compared as text, with no conversion to a number that a
            // long run could overflow.
            const std::string_view ra(a.data() + zi, ei - zi), rb(b.data() + zj, ej - zj);
            if (ra.size() != rb.size()) return ra.size() < rb.size();
            if (ra != rb) return ra < rb;
            // Equal values: both cursors jump past their whole runs. "007" and "7" count as the
            // same here and the rest of the keys decides.
            i = ei;
            j = ej;
            continue;
        }
        // Compared as unsigned bytes, so the bytes of non-ASCII characters sort after ASCII
        // whether or not char is signed.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One key has run out: the one with less left comes first, so "a" precedes "ab". "a01" and
    // "a1" both have nothing left, and neither is less than the other.
    return (a.size() - i) < (b.size() - j);
}

std::string weChatAppId() { return AppSettings::setting("WeChatAppId"); }

}  // namespace

std::string QAVSNSUtil::alipayAmount(int64_t fen) {
    const bool negative = fen < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart and negating
    // it as signed would overflow.
    const uint64_t abs = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    std::string text = (negative ? "-" : "") + std::to_string(abs / 100);
    const uint64_t cents = abs % 100;
    if (cents != 0) {
        text += '.';
        // The tens digit is written even when it is 0, or 5 fen would read as "0.5". 1205 gives
        // "12.05", 1250 gives "12.5" and 1200 gives "12".
        text += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
    }
    return text;
}

std::string QAVSNSUtil::alipayOrderText(const QAVPayCommodityModel& record) {
    // Values go into the text unescaped between double quotes: an id-like value holding one could
    // end its pair early and add pairs of its own, so the order is not made at all.
    for (const std::string* idLike : {&record.partner(), &record.seller(), &record.orderNO(), &record.notifyURL()})
        if (idLike->find('"') != std::string::npos) return {};

    std::string text;
    auto pair = [&text](const char* name, const std::string& value) {
        // A pair without a value is left out whole, name included. The next pair still gets the
        // right separator, as "&" depends on the text so far and not on the position.
        if (value.empty()) return;
        text += text.empty() ? "" : "&";
        text += std::string(name) + "=\"" + value + "\"";
    };
    pair("partner", record.partner());
    pair("seller_id", record.seller());
    pair("out_trade_no", record.orderNO());
    // Name and description are free text, so here the characters that delimit pairs are dropped
    // rather than the order refused: 'A "B" & C' becomes 'A B  C'.
    pair("subject", withoutChars(record.productName(), "\"&"));
    pair("body", withoutChars(record.productDescription(), "\"&"));
    pair("total_fee", alipayAmount(record.price()));
    pair("notify_url", record.notifyURL());
    pair("service", "mobile.securitypay.pay");
    pair("payment_type", "1");
    pair("_input_charset", "utf-8");
    pair("it_b_pay", "30m");
    pair("show_url", AppSettings::setting("AlipayShowURL"));
    return text;
}

void QAVSNSUtil::goToAliPayFor(const QAVPayCommodityModel& record, PayCallback completion, PayCallback failed) {
    // This only logs. The launch goes on, and alipayOrderText leaves the empty fields out.
    if (record.partner().empty() || record.seller().empty() || record.productName().empty() ||
        record.notifyURL().empty())
        fnd::Log::warn("缺少信息,支付将失败");

    const std::string orderText = alipayOrderText(record);
    const std::string signature =
        orderText.empty() ? std::string() : fnd::Crypto::rsaSha1SignBase64(record.privateKey(), orderText);
    // Covers both a refused order text and a signing that gave nothing. The failure is answered
    // before this method returns, so callers must be ready for the callback during the call.
    if (signature.empty()) {
        if (failed) failed({}, kPayInterrupted);
        return;
    }
    // The signature covers orderText exactly as it stands, so sign and sign_type are appended only
    // afterwards. Base64 can contain "+", "/" and "=", hence the URL encoding.
    const std::string signedText = orderText + "&sign=\"" + URLEncoding(signature) + "\"&sign_type=\"RSA\"";

    // Held through a shared_ptr because a std::function can be copied: every copy of the callback
    // then sees the same pair, and using it in one spends it for all.
    auto once = std::make_shared<OneShot>(OneShot{std::move(completion), std::move(failed)});
    // Weak, so a payment still waiting does not keep the environment alive. If the environment is
    // gone by then, the result is dropped and neither callback runs.
    auto owner = std::weak_ptr(environment());
    svc::AlipayService::shared().payOrder(signedText, kAlipayScheme, [once, owner](const fnd::Value& resultDic) {
        // Emptied before a callback runs, so a second result arriving meanwhile finds nothing. The
        // explicit reset is needed because a moved-from std::function is not guaranteed to be
        // empty.
        OneShot callbacks = std::move(*once);
        *once = {};
        if (!callbacks.completion && !callbacks.failed) return;  // answered already
        if (auto env = owner.lock()) env->sns()->aliPayBlockForResultDic(resultDic, callbacks.completion, callbacks.failed);
    });
}

void QAVSNSUtil::aliPayBlockForResultDic(const fnd::Value& resultDic, const PayCallback& completion,
                                         const PayCallback& failed) {
    // `resultStatus` arrives as a number or as its text.
    if (intValueForKey(resultDic, "resultStatus") == 9000) {
        if (completion) completion({}, "");
        return;
    }
    // Any status other than 9000 ends here, a cancelled payment included.
    const std::string memo = stringValueForKey(resultDic, "memo");
    if (failed) failed({}, memo.empty() ? kPayInterrupted : memo);
}

std::string QAVSNSUtil::ret32bitString() const {
    std::string nonce;
    // Thirty-two characters, not bits: 0 gives 'A' and 25 gives 'Z'.
    for (int i = 0; i < 32; ++i) nonce += static_cast<char>('A' + fnd::Random::uniform(26));
    return nonce;
}

std::string QAVSNSUtil::createMd5Sign(const fnd::Value& params, const std::string& spKey) const {
    std::vector<std::string> keys = params.keys();
    std::sort(keys.begin(), keys.end(), numericLess);
    std::string text;
    for (const auto& key : keys) {
        // The signature cannot cover itself, and the key goes in once, at the end. With b=2, a=1
        // and key K the text is "a=1&b=2&key=K". An empty value is not skipped: it goes in as
        // "name=&".
        if (key == "sign" || key == "key") continue;
        text += key + "=" + stringValueForKey(params, key) + "&";
    }
    text += "key=" + spKey;
    std::string sign = fnd::Digest::md5Hex(text);
    // The text ends with the signing key, so it is wiped once the digest has been taken from it.
    fnd::Crypto::cleanse(text);
    std::transform(sign.begin(), sign.end(), sign.begin(), [](unsigned char c) { return std::toupper(c); });
    return sign;
}

void QAVSNSUtil::goToWXPayFor(const QAVPayCommodityModel& record, PayCallback completion, PayCallback failed) {
    // Kept before the request is sent, so that an answer finds them through onWXPayResponse. A
    // second launch replaces a pair still waiting, and the replaced callbacks are not called.
    payOderCompletion_ = std::move(completion);
    payOderFailed_ = std::move(failed);

    svc::WXPayRequest request;
    request.appId = weChatAppId();
    request.partnerId = record.partnerId();
    request.prepayId = record.prepayId();
    request.package = "Sign=WXPay";
    request.nonceStr = ret32bitString();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(env().now().time_since_epoch()).count();
    request.timeStamp = static_cast<uint32_t>(seconds);
    // The sign is computed over these values, so each must equal the request field it mirrors;
    // changing one side alone invalidates the signature.
    const auto params = fnd::Value::dict({{"appid", request.appId},
                                          {"partnerid", request.partnerId},
                                          {"prepayid", request.prepayId},
                                          {"package", request.package},
                                          {"noncestr", request.nonceStr},
                                          {"timestamp", static_cast<long long>(request.timeStamp)}});
    request.sign = createMd5Sign(params, record.spKey());

    // Refused at once, so no answer will follow. The members are cleared before the callback runs,
    // which lets it start a new payment without losing the new pair.
    if (!svc::WeChatPay::shared().sendPayRequest(request)) {
        auto failedNow = std::move(payOderFailed_);
        payOderCompletion_ = nullptr;
        payOderFailed_ = nullptr;
        if (failedNow) failedNow({}, "发起支付失败");
    }
}

void QAVSNSUtil::onWXPayResponse(int errCode) {
    // One answer per launch: the pair is taken before either runs.
    auto completion = std::move(payOderCompletion_);
    auto failed = std::move(payOderFailed_);
    // Cleared before either callback is called: a callback may launch another payment, and
    // clearing afterwards would erase that launch's pair.
    payOderCompletion_ = nullptr;
    payOderFailed_ = nullptr;
    if (errCode == 0) {
        if (completion) completion({}, "微信支付成功");
    } else if (failed) {
        failed({}, errCode == -2 ? "交易取消" : "支付失败");
    }
}

bool QAVSNSUtil::handlePayResultURL(const std::string& url) {
    const std::string alipay = std::string(kAlipayScheme) + "://";
    const bool fromAlipay = url.size() >= alipay.size() && std::equal(alipay.begin(), alipay.end(), url.begin(), [](char a, char b) {
                                return a == std::tolower(static_cast<unsigned char>(b));
                            });
    if (fromAlipay) return svc::AlipayService::shared().processOrderWithPaymentResult(url, nullptr);
    // The test is for the presence of a code, not its value, so 0 (paid) gets through too. The URL
    // counts as taken whatever the code says.
    if (auto code = svc::WeChatPay::payResultCode(url, weChatAppId())) {
        onWXPayResponse(*code);
        return true;
    }
    return false;
}

}  // namespace zarv
