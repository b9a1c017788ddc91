// Paying an order: the pay information from the demo server, the launch, the answer of the
// payment app and the server's confirmation; and the order confirmation page.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "App/AppDelegate.h"
#include "AppTest.h"
#include "Category/StringExtension.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/QAVPayCommodityModel.h"
#include "Order/QAVPayOderUtil.h"
#include "UIDriver.h"
#include "foundation/Crypto.h"
#include "services/AlipayService.h"
#include "services/WeChatPay.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives whole payments through the shared QAVPayOderUtil: record() makes an order, pay() hands it
// over, and a test then answers in place of the payment app and waits for a message in paid or
// failed. Both lists gather across payments, so a test that pays twice clears the one it reads
// again. The callbacks keep a bare this, so a payment must not report after its fixture is gone.
class PaymentFlowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::Application::shared().setDelegate(std::make_shared<AppDelegate>());
        storeUser(7);
    }
    void TearDown() override {
        // Undone in reverse order: the delegate goes while the base fixture is still up.
        ui::Application::shared().setDelegate(nullptr);
        AppTest::TearDown();
    }

    std::shared_ptr<QAVPayCommodityModel> record(QAVPayCommodityModel::PayType type) {
        auto r = std::make_shared<QAVPayCommodityModel>();
        r->setPayType(type);
        r->setOrderId(9901);
        r->setOrderNO("ZV20261212009901");
        r->setProductName("头戴式主动降噪蓝牙耳机");
        r->setProductDescription("曜石黑 x1");
        r->setPrice(129900);
        return r;
    }
    void pay(const std::shared_ptr<QAVPayCommodityModel>& r) {
        QAVPayOderUtil::sharedInstance()->qavPayOderBuy(
            r, [this](const fnd::Value&, const std::string& message) { paid.push_back(message); },
            [this](const std::string& message) { failed.push_back(message); });
    }

    std::vector<std::string> paid, failed;
};

TEST_F(PaymentFlowTest, AlipayFromPayInformationToConfirmation) {
    auto r = record(QAVPayCommodityModel::PayType::Alipay);
    pay(r);
    auto& alipay = svc::AlipayService::shared();
    runUntil([&] { return !alipay.orders().empty(); });

    // The merchant fields come from the last entry of `payInfos`; the key signed once and is gone.
    const std::string& order = alipay.orders()[0].orderString;
    EXPECT_THAT(order, ::testing::StartsWith("partner=\"2088102169771234\"&seller_id=\"pay@zarv-demo.cn\""));
    EXPECT_THAT(order, ::testing::HasSubstr("&notify_url=\"" + server.baseUrl() + "ali/notify.json\""));
    // The signature starts 7 characters after sign, the length of &sign=", and ends at the next
    // quote: with sign at 100 and that quote at 160, substr takes 160 - 100 - 7 = 53 characters
    // from 107.
    const size_t sign = order.find("&sign=\"");
    ASSERT_NE(sign, std::string::npos);
    const std::string encoded = order.substr(sign + 7, order.find('"', sign + 7) - sign - 7);
    // What was signed is the text before &sign=, and the signature travels URL-encoded, so it is
    // decoded before the check.
    EXPECT_TRUE(fnd::Crypto::rsaSha1Verify(server.alipayPublicKeyPem(), order.substr(0, sign), URLDecoding(encoded)));
    EXPECT_EQ(r->partner(), "2088102169771234");
    EXPECT_THAT(r->privateKey(), IsEmpty());
    EXPECT_EQ(server.requestCount("order/finishPay.json"), 0u) << "nothing counts before Alipay answers";

    alipay.answer(9000, {});
    // Waiting for either list lets a payment that fails by mistake end the wait and show up in the
    // next check.
    runUntil([&] { return paid.size() + failed.size() == 1; });
    EXPECT_THAT(paid, ElementsAre("支付成功"));
    EXPECT_TRUE(QAVPayOderUtil::sharedInstance()->outsidePaymentDone());
    EXPECT_EQ(server.lastRequest("order/finishPay.json")->param("orderid"), "9901");
}

