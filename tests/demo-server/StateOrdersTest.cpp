// The cart, the addresses and the orders as the app changes them: checkout paid by one payment, and
// a shipped order's times.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <set>

#include "DemoServerState.h"
#include "SeedPhones.h"

namespace demo::test {
namespace {

using zarv::test::kNewcomerMobile;
using zarv::test::kXiaomanMobile;

// Each operation on the cart, the addresses and the orders that changes the state, with the read
// that shows it.
TEST_F(DemoServerStateTest, EachOperationOnTheCartAddressesAndOrdersChangesWhatItsReadReturns) {
    // Each row is a label, a read, the operation and a check. The check is handed the read's
    // answer before the operation, its answer after, and the operation's own answer, so it can
    // compare a change with the starting state instead of repeating seeded totals.
    const std::vector<Operation> cases = {
        {"a SKU added to the cart is a line of its store, priced by the SKU", get("buycar/myBuyCar.json"),
         post("buycar/edit.json", {{"storeid", "21"}, {"productid", "3202"}, {"pnum", "2"}, {"skuId", "4613"}}),
         [](const json& before, const json& after, const json& answer) {
             // Store 21 is the first group of the cart, and the new line is expected at its end.
             // The id in the operation's answer has to be that line's buyCarId, which ties the
             // answer to the read.
             const auto& lines = after["datas"][0]["products"];
             EXPECT_EQ(lines.size(), before["datas"][0]["products"].size() + 1);
             EXPECT_EQ(lines.back()["buyCarId"], answer["attachment"]["id"]);
             // The request sends no price, so this figure can only have been looked up from SKU
             // 4613.
             EXPECT_EQ(lines.back()["price"], 34900);
             EXPECT_EQ(lines.back()["pnum"], 2);
             EXPECT_EQ(lines.back()["standards"][1]["info"]["name"], "长续航版");
         }},
        {"a line's quantity changes", get("buycar/myBuyCar.json"),
         post("buycar/edit.json", {{"id", "13"}, {"storeid", "21"}, {"productid", "3004"}, {"pnum", "5"}, {"skuId", "341"}}),
         [](const json&, const json& after, const json&) { EXPECT_EQ(after["datas"][0]["products"][2]["pnum"], 5); }},
        {"deleted lines leave the cart, and an emptied store with them", get("buycar/myBuyCar.json"),
         post("buycar/del.json", {{"ids", "21"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
             EXPECT_EQ(after["datas"].size(), 1u);
         }},
        {"a store's lines deleted together, joined as the app joins them", get("buycar/myBuyCar.json"),
         post("buycar/del.json", {{"ids", "11_ZARVTC_12_ZARVTC_13"}}),
         [](const json& before, const json& after, const json&) {
             // Collects the line ids across every store into a set, so the comparison depends
             // neither on how lines are grouped nor on their order.
             auto lineIds = [](const json& cart) {
                 std::set<int64_t> out;
                 for (const auto& store : cart["datas"])
                     for (const auto& line : store["products"]) out.insert(line["buyCarId"].get<int64_t>());
                 return out;
             };
             std::set<int64_t> left = lineIds(before);
             // erase returns how many elements it removed, so 1 shows the line was in the cart
             // before the deletion. What remains in the set is exactly what the cart must hold
             // afterwards, which also catches a line deleted by mistake.
             for (int64_t id : {11, 12, 13}) EXPECT_EQ(left.erase(id), 1u) << id;
             EXPECT_EQ(lineIds(after), left);
         }},
        {"clearing the goods no longer sold", get("buycar/myBuyCarEx.json"), post("buycar/delMyEx.json"),
         [](const json& before, const json& after, const json&) {
             // Without this check the zero below would also hold for a cart that had nothing to
             // clear.
             EXPECT_EQ(before["exTotal"], 1);
             EXPECT_EQ(after["exTotal"], 0);
         }},
        {"a new address is offered at checkout", get("order/coInfo.json", {{"productid", "30021"}, {"num", "1"}}),
         post("takeover/edit.json", {{"name", "韩梅梅"}, {"mobile", kNewcomerMobile}, {"adress", "南京市 鼓楼区 梧荫路1号"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["to"].size(), before["to"].size() + 1);
             EXPECT_EQ(after["to"].back()["id"], answer["attachment"]["id"]);
             EXPECT_EQ(after["to"].back()["name"], "韩梅梅");
         }},
        {"a deleted address is no longer offered", get("order/coInfo.json", {{"productid", "30021"}, {"num", "1"}}),
         post("takeover/del.json", {{"takeoverid", "72"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["to"]), 72));
             EXPECT_FALSE(contains(ids(after["to"]), 72));
         }},
        {"confirming receipt moves the order to the awaiting-review tab", get("sorder/my.json", {{"type", "3"}}),
         post("sorder/sign.json", {{"orderid", "9802"}}),
         [](const json& before, const json& after, const json&) {
             // The order must be absent first, or its presence afterwards would prove nothing. It
             // then comes first on the tab, with status 300.
             EXPECT_FALSE(contains(ids(before["orders"], "orderid"), 9802));
             EXPECT_EQ(after["orders"][0]["orderid"], 9802);
             EXPECT_EQ(after["orders"][0]["ostatus"], 300);
         }},
        {"a review takes the order off the awaiting-review tab", get("sorder/my.json", {{"type", "3"}}),
         post("pa/add.json", {{"orderid", "9806"},
                              {"propertis", R"({star:5,c:"音质很好",productid:3001,skuId:301},{star:4,c:"做工不错",productid:3007,skuId:307})"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["orders"], "orderid"), 9806));
             EXPECT_FALSE(contains(ids(after["orders"], "orderid"), 9806));
         }},
        {"an order's review is its goods' newest review", get("pa/list.json", {{"productid", "3002"}}),
         post("order/appraise.json", {{"orderid", "9802"}, {"c", "屏幕很细腻"}, {"star", "5"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["appraisetotal"], before["appraisetotal"].get<int64_t>() + 1);
             EXPECT_EQ(after["appraises"][0]["c"], "屏幕很细腻");
             // The request names only the order, so the standards shown with the appraisal have to
             // come from the goods line of order 9802.
             EXPECT_EQ(after["appraises"][0]["standards"][1]["info"]["name"], "256G");
         }},
        {"an after-sales request marks its goods line", get("sorder/my.json", {{"type", "0"}, {"size", "20"}}),
         post("exchange/apply.json", {{"orderid", "9806"}, {"productid", "3001"}, {"skuId", "301"}, {"type", "2"},
                                     {"name", "王小曼"}, {"mobile", kXiaomanMobile}, {"reason", "右耳有杂音"}, {"report", "1"},
                                     {"mids", ""}}),
         [](const json&, const json& after, const json&) {
             for (const auto& order : after["orders"]) {
                 if (order["orderid"] == 9806) {
                     EXPECT_EQ(order["products"][0]["exchangestatus"], 1);
                 }
             }
         }},
        {"the return shipment of an agreed request", get("sorder/my.json", {{"type", "0"}, {"size", "20"}}),
         post("exchange/send.json", {{"orderid", "9807"}, {"expressid", "1"}, {"expressno", "0012345"}, {"productid", "3200"},
                                    {"skuId", "4600"}}),
         [](const json&, const json& after, const json&) {
             for (const auto& order : after["orders"]) {
                 if (order["orderid"] == 9807) {
                     EXPECT_EQ(order["products"][2]["exchangestatus"], 20);
                 }
             }
         }},
    };
    expectEachChangesItsRead(cases);
}

// From the cart's selection to a paid order: the checkout's prices come from the SKUs, one
// order per store is placed, and the payment moves every order of it to "待发货".
TEST_F(DemoServerStateTest, CheckoutPlacesOrdersPaidByOnePayment) {
    // The stores are JSON objects joined by a comma with no enclosing brackets, so the string is
    // not a JSON document by itself. It asks for four SKUs in five pieces: 1 + 1 + 2 from store 21
    // and 1 from store 22.
    const std::string selection =
        R"({"storeId":21,"products":[{"skuId":4630,"pnum":1},{"skuId":305,"pnum":1},{"skuId":341,"pnum":2}]},)"
        R"({"storeId":22,"products":[{"skuId":501,"pnum":1}],"postscript":"周末送"})";
    const json checkout = ok(post("sorder/coInfo.json", {{"propertis", selection}}));
    // This is an ASSERT because the lines below index both stores, and indexing past the end of a
    // const json array is undefined.
    ASSERT_EQ(checkout["datas"].size(), 2u);
    // Each price is multiplied by its quantity: 69900 + 599900 + 2 * 1990 = 673780 for store 21.
    // Store 22 adds 45900, so the whole checkout comes to 719680.
    EXPECT_EQ(checkout["datas"][0]["totalfee"], 69900 + 599900 + 2 * 1990);
    EXPECT_EQ(checkout["datas"][0]["freight"], "包邮");
    EXPECT_EQ(checkout["datas"][1]["products"][0]["title"], "三合一防水冲锋衣 可拆卸抓绒内胆");
    EXPECT_EQ(checkout["totalfee"], 69900 + 599900 + 2 * 1990 + 45900);
    EXPECT_EQ(checkout["to"][0]["id"], 71);

    // The same selection string is sent again, so the total of the placed orders can be compared
    // with the one the checkout quoted.
    const json placed = ok(post("sorder/affirm.json", {{"propertis", selection}, {"takeoverid", "71"}}));
    const int64_t orderid = placed["orderid"];
    EXPECT_EQ(placed["totalfee"], checkout["totalfee"]);
    // The description names the first goods and counts pieces, not lines: the four SKUs make 1 + 1
    // + 2 + 1 = 5.
    EXPECT_EQ(placed["pdes"], "Zarv真无线降噪耳机 Air等5件商品");
    // The ordered lines left the cart.
    EXPECT_EQ(ok(get("buycar/myBuyCar.json"))["total"], 0);
    auto unpaid = ids(ok(get("sorder/my.json", {{"type", "1"}}))["orders"], "orderid");
    EXPECT_TRUE(contains(unpaid, orderid));
    // The answer carries only the first order's id. The second store's order takes the next
    // number, and both wait for payment.
    EXPECT_TRUE(contains(unpaid, orderid + 1));

    // WeChat Pay's prepay is for the whole checkout, and its server tells the payer that sum; an
    // order of another's is none of the visitor's to pay.
    const json prepay = ok(post("wxpay/productOrder.json", {{"orderid", std::to_string(orderid)}}));
    EXPECT_EQ(prepay["prepayid"], "1900000109");
    // prepay_id differs from the prepayid checked above: this is the one that prepayInfo looks the
    // payment up by.
    const std::string prepayId = prepay["prepay_id"];
    EXPECT_TRUE(prepayId.starts_with("wx") && prepayId.size() > 20) << prepayId;
    const json payee = ok(get("wxpay/prepayInfo.json", {{"prepay_id", prepayId}}));
    // Only the first order's id was sent, yet the sum covers both stores' orders, 719680 in all.
    EXPECT_EQ(payee["total_fee"], checkout["totalfee"]);
    EXPECT_EQ(payee["body"], "Zarv订单 " + placed["orderno"].get<std::string>());
    EXPECT_EQ(send(post("wxpay/productOrder.json", {{"orderid", std::to_string(orderid)}}, kVisitor))["status"], 404);
    // One more character makes an id that was never issued, and it must be answered as not found.
    EXPECT_EQ(send(get("wxpay/prepayInfo.json", {{"prepay_id", prepayId + "0"}}))["status"], 404);

    // Paying by the first order's id settles both orders: the two newest rows below must each have
    // status 100. The prepay requests above have to come before this step, since a paid order is
    // refused another one.
    const json paid = ok(post("order/finishPay.json", {{"orderid", std::to_string(orderid)}}));
    EXPECT_EQ(paid["orderid"], orderid);
    EXPECT_EQ(send(post("wxpay/productOrder.json", {{"orderid", std::to_string(orderid)}}))["message"], "订单已支付");
    EXPECT_FALSE(paid["orderpwd"].get<std::string>().empty());
    const json all = ok(get("sorder/my.json", {{"type", "0"}, {"size", "20"}}));
    EXPECT_EQ(all["orders"][0]["ostatus"], 100);
    EXPECT_EQ(all["orders"][1]["ostatus"], 100);
    EXPECT_FALSE(contains(ids(ok(get("sorder/my.json", {{"type", "1"}}))["orders"], "orderid"), orderid));

    // The single goods checkout: its SKU by the chosen colour, two of them.
    EXPECT_EQ(ok(post("order/coInfo.json", {{"productid", "30021"}, {"num", "2"}}))["totalfee"], 2 * 23800);
    // The request gives a colour and no SKU; the name read back from the order's standards further
    // down shows which one was chosen. The order is delivered to address 72, not the 71 used
    // above.
    const json one = ok(post("order/affirm.json", {{"productid", "30021"}, {"num", "2"}, {"takeoverid", "72"}, {"colorid", "6"},
                                                  {"standardid", "0"}, {"postscript", ""}}));
    EXPECT_EQ(one["totalfee"], 2 * 23800);
    ok(post("order/finishPay.json", {{"orderid", std::to_string(one["orderid"].get<int64_t>())}}));
    const json latest = ok(get("sorder/my.json", {{"type", "0"}}))["orders"][0];
    EXPECT_EQ(latest["orderid"], one["orderid"]);
    EXPECT_EQ(latest["ostatus"], 100);
    EXPECT_EQ(latest["products"][0]["standards"][0]["info"]["name"], "雾白");
    // The older path of the lists answers the same orders in the same records.
    for (const char* type : {"0", "1", "2", "3"}) {
        // Both paths are asked with identical parameters and compared as whole answers, so a
        // difference in any field or in the order of rows fails the tab.
        const httplib::Params tab{{"type", type}, {"size", "20"}};
        EXPECT_EQ(ok(get("order/my.json", tab)), ok(get("sorder/my.json", tab))) << "tab " << type;
    }
    EXPECT_EQ(ok(get("order/my.json", {{"type", "0"}}))["orders"][0]["orderid"], one["orderid"]);
}

// A shipped order reads the same on its list row, its detail's times and its courier's page: one
// courier number, placed before paid before shipped, the number carrying the day it was placed, and
// the courier's steps after the shipping and no later than now, until the buyer confirms receipt.
TEST_F(DemoServerStateTest, AShippedOrdersRowTimesAndTrackingPageAgree) {
    // This copy is taken before receipt is confirmed. The number, times and page address used
    // below all come from it.
    const json shipped = ok(get("sorder/my.json", {{"type", "2"}}))["orders"][0];
    const std::string number = shipped["express"]["expressno"];
    const int64_t created = shipped["creattime"], paid = shipped["paytime"], up = shipped["up"];
    EXPECT_LT(created, paid);
    EXPECT_LT(paid, up);
    EXPECT_LT(up, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The times are in milliseconds, hence the division. Adding eight hours and then reading the
    // result as UTC gives the date in China whatever time zone the machine is set to: 20:00 UTC on
    // the 3rd becomes 04:00 on the 4th.
    const std::time_t placedAt = created / 1000 + 8 * 3600;  // the day in China
    std::tm day{};
    gmtime_r(&placedAt, &day);
    char prefix[48];
    // tm_year counts from 1900 and tm_mon from 0. With tm_year 125, tm_mon 2 and tm_mday 7 the
    // prefix is ZV20250307.
    std::snprintf(prefix, sizeof prefix, "ZV%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    // rfind limited to position 0 matches only at the very start, so this tests the beginning of
    // the order number and leaves the rest of it free.
    EXPECT_EQ(shipped["orderno"].get<std::string>().rfind(prefix, 0), 0u) << shipped["orderno"];
    EXPECT_EQ(shipped["takeover"]["name"], "林晓");

    const std::string address = shipped["expressmove"];
    // Only the path is kept, because the client below connects to the test server's own port. An
    // address without /web/ makes substr throw, which fails the test.
    const std::string path = address.substr(address.find("/web/"));
    // Fetches the page anew on each call, so the same path can be read before and after receipt is
    // confirmed. If the request gets no response it returns an empty string, and the searches that
    // follow run on that instead of on a null result.
    auto trackingPage = [&] {
        httplib::Client client("127.0.0.1", server_->port());
        auto res = client.Get(path);
        EXPECT_TRUE(res && res->status == 200) << path;
        return res ? res->body : std::string();
    };
    // The scans shown on the page's timeline, each with its time.
    auto steps = [](const std::string& page) {
        size_t n = 0;
        // Each search resumes one character past the last match and the loop ends at npos, so n is
        // the number of timed scans.
        for (size_t at = page.find("<p class=\"when\">"); at != std::string::npos; at = page.find("<p class=\"when\">", at + 1)) ++n;
        return n;
    };
    const std::string onTheWay = trackingPage();
    EXPECT_NE(onTheWay.find("运单号 " + number), std::string::npos) << onTheWay;
    EXPECT_NE(onTheWay.find("派送中"), std::string::npos);
    EXPECT_NE(onTheWay.find("预计今日送达"), std::string::npos) << "out for delivery arrives today";
    EXPECT_EQ(onTheWay.find("明日"), std::string::npos);
    EXPECT_EQ(steps(onTheWay), 5u);
    EXPECT_NE(onTheWay.find("【上海徐汇营业点】"), std::string::npos) << "the receiver's district";
    // The shorter word is searched for, so no form of the signature may appear anywhere on the
    // page yet.
    EXPECT_EQ(onTheWay.find("签收"), std::string::npos);

    // Confirming receipt changes what the same address shows, so the page on the way had to be
    // fetched before this step.
    ok(post("sorder/sign.json", {{"orderid", std::to_string(shipped["orderid"].get<int64_t>())}}));
    const std::string received = trackingPage();
    EXPECT_NE(received.find("已签收"), std::string::npos);
    // The latest scan is marked, and is the signature.
    EXPECT_NE(received.find("<div class=\"scan latest\"><p class=\"when\">"), std::string::npos) << received;
    // The offsets in the page give the order of the timeline: the marker of the latest scan, then
    // the signature, then the arrival, so the newest comes first.
    EXPECT_LT(received.find("scan latest"), received.find("快件已签收"));
    EXPECT_LT(received.find("快件已签收"), received.find("快件已到达"));
    EXPECT_EQ(received.find("预计"), std::string::npos);
    // The signature adds one scan to the five counted before, and the earlier ones stay on the
    // page.
    EXPECT_EQ(steps(received), 6u);
}

}  // namespace
}  // namespace demo::test
