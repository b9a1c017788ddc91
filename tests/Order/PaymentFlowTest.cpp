// The payment flow against the demo server and the payment apps' stand-ins, on the virtual clock:
// channel data, the launch, the outside answer and the server's confirmation.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/AppEnvironment.h"
#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Category/StringExtension.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/QAVPayOderUtil.h"
#include "UIDriver.h"
#include "foundation/Crypto.h"
#include "foundation/LogCapture.h"
#include "foundation/Sandbox.h"
#include "services/AlipayService.h"
#include "services/WeChatPay.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// Runs payments through the shared payment object and checks how each one ends, how often the
// server was asked and what the overlay shows meanwhile. `pay` starts a payment, and its callbacks
// append to `paid`, `paidData` and `failed`, which collect over a whole test unless it clears
// them. Tests wait for a state with `runUntil`, then move the virtual clock by hand, so delays are
// checked to the millisecond. A payment with a price goes from channel data to launch, outside
// answer and server confirmation; price 0 starts at the confirmation.
class PaymentFlowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The payment apps answer through the app's own URL entry.
        ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
        // Orders of the tests' own making, which the server does not hold.
        for (const char* path : {"order/coInfo.json", "sorder/coInfo.json", "order/affirm.json", "sorder/affirm.json", "order/finishPay.json",
                                 "wxpay/productOrder.json"})
            answerAsCanned(path);
        storeUser(7);
        window()->makeKeyAndVisible();
    }
    void TearDown() override {
        // Undoes the delegate set in SetUp before the base class takes down the rest, so no later
        // test inherits it.
        ui::Application::shared().setDelegate(nullptr);
        AppTest::TearDown();
    }

    // Builds a fresh record per call, so state the flow writes into one (completion code, wiped
    // keys) does not leak into the next. Prices are in hundredths: 1999 is sent to Alipay as
    // "19.99", and the default 129900 is 1299.00.
    static std::shared_ptr<QAVPayCommodityModel> request(int64_t channel, int64_t price = 129900, int64_t process = 0) {
        auto r = std::make_shared<QAVPayCommodityModel>();
        r->setChannel(channel);
        r->setOrderId(9901);
        r->setOrderNO("ZV20261212009901");
        r->setProductName("头戴式主动降噪蓝牙耳机");
        r->setProductDescription("头戴式主动降噪蓝牙耳机");
        r->setPrice(price);
        r->setPayProcessType(process);
        return r;
    }
    // Only starts the flow; the outcome arrives in the lists later, while the test runs the loop.
    // Both callbacks capture the fixture. A failure keeps just its text, so tests tell failures
    // apart by wording.
    void pay(const std::shared_ptr<QAVPayCommodityModel>& r) {
        AppEnvironment::current().payment()->qavPayOderBuy(
            r,
            [this](const std::shared_ptr<QAVPayCommodityModel>& record, const fnd::Value& data) {
                paid.push_back(record);
                paidData.push_back(data);
            },
            [this](const std::shared_ptr<QAVPayCommodityModel>&, const std::string& text) { failed.push_back(text); });
    }
    // Returns "" both when there is no overlay and when it is hidden, so a comparison with ""
    // means that nothing is shown to the user.
    std::string overlay() {
        auto hud = AppEnvironment::current().payment()->progress();
        return hud && hud->isShowing() ? hud->labelText() : std::string();
    }
    // Lets every reply and every delay of the flow run out.
    void settle() {
        // Twelve steps of 1 s outlast the flow's single delays of 1, 2 and 3 s. Going idle before
        // each step lets a reply start its timer before the clock moves; one 12 s jump would miss
        // timers started along the way.
        for (int i = 0; i < 12; ++i) {
            runUntilIdle();
            advance(1s);
        }
        // The last advance may have released more work, which this picks up.
        runUntilIdle();
    }

    // `paid` and `paidData` grow together, so the same index in both belongs to one completion.
    std::vector<std::shared_ptr<QAVPayCommodityModel>> paid;
    std::vector<fnd::Value> paidData;
    std::vector<std::string> failed;
};

