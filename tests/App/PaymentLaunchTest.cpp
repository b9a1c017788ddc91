// Launching a payment in the Alipay and WeChat Pay stand-ins, and their answers coming back
// through the app's URL entry.
#include <gmock/gmock.h>

#include "Core/AppEnvironment.h"
#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Category/StringExtension.h"
#include "Core/QAVPayCommodityModel.h"
#include "PaymentKeys.h"
#include "Core/QAVSNSUtil.h"
#include "foundation/Crypto.h"
#include "foundation/LogCapture.h"
#include "services/AlipayService.h"
#include "services/WeChatPay.h"
#include "ui/Application.h"

namespace zarv::test {
namespace {

using ::testing::ElementsAre;

// The cast to unsigned char matters because std::toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What one launch's two callbacks heard.
struct PayLog {
    // Messages are kept in order of arrival, so a second call shows up as a second entry. Both
    // callbacks capture this log's address, so it must stay in place while one of them can still
    // run.
    std::vector<std::string> done, failed;
    QAVSNSUtil::PayCallback onDone() {
        return [this](const fnd::Value& data, const std::string& message) {
            EXPECT_TRUE(data.isNil());
            done.push_back(message);
        };
    }
    QAVSNSUtil::PayCallback onFailed() {
        return [this](const fnd::Value& data, const std::string& message) {
            EXPECT_TRUE(data.isNil());
            failed.push_back(message);
        };
    }
};

class PaymentLaunchTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Answers from the payment apps come in through the app's own URL entry.
        ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
    }
    // The application object is shared between tests, so the delegate is taken out here, before
    // the base fixture goes down, and does not carry over into the next test.
    void TearDown() override {
        ui::Application::shared().setDelegate(nullptr);
        AppTest::TearDown();
    }
    std::shared_ptr<QAVSNSUtil> glue() { return AppEnvironment::current().sns(); }

    // A complete record that launches without a warning; the refusal cases each spoil one field of
    // a fresh copy. The product name holds quotes and an ampersand on purpose, because those
    // characters delimit values in the order text.
    QAVPayCommodityModel alipayRecord() {
        QAVPayCommodityModel r;
        r.setPartner("2088102169771234");
        r.setSeller("pay@zarv-demo.cn");
        r.setOrderNO("ZV20261212009901");
        r.setProductName("降噪耳机 \"旗舰\"&款");
        r.setProductDescription("曜石黑 x1");
        // The price is in fen, so 129950 becomes "1299.5" yuan in the order text.
        r.setPrice(129950);
        r.setNotifyURL("https://api.zarv-demo.cn/ali/notify.json");
        r.setPrivateKey(keys.privateKeyBody());
        return r;
    }
    // The record brings only the merchant's values. The app id, package, nonce, timestamp and
    // signature seen in the request are added by goToWXPayFor.
    QAVPayCommodityModel wxRecord() {
        QAVPayCommodityModel r;
        r.setPartnerId("1900000109");
        r.setPrepayId("wx20261212180000a1b2c3d4e5f6");
        r.setSpKey("demoWxPayKey0123456789abcdefABCD");
        return r;
    }

    // The private half signs through alipayRecord() and the public half verifies, so both must
    // come from this one object.
    demo::PaymentKeys keys;
};