TEST_F(PaymentFlowTest, AlipayFailureIsHandedBackUnconfirmed) {
    pay(record(QAVPayCommodityModel::PayType::Alipay));
    runUntil([&] { return svc::AlipayService::shared().isAwaitingAnswer(); });
    svc::AlipayService::shared().answer(6001, "用户中途取消");
    runUntil([&] { return !failed.empty(); });
    // A confirmation request sent by mistake gets time to arrive before the count is read as 0.
    runUntilIdle();
    EXPECT_THAT(failed, ElementsAre("用户中途取消"));
    EXPECT_THAT(paid, IsEmpty());
    EXPECT_EQ(server.requestCount("order/finishPay.json"), 0u);
}

TEST_F(PaymentFlowTest, WeChatPayMapsTheOrderReplyAndKeepsNoKey) {
    auto r = record(QAVPayCommodityModel::PayType::WeChatPay);
    pay(r);
    auto& wechat = svc::WeChatPay::shared();
    runUntil([&] { return !wechat.requests().empty(); });
    EXPECT_EQ(server.lastRequest("wxpay/productOrder.json")->param("orderid"), "9901");
    const auto request = wechat.requests()[0];
    EXPECT_EQ(request.partnerId, "1900000109");                      // prepayid
    EXPECT_EQ(request.prepayId, "wx20261212180000a1b2c3d4e5f6");    // prepay_id
    // The expected signature is rebuilt here: the fields in alphabetical order, the key last, then
    // MD5 in upper case. Nonce and time are read back from the request because the test cannot
    // know them beforehand.
    const std::string signedText = "appid=wx7f3a9c2e5d1b8046&noncestr=" + request.nonceStr +
                                   "&package=Sign=WXPay&partnerid=1900000109&prepayid=wx20261212180000a1b2c3d4e5f6&timestamp=" +
                                   std::to_string(request.timeStamp) + "&key=demoWxPayKey0123456789abcdefABCD";  // api_key
    std::string expected = MD5(signedText);
    for (auto& c : expected) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(request.sign, expected);
    EXPECT_THAT(r->spKey(), IsEmpty());

    wechat.answer(0);
    runUntil([&] { return paid.size() + failed.size() == 1; });
    EXPECT_THAT(paid, ElementsAre("支付成功"));
}

TEST_F(PaymentFlowTest, WeChatPayOrderDataWithoutKeyIsAskedAgainFiveTimes) {
    // Both ids are there but no api_key, so the request cannot be signed.
    const auto incomplete = Reply::envelope(200, "", {{"prepayid", "1900000109"}, {"prepay_id", "wx2026"}});
    server.reply("wxpay/productOrder.json", incomplete);
    pay(record(QAVPayCommodityModel::PayType::WeChatPay));
    auto flow = QAVPayOderUtil::sharedInstance();
    for (size_t asked = 2; asked <= 6; ++asked) {
        // The count alone may be reached before the answer has started the retry timer, and a
        // clock moved on then would not count towards the 2 s. In the first round asked is 2: one
        // request is in, 1999 ms bring no other, and 1 ms more brings the second. The last round
        // brings the sixth, the first ask plus five repeats.
        runUntil([&] { return server.requestCount("wxpay/productOrder.json") == asked - 1 && flow->isWaitingToRetry(); });
        advance(std::chrono::milliseconds(1999));
        runUntilIdle();
        EXPECT_EQ(server.requestCount("wxpay/productOrder.json"), asked - 1) << "not before 2 s";
        advance(std::chrono::milliseconds(1));
        runUntil([&] { return server.requestCount("wxpay/productOrder.json") == asked; });
    }
    runUntil([&] { return !failed.empty(); });
    EXPECT_THAT(failed, ElementsAre("发起支付失败"));
    // Ten retry spans pass without a seventh request, so the flow has given up.
    advance(std::chrono::seconds(20));
    runUntilIdle();
    EXPECT_EQ(server.requestCount("wxpay/productOrder.json"), 6u);
    EXPECT_TRUE(svc::WeChatPay::shared().requests().empty());

    // Data that becomes complete on a later ask launches the payment.
    server.clearReplies("wxpay/productOrder.json");
    // Only the next ask gets the incomplete data; the one after it falls back to the server's own
    // reply, which carries the key.
    server.replyOnce("wxpay/productOrder.json", incomplete);
    failed.clear();
    pay(record(QAVPayCommodityModel::PayType::WeChatPay));
    runUntil([&] { return server.requestCount("wxpay/productOrder.json") == 7 && flow->isWaitingToRetry(); });
    advance(std::chrono::seconds(2));
    runUntil([&] { return !svc::WeChatPay::shared().requests().empty(); });
    EXPECT_THAT(failed, IsEmpty());
}