// How one payment ends, by channel and by what the server and the payment apps answer.
TEST_F(PaymentFlowTest, OutcomesByChannelAndAnswer) {
    // What the test makes the payment app do. With `None` and `WeChatRefused` it gives no answer:
    // either no app is reached, or the launch itself is turned down.
    enum class Outside { None, Alipay9000, AlipayMemo, WeChat0, WeChatCancel, WeChatOther, WeChatRefused };
    struct Case {
        const char* name;
        int64_t channel;
        int64_t price;
        // Runs after the replies are reset and before the payment starts, so it overrides the
        // server for its own row only; null keeps the standard replies.
        std::function<void(demo::DemoServer&)> script;
        Outside outside;
        const char* failure;  // nullptr: confirmed
        size_t dataRequests;  // "ali/info.json" + "wxpay/productOrder.json"
        size_t confirmations;
    };
    const Case cases[] = {
        {"price 0 goes straight to confirmation", 1, 0, nullptr, Outside::None, nullptr, 0, 1},
        {"price 0, confirmation fails without text", 2, 0,
         [](demo::DemoServer& s) { s.reply("order/finishPay.json", Reply::envelope(500, "")); }, Outside::None, "支付失败", 0, 1},
        {"Alipay paid", 1, 1999, nullptr, Outside::Alipay9000, nullptr, 1, 1},
        {"Alipay memo comes back unchanged", 1, 1999, nullptr, Outside::AlipayMemo, "用户中途取消", 1, 0},
        {"Alipay without pay data cannot sign", 1, 1999,
         [](demo::DemoServer& s) { s.reply("ali/info.json", Reply::envelope(200, "", {{"payInfos", nlohmann::json::array()}})); },
         Outside::None, "支付中断", 1, 0},
        {"Alipay data request fails", 1, 1999, [](demo::DemoServer& s) { s.reply("ali/info.json", Reply::envelope(500, "系统繁忙")); },
         Outside::None, "获取支付宝支付信息失败", 1, 0},
        {"WeChat paid", 2, 1999, nullptr, Outside::WeChat0, nullptr, 1, 1},
        {"WeChat cancelled", 2, 1999, nullptr, Outside::WeChatCancel, "交易取消", 1, 0},
        {"WeChat other error", 2, 1999, nullptr, Outside::WeChatOther, "支付失败", 1, 0},
        {"WeChat refuses the request", 2, 1999, nullptr, Outside::WeChatRefused, "发起支付失败", 1, 0},
        {"WeChat data request fails", 2, 1999,
         [](demo::DemoServer& s) { s.reply("wxpay/productOrder.json", Reply::envelope(500, "系统繁忙")); }, Outside::None,
         "获取微信支付信息失败", 1, 0},
        {"third row", 3, 1999, nullptr, Outside::None, "未知支付渠道", 0, 0},
        {"unknown channel", 9, 1999, nullptr, Outside::None, "未知支付渠道", 0, 0},
        {"201 confirms", 2, 1999, [](demo::DemoServer& s) { s.reply("order/finishPay.json", Reply::envelope(201, "", {{"orderpwd", "A"}})); },
         Outside::WeChat0, nullptr, 1, 1},
        {"202 confirms", 2, 1999, [](demo::DemoServer& s) { s.reply("order/finishPay.json", Reply::envelope(202, "", {{"orderpwd", "A"}})); },
         Outside::WeChat0, nullptr, 1, 1},
        {"paid outside, the server says no", 2, 1999,
         [](demo::DemoServer& s) { s.reply("order/finishPay.json", Reply::envelope(500, "")); }, Outside::WeChat0,
         "服务器认证失败", 1, 1},
        {"paid outside, the server's own text", 1, 1999,
         [](demo::DemoServer& s) { s.reply("order/finishPay.json", Reply::envelope(500, "订单已关闭")); }, Outside::Alipay9000,
         "订单已关闭", 1, 1},
    };
    auto& alipay = svc::AlipayService::shared();
    auto& wechat = svc::WeChatPay::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies set by an earlier row would otherwise last. The second row leaves a 500 on the
        // confirmation, which would make "Alipay paid" fail.
        answerAsCanned("order/finishPay.json");
        server.clearReplies("ali/info.json");
        answerAsCanned("wxpay/productOrder.json");
        // Set for each row, not just the refusing one, so the refusal is switched off again for
        // the rows after it.
        wechat.setRefusesRequests(c.outside == Outside::WeChatRefused);
        if (c.script) c.script(server);
        // Counts run on through the whole table, so each row notes where they stand before paying
        // and later compares the difference.
        const size_t data0 = sentCount("ali/info.json") + sentCount("wxpay/productOrder.json");
        const size_t confirm0 = sentCount("order/finishPay.json");
        const size_t alipay0 = alipay.orders().size(), wechat0 = wechat.requests().size();
        paid.clear();
        failed.clear();

        pay(request(c.channel, c.price));
        if (c.outside == Outside::Alipay9000 || c.outside == Outside::AlipayMemo) {
            // The answer may only be given once the app has been launched and is waiting for it.
            runUntil([&] { return alipay.isAwaitingAnswer(); });
            // 9000 leads on to the confirmation. 6001 comes with a memo, and that memo must reach
            // the failure callback word for word.
            alipay.answer(c.outside == Outside::Alipay9000 ? fnd::Value(9000) : fnd::Value(6001),
                          c.outside == Outside::AlipayMemo ? fnd::Value("用户中途取消") : fnd::Value());
        } else if (c.outside != Outside::None && c.outside != Outside::WeChatRefused) {
            // Requests of earlier rows stay in the list, so the launch shows as one more than
            // before, not as a non-empty list.
            runUntil([&] { return wechat.requests().size() == wechat0 + 1; });
            // 0 leads on to the confirmation, -2 ends as "交易取消" and -1 as the general "支付失败".
            wechat.answer(c.outside == Outside::WeChat0 ? 0 : c.outside == Outside::WeChatCancel ? -2 : -1);
        }
        // A flow waiting to retry moves on only with the clock, so that state ends the wait too;
        // `settle` then advances the time.
        runUntil([&] { return paid.size() + failed.size() == 1 || AppEnvironment::current().payment()->isWaitingToRetry(); });
        settle();

        if (c.failure) {
            EXPECT_THAT(failed, ElementsAre(c.failure));
            EXPECT_THAT(paid, IsEmpty());
        } else {
            EXPECT_THAT(failed, IsEmpty());
            ASSERT_EQ(paid.size(), 1u);
        }
        EXPECT_EQ(sentCount("ali/info.json") + sentCount("wxpay/productOrder.json") - data0, c.dataRequests);
        EXPECT_EQ(sentCount("order/finishPay.json") - confirm0, c.confirmations);
        if (c.confirmations) {
            EXPECT_EQ(lastSent("order/finishPay.json")->param("orderid"), "9901");
        }
        // Nothing to pay means neither payment app may be launched.
        if (c.price <= 0) {
            EXPECT_EQ(alipay.orders().size(), alipay0);
            EXPECT_EQ(wechat.requests().size(), wechat0);
        }
        EXPECT_EQ(overlay(), "") << "the overlay goes";
    }
}