TEST_F(PaymentLaunchTest, AlipayOrderTextIsExactAndItsSignatureVerifies) {
    PayLog log;
    glue()->goToAliPayFor(alipayRecord(), log.onDone(), log.onFailed());
    auto& alipay = svc::AlipayService::shared();
    // This must stop the test on failure, since orders()[0] is read next.
    ASSERT_EQ(alipay.orders().size(), 1u);
    EXPECT_EQ(alipay.orders()[0].scheme, "velmora");

    // The expected text is spelled out instead of built from the record, because the signature
    // covers these exact bytes, including field order and quoting. The subject has lost its inner
    // quotes and ampersand, and the total has no trailing zero.
    const std::string text =
        "partner=\"2088102169771234\"&seller_id=\"pay@zarv-demo.cn\"&out_trade_no=\"ZV20261212009901\""
        "&subject=\"降噪耳机 旗舰款\"&body=\"曜石黑 x1\"&total_fee=\"1299.5\""
        "&notify_url=\"https://api.zarv-demo.cn/ali/notify.json\"&service=\"mobile.securitypay.pay\""
        "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"";
    const std::string& sent = alipay.orders()[0].orderString;
    const std::string signPrefix = "&sign=\"", signSuffix = "\"&sign_type=\"RSA\"";
    // These three checks pin the text, the signature's opening and the ending in turn. They are
    // fatal because the cut below subtracts unsigned sizes, which would wrap around on a shorter
    // string.
    ASSERT_EQ(sent.substr(0, text.size()), text);
    ASSERT_EQ(sent.substr(text.size(), signPrefix.size()), signPrefix);
    ASSERT_EQ(sent.substr(sent.size() - signSuffix.size()), signSuffix);
    const std::string encoded = sent.substr(text.size() + signPrefix.size(),
                                            sent.size() - text.size() - signPrefix.size() - signSuffix.size());
    // The Base64 signature is percent-encoded: no '+', '/' or '=' is left in the order text.
    EXPECT_EQ(encoded.find_first_of("+/="), std::string::npos);
    // The percent-encoding is undone first, and the signature is checked against the text before
    // "&sign=", not the whole order string.
    EXPECT_TRUE(fnd::Crypto::rsaSha1Verify(keys.publicKeyPem(), text, URLDecoding(encoded)));
    // One added space must break the match, which rules out a verifier that accepts anything.
    EXPECT_FALSE(fnd::Crypto::rsaSha1Verify(keys.publicKeyPem(), text + " ", URLDecoding(encoded)));
    EXPECT_TRUE(log.done.empty() && log.failed.empty()) << "nothing is reported before Alipay answers";
}

TEST_F(PaymentLaunchTest, AmountsAreExactYuan) {
    // One yuan is 100 fen. Trailing zeros go, and the point with them: 1999 gives "19.99", 10
    // gives "0.1", 100 gives "1". The largest case guards against exponent notation.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {1, "0.01"}, {10, "0.1"}, {100, "1"}, {1999, "19.99"}, {1234567, "12345.67"}, {100000000, "1000000"}, {0, "0"}};
    for (const auto& [fen, yuan] : cases) EXPECT_EQ(QAVSNSUtil::alipayAmount(fen), yuan) << fen;
}