TEST_F(PaymentFlowTest, A403ConfirmationIsNeverReportedAsPaid) {
    server.reply("order/finishPay.json", Reply::envelope(403, "支付结果确认中"));
    pay(record(QAVPayCommodityModel::PayType::WeChatPay));
    runUntil([&] { return !svc::WeChatPay::shared().requests().empty(); });
    svc::WeChatPay::shared().answer(0);
    auto flow = QAVPayOderUtil::sharedInstance();
    runUntil([&] { return server.requestCount("order/finishPay.json") == 1 && flow->isWaitingToRetry(); });
    EXPECT_THAT(paid, IsEmpty());
    EXPECT_THAT(failed, IsEmpty());
    // This is already true while paid and failed are empty: it follows the payment app's answer,
    // not the server's confirmation.
    EXPECT_TRUE(QAVPayOderUtil::sharedInstance()->outsidePaymentDone());

    // Asked again every 3 s while the server answers 403; a later 200 confirms.
    advance(std::chrono::milliseconds(2999));
    runUntilIdle();
    EXPECT_EQ(server.requestCount("order/finishPay.json"), 1u);
    advance(std::chrono::milliseconds(1));
    runUntil([&] { return server.requestCount("order/finishPay.json") == 2 && flow->isWaitingToRetry(); });
    // The second 403 has been handled and the timer is waiting, so the new reply reaches the third
    // ask.
    server.reply("order/finishPay.json", Reply::envelope(200, "支付成功", {{"r", 1}}));
    advance(std::chrono::seconds(3));
    runUntil([&] { return !paid.empty(); });
    EXPECT_THAT(paid, ElementsAre("支付成功"));

    // A server that keeps answering 403 ends as unconfirmed, not as paid.
    server.reply("order/finishPay.json", Reply::envelope(403, ""));
    paid.clear();
    pay(record(QAVPayCommodityModel::PayType::WeChatPay));
    // The first payment's request is still in the list, so the second launch makes it 2.
    runUntil([&] { return svc::WeChatPay::shared().requests().size() == 2; });
    svc::WeChatPay::shared().answer(0);
    // The bound ends the loop even if the flow never gives up; failed is then empty and the check
    // below reports it.
    for (int tries = 0; failed.empty() && tries <= QAVPayOderUtil::kConfirmMaxTries; ++tries) {
        runUntil([&] { return flow->isWaitingToRetry() || !failed.empty(); });
        advance(std::chrono::seconds(3));
    }
    EXPECT_THAT(paid, IsEmpty());
    EXPECT_THAT(failed, ElementsAre("支付结果确认中,请稍后在订单中查看"));
    // Three asks came from the first payment; the rest shows that kConfirmMaxTries counts the
    // first ask too. With a limit of 5 the total would be 8.
    EXPECT_EQ(server.requestCount("order/finishPay.json"), 3u + QAVPayOderUtil::kConfirmMaxTries);
}

TEST_F(PaymentFlowTest, ConfirmationPageShowsTheGoods) {
    auto page = std::make_shared<ConfirmationOrderViewController>();
    // Prices are in hundredths of a yuan: 129900 shows as ¥1299.00, and 2 x 129900 = 259800 as the
    // ¥2598.00 to pay.
    page->setProductMessage(fnd::Value::dict({{"name", "头戴式主动降噪蓝牙耳机"},
                                              {"price", 129900},
                                              {"storename", "声学实验室旗舰店"},
                                              {"skuname", "曜石黑"},
                                              {"pic", fnd::Value::dict({{"img", server.baseUrl() + "pic/goods/g1.png"}})}}));
    page->setBuyCount(2);
    page->setFromType(25);
    auto nav = std::make_shared<ui::NavigationController>(page);
    nav->setNavigationBarHidden(true);  // as the app's one navigation stack
    window()->setRootViewController(nav);
    runUntilIdle();
    auto root = page->view();
    for (const char* text : {"确认订单", "头戴式主动降噪蓝牙耳机", "¥1299.00", "x2", "实付款: ¥2598.00", "声学实验室旗舰店"})
        EXPECT_NE(findViewByText(root, text), nullptr) << text;
    EXPECT_EQ(ConfirmationOrderViewController::priceText(5), "¥0.05");
    window()->setRootViewController(nullptr);
}

}  // namespace
}  // namespace zarv::test