TEST_F(PaymentFlowTest, AlipayOrderIsSignedWithTheServersKeyAndConfirmedByTheServer) {
    auto r = request(1, 1999, 1);
    pay(r);
    // Checked before the loop runs: the text is already up when `pay` returns.
    EXPECT_EQ(overlay(), "获取支付信息");
    auto& alipay = svc::AlipayService::shared();
    runUntil([&] { return !alipay.orders().empty(); });

    const auto& order = alipay.orders()[0];
    EXPECT_EQ(order.scheme, "velmora");
    // The order of the fields matters because the signature covers this exact text. The check is
    // for a prefix, so further fields may follow `it_b_pay`.
    const std::string expected = "partner=\"2088102169771234\"&seller_id=\"pay@zarv-demo.cn\"&out_trade_no=\"ZV20261212009901\""
                                 "&subject=\"头戴式主动降噪蓝牙耳机\"&body=\"头戴式主动降噪蓝牙耳机\"&total_fee=\"19.99\""
                                 "&notify_url=\"" + server.baseUrl() + "ali/notify.json\"&service=\"mobile.securitypay.pay\""
                                 "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"";
    const size_t sign = order.orderString.find("&sign=\"");
    ASSERT_NE(sign, std::string::npos);
    // The signed text is everything before `&sign="`; the signature and its type are appended
    // after it and are not covered.
    const std::string text = order.orderString.substr(0, sign);
    EXPECT_THAT(text, ::testing::StartsWith(expected));
    EXPECT_THAT(order.orderString, ::testing::EndsWith("\"&sign_type=\"RSA\""));
    // 7 is the length of `&sign="`. The signature runs to the next quote and is URL-encoded, so it
    // is decoded before the check.
    const size_t from = sign + 7;
    const std::string signature = URLDecoding(order.orderString.substr(from, order.orderString.find('"', from) - from));
    EXPECT_TRUE(fnd::Crypto::rsaSha1Verify(server.alipayPublicKeyPem(), text, signature));
    EXPECT_THAT(r->privateKey(), IsEmpty()) << "wiped once the launch returned";
    EXPECT_EQ(sentCount("order/finishPay.json"), 0u) << "nothing counts before Alipay answers";

    // Alipay's success is a hint; the server's confirmation makes it paid.
    server.hold("order/finishPay.json");
    alipay.answer(9000, {});
    runUntil([&] { return server.heldCount("order/finishPay.json") == 1; });
    // With the reply held, 12 s pass without a completion, though `otherOK` already records
    // Alipay's success.
    settle();
    EXPECT_THAT(paid, IsEmpty());
    EXPECT_TRUE(AppEnvironment::current().payment()->otherOK());
    server.release("order/finishPay.json");
    runUntil([&] { return overlay() == "支付成功"; });
    EXPECT_THAT(paid, IsEmpty());
    advance(999ms);
    runUntilIdle();
    EXPECT_THAT(paid, IsEmpty()) << "the completion follows 1 s after the success text";
    advance(1ms);
    runUntilIdle();
    ASSERT_EQ(paid.size(), 1u);
    // The completion hands back the very record that was passed in, with the completion code
    // written into it.
    EXPECT_EQ(paid[0], r);
    EXPECT_EQ(r->payCompletionCode(), "PW-8C3F2A");
    // The data is the server's reply: it carries 9905, while the request was for order 9901.
    EXPECT_EQ(longlongForKey(paidData[0], "orderid"), 9905);
}