TEST_F(PaymentLaunchTest, AlipayLaunchRefusals) {
    struct Case {
        const char* name;
        std::function<void(QAVPayCommodityModel&)> change;
        // Launching and warning are independent: a missing partner warns yet launches, while a
        // missing key refuses without this warning.
        bool launches;
        bool warns;
    };
    const std::vector<Case> cases = {
        {"no key", [](auto& r) { r.setPrivateKey(""); }, false, false},
        {"unreadable key", [](auto& r) { r.setPrivateKey("bm90IGEga2V5"); }, false, false},
        {"quote in partner", [](auto& r) { r.setPartner("2088\"&seller_id=\"x"); }, false, false},
        {"quote in order number", [](auto& r) { r.setOrderNO("1\""); }, false, false},
        {"quote in notify address", [](auto& r) { r.setNotifyURL("https://x.cn/\""); }, false, false},
        {"no partner: launched all the same", [](auto& r) { r.setPartner(""); }, true, true},
        {"no product name: launched all the same", [](auto& r) { r.setProductName(""); }, true, true},
        {"complete record", [](auto&) {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = alipayRecord();
        c.change(record);
        // A capture per case keeps one case's warning from being found in the next.
        fnd::LogCapture console;
        const size_t before = svc::AlipayService::shared().orders().size();
        PayLog log;
        glue()->goToAliPayFor(record, log.onDone(), log.onFailed());
        EXPECT_EQ(svc::AlipayService::shared().orders().size() > before, c.launches);
        // The loop is not run before this check, so a refusal has to be reported before
        // goToAliPayFor returns.
        EXPECT_EQ(log.failed, c.launches ? std::vector<std::string>{} : std::vector<std::string>{"支付中断"});
        EXPECT_EQ(console.contains("缺少信息,支付将失败"), c.warns);
    }
    EXPECT_THAT(svc::AlipayService::shared().orders().back().orderString, ::testing::Not(::testing::HasSubstr("partner=\"\"")));
}

TEST_F(PaymentLaunchTest, AlipayAnswersArriveThroughTheAppsURLEntryOnce) {
    struct Case {
        // The status may come as a number or as text, and both forms must be understood. Status
        // 9000 succeeds with an empty message even if a memo came along. Other codes fail with the
        // memo, or with "支付中断" when the memo is nil or empty.
        fnd::Value status;
        fnd::Value memo;
        std::vector<std::string> done, failed;
    };
    const std::vector<Case> cases = {
        {9000, {}, {""}, {}},
        {"9000", "处理成功", {""}, {}},
        {6001, "用户中途取消", {}, {"用户中途取消"}},
        {"4000", {}, {}, {"支付中断"}},
        {8000, "", {}, {"支付中断"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toJSON());
        PayLog log;
        glue()->goToAliPayFor(alipayRecord(), log.onDone(), log.onFailed());
        svc::AlipayService::shared().answer(c.status, c.memo);
        runUntilIdle();
        EXPECT_EQ(log.done, c.done);
        EXPECT_EQ(log.failed, c.failed);
        // A repeated answer reaches nobody.
        svc::AlipayService::shared().answer(9000, {});
        // The repeats are one success and one failure, so the total of one below covers both
        // callbacks.
        svc::AlipayService::shared().answer(6001, "用户中途取消");
        runUntilIdle();
        EXPECT_EQ(log.done.size() + log.failed.size(), 1u);
    }
}

TEST_F(PaymentLaunchTest, WeChatPaySignMatchesAHandComputedVector) {
    // The entries are given out of order, and the result must still be signed in key order. The
    // sign and key entries are skipped, and the secret is appended last as key=.
    auto params = fnd::Value::dict({{"appid", "wx5f3c2a1b9d8e7f60"},
                                    {"partnerid", "1900000109"},
                                    {"prepayid", "wx20261212180000a1b2c3d4e5f6"},
                                    {"package", "Sign=WXPay"},
                                    {"noncestr", "QWERTYUIOPASDFGHJKLZXCVBNMQWERTY"},
                                    {"timestamp", 1772694000},
                                    {"sign", "left out"},
                                    {"key", "left out"}});
    // MD5 of "appid=…&noncestr=…&package=Sign=WXPay&partnerid=…&prepayid=…&timestamp=1772694000&key=<spKey>".
    EXPECT_EQ(glue()->createMd5Sign(params, "demoWxPayKey0123456789abcdefABCD"), "D87523A9C53380E296472550177B6321");
    // Digit runs compare by value (a9 before a10); an empty value still counts: "a9=x&a10=y&b=&key=k".
    EXPECT_EQ(glue()->createMd5Sign(fnd::Value::dict({{"a10", "y"}, {"b", ""}, {"a9", "x"}}), "k"),
              "A1559E1098403DCFC048A6A1F895193D");
}

TEST_F(PaymentLaunchTest, NoncesAre32LettersAndDiffer) {
    // Both nonces are drawn back to back, so a generator seeded from the clock's seconds would be
    // caught giving the same one twice.
    const std::string a = glue()->ret32bitString(), b = glue()->ret32bitString();
    EXPECT_NE(a, b);
    for (const auto& nonce : {a, b}) {
        EXPECT_EQ(nonce.size(), 32u);
        EXPECT_EQ(nonce.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << nonce;
    }
}

TEST_F(PaymentLaunchTest, WeChatPayRequestIsSignedAndItsAnswerArrivesOnce) {
    struct Case {
        int errCode;
        std::vector<std::string> done, failed;
    };
    // Code 0 succeeds and -2 is a cancellation; -1 and -3 stand for the remaining errors, which
    // share one message.
    for (const auto& c : std::vector<Case>{{0, {"微信支付成功"}, {}}, {-2, {}, {"交易取消"}}, {-1, {}, {"支付失败"}}, {-3, {}, {"支付失败"}}}) {
        SCOPED_TRACE(c.errCode);
        PayLog log;
        glue()->goToWXPayFor(wxRecord(), log.onDone(), log.onFailed());
        const auto request = svc::WeChatPay::shared().requests().back();
        EXPECT_EQ(request.appId, "wx7f3a9c2e5d1b8046");
        EXPECT_EQ(request.partnerId, "1900000109");
        EXPECT_EQ(request.prepayId, "wx20261212180000a1b2c3d4e5f6");
        EXPECT_EQ(request.package, "Sign=WXPay");
        EXPECT_EQ(request.timeStamp, 1772694000u) << "the clock's seconds";
        // The nonce is random, so the signed text is rebuilt around the one actually sent. Keys
        // are in alphabetical order with the secret last, and the MD5 hex is compared in upper
        // case.
        const std::string signedText = "appid=wx7f3a9c2e5d1b8046&noncestr=" + request.nonceStr +
                                       "&package=Sign=WXPay&partnerid=1900000109&prepayid=wx20261212180000a1b2c3d4e5f6"
                                       "&timestamp=1772694000&key=demoWxPayKey0123456789abcdefABCD";
        EXPECT_EQ(request.sign, upper(MD5(signedText)));
        EXPECT_TRUE(log.done.empty() && log.failed.empty());

        svc::WeChatPay::shared().answer(c.errCode);
        runUntilIdle();
        EXPECT_EQ(log.done, c.done);
        EXPECT_EQ(log.failed, c.failed);
        svc::WeChatPay::shared().answer(0);  // late or repeated: nobody hears it
        runUntilIdle();
        EXPECT_EQ(log.done.size() + log.failed.size(), 1u);
    }

    // A request the component refuses fails at once.
    svc::WeChatPay::shared().setRefusesRequests(true);
    PayLog log;
    glue()->goToWXPayFor(wxRecord(), log.onDone(), log.onFailed());
    // The failure is expected without running the loop, and an answer sent afterwards must not
    // turn it into a success.
    EXPECT_THAT(log.failed, ElementsAre("发起支付失败"));
    svc::WeChatPay::shared().answer(0);
    runUntilIdle();
    EXPECT_TRUE(log.done.empty());
}

TEST_F(PaymentLaunchTest, OtherURLsAreNotPaymentResults) {
    // Each address misses in one way: the right scheme with another host, the pay host under a
    // foreign app id, or one of the app's own widget links.
    for (const char* url : {"velmora://platformapi/startapp", "wx7f3a9c2e5d1b8046://oauth?code=1", "wxffffffffffffffff://pay/?ret=0",
                            "velmora://Widget_JumpAPP?7:::x"})
        EXPECT_FALSE(glue()->handlePayResultURL(url)) << url;
    EXPECT_FALSE(glue()->handlePayResultURL("wx7f3a9c2e5d1b8046://safepay/?%7B%7D")) << "safepay counts only with Alipay's scheme";
    // The scheme is matched without regard to case, and the escaped part is just "{}". True means
    // the address was taken as a payment result, not that a payment succeeded.
    EXPECT_TRUE(glue()->handlePayResultURL("VELMORA://safepay/?%7B%7D"));
}

}  // namespace
}  // namespace zarv::test