TEST_F(PaymentFlowTest, IncompleteWeChatDataIsAskedAgainEveryTwoSecondsUpToTheBound) {
    // Has `prepayid` but no `prepay_id`; the single reply further down has it the other way round.
    // Either gap leads to another ask.
    server.reply("wxpay/productOrder.json", Reply::envelope(200, "", {{"prepayid", "1900000109"}, {"api_key", "k"}}));
    pay(request(2));
    auto flow = AppEnvironment::current().payment();
    for (size_t asked = 1; asked <= QAVPayOderUtil::kWXPayMaxRetries; ++asked) {
        // The count alone is not enough: it rises before the retry timer runs, and advancing then
        // would shift the 2 s being measured.
        runUntil([&] { return sentCount("wxpay/productOrder.json") == asked && flow->isWaitingToRetry(); });
        advance(1999ms);
        runUntilIdle();
        EXPECT_EQ(sentCount("wxpay/productOrder.json"), asked) << "not before 2 s";
        EXPECT_EQ(overlay(), "获取支付信息");
        advance(1ms);
    }
    runUntil([&] { return overlay() == "发起支付失败"; });
    settle();
    EXPECT_THAT(failed, ElementsAre("发起支付失败"));
    // The bound counts retries, so the first ask comes on top.
    EXPECT_EQ(sentCount("wxpay/productOrder.json"), 1u + QAVPayOderUtil::kWXPayMaxRetries);
    EXPECT_TRUE(svc::WeChatPay::shared().requests().empty());

    // Data that is complete on a later ask launches WeChat Pay.
    answerAsCanned("wxpay/productOrder.json");
    // Used up by the first ask; the second gets the canned data.
    server.replyOnce("wxpay/productOrder.json", Reply::envelope(200, "", {{"prepay_id", "wx1"}, {"api_key", "k"}}));
    failed.clear();
    auto r = request(2);
    pay(r);
    runUntil([&] { return flow->isWaitingToRetry(); });
    advance(2s);
    runUntil([&] { return !svc::WeChatPay::shared().requests().empty(); });
    EXPECT_EQ(svc::WeChatPay::shared().requests()[0].partnerId, "1900000109");  // from `prepayid`
    EXPECT_EQ(svc::WeChatPay::shared().requests()[0].prepayId, "wx20261212180000a1b2c3d4e5f6");
    EXPECT_THAT(r->spKey(), IsEmpty());
    EXPECT_THAT(failed, IsEmpty());
}

TEST_F(PaymentFlowTest, ConfirmationWaitsWhileTheServerAnswers403) {
    // Five refusals are queued ahead of the canned reply from SetUp, so the sixth request is the
    // one confirmed.
    for (int i = 0; i < 5; ++i) server.replyOnce("order/finishPay.json", Reply::envelope(403, "未确认"));
    // Price 0 goes straight to the confirmation, so no payment app has to answer here.
    pay(request(1, 0, 1));
    std::vector<std::string> shown;
    for (size_t asked = 1; asked <= 5; ++asked) {
        runUntil([&] { return sentCount("order/finishPay.json") == asked && AppEnvironment::current().payment()->isWaitingToRetry(); });
        shown.push_back(overlay());
        advance(2999ms);
        runUntilIdle();
        EXPECT_EQ(sentCount("order/finishPay.json"), asked) << "3 s apart";
        advance(1ms);
    }
    runUntil([&] { return overlay() == "支付成功"; });
    EXPECT_EQ(shown, std::vector<std::string>(5, "等待服务器确认..."));
    EXPECT_THAT(paid, IsEmpty());
    advance(1s);
    runUntilIdle();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]->payCompletionCode(), "PW-8C3F2A");
    EXPECT_EQ(sentCount("order/finishPay.json"), 6u);
    advance(1s);
    runUntilIdle();
    EXPECT_EQ(overlay(), "") << "gone 2 s after the success text";

    // A server that never confirms is asked a bounded number of times.
    server.reply("order/finishPay.json", Reply::envelope(403, ""));
    pay(request(1, 0, 1));
    // Six requests are already counted, so this payment's first is the 7th. The loop stops one
    // short of the bound because the last request is followed by the failure, not by another wait.
    for (size_t asked = 7; asked < 6u + QAVPayOderUtil::kConfirmMaxRequests; ++asked) {
        runUntil([&] { return sentCount("order/finishPay.json") == asked && AppEnvironment::current().payment()->isWaitingToRetry(); });
        advance(3s);
    }
    runUntil([&] { return overlay() == "支付失败"; });
    settle();
    EXPECT_EQ(sentCount("order/finishPay.json"), 6u + QAVPayOderUtil::kConfirmMaxRequests);
    EXPECT_THAT(failed, ElementsAre("支付失败"));
    // Still the one completion from the first half; the lists were not cleared.
    EXPECT_EQ(paid.size(), 1u);
}

TEST_F(PaymentFlowTest, ANewPaymentReplacesTheOneStillPolling) {
    server.reply("order/finishPay.json", Reply::envelope(403, ""));
    pay(request(1, 0));
    runUntil([&] { return AppEnvironment::current().payment()->isWaitingToRetry(); });
    EXPECT_EQ(sentCount("order/finishPay.json"), 1u);

    auto second = request(1, 0);
    second->setOrderId(9902);
    // Started while the first payment's retry is pending, which is when a leftover timer could
    // still fire.
    pay(second);
    runUntil([&] { return sentCount("order/finishPay.json") == 2; });
    runUntil([&] { return AppEnvironment::current().payment()->isWaitingToRetry(); });
    // Each 3 s round must bring one request, taking the count from 3 to 6. A first payment still
    // polling would add its own.
    for (int i = 0; i < 4; ++i) {
        advance(3s);
        runUntil([&] { return sentCount("order/finishPay.json") == 3u + i; });
        runUntil([&] { return AppEnvironment::current().payment()->isWaitingToRetry(); });
    }
    const auto asked = server.requestsFor("order/finishPay.json");
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0].param("orderid"), "9901");
    // Request 0 is the first payment's; the five after it must all carry the second's order id.
    for (size_t i = 1; i < asked.size(); ++i) EXPECT_EQ(asked[i].param("orderid"), "9902") << i;

    // The first payment's callbacks went with it: the confirmation is the second's.
    answerAsCanned("order/finishPay.json");
    advance(3s);
    runUntil([&] { return overlay() == "支付成功"; });
    settle();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]->orderId(), 9902);
    EXPECT_THAT(failed, IsEmpty());
}

TEST_F(PaymentFlowTest, PaymentKeysReachNeitherTheSandboxNorTheLog) {
    // Opened before the first payment, so the log is captured from the start of both flows.
    fnd::LogCapture log;
    pay(request(1, 1999));
    runUntil([&] { return svc::AlipayService::shared().isAwaitingAnswer(); });
    // The Alipay payment is left unanswered and replaced, so both channels' data has passed
    // through the app though only one payment completes.
    pay(request(2, 1999));
    runUntil([&] { return !svc::WeChatPay::shared().requests().empty(); });
    svc::WeChatPay::shared().answer(0);
    runUntil([&] { return overlay() == "支付成功"; });
    settle();
    ASSERT_EQ(paid.size(), 1u);

    std::string pks = server.alipayPrivateKeyBody();
    // Guards the slice below, which needs 40 + 48 = 88 characters; a shorter key would give a
    // shorter or empty search text and a meaningless result.
    ASSERT_GT(pks.size(), 100u);
    const std::string keyPart = pks.substr(40, 48);
    for (const std::string& secret : {keyPart, std::string("demoWxPayKey0123456789abcdefABCD")}) {
        EXPECT_FALSE(log.contains(secret));
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fnd::Sandbox::home())) {
            if (!entry.is_regular_file()) continue;
            // Read as binary, so the search sees the file's bytes unchanged, whatever its format.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(bytes.str().find(secret), std::string::npos) << entry.path();
        }
    }
}

}  // namespace
}  // namespace zarv::test
