// Every order of the demo account reads alike on its order list rows, on the order detail the tour
// opens for its first goods line and on the courier's tracking page: the tracking number, the
// state, the amounts paid, and times that follow each other (made, paid, shipped, then the parcel's
// steps) and read as lived: none of them falls on the minute of another or of the moment the pages
// are read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Core/Order.h"
#include "Core/OrderedItem.h"
#include "Core/QAVPayCommodityModel.h"
#include "Core/QAVNetworkUtil.h"
#include "OpenTable.h"
#include "Order/DingdanXiangqingController.h"
#include "Order/LogisticsViewCell.h"
#include "Order/OrderClassCell.h"
#include "Order/StoreHeaderCell.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "foundation/RunLoop.h"
#include "net/HttpClient.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

class OrderPagesAgreeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    void TearDown() override {
        if (nav_) nav_->setViewControllers({std::make_shared<ui::ViewController>()});
        nav_.reset();
        window()->setRootViewController(nullptr);
        runUntilIdle();
        AppTest::TearDown();
    }

    std::string textOf(const std::shared_ptr<ui::View>& root, const std::string& id) {
        auto label = findById<ui::Label>(root, id);
        return label ? label->text() : "<no " + id + ">";
    }

    std::shared_ptr<ui::NavigationController> nav_;
};

// The amount of "实付款：6038.80元" / "应付款：…": the words after the colon.
std::string amountIn(const std::string& text) {
    const std::string colon = "：";
    const auto at = text.find(colon);
    return at == std::string::npos ? text : text.substr(at + colon.size());
}

// A moment as the tracking page names it ("12月13日 13:29", China's time), comparable by order.
int64_t trackingMinute(int month, int day, int hour, int minute) { return ((month * 32 + day) * 24 + hour) * 60 + minute; }
int64_t trackingMinuteOf(int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 + 8 * 3600);
    std::tm at{};
    gmtime_r(&seconds, &at);
    return trackingMinute(at.tm_mon + 1, at.tm_mday, at.tm_hour, at.tm_min);
}

TEST_F(OrderPagesAgreeTest, EveryOrdersListRowDetailAndTrackingPageAgree) {
    // The server's data moved to this moment as it started; the clock has not moved since.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            fnd::RunLoop::main().wallNow().time_since_epoch()).count();
    const auto minuteOfHour = [](int64_t ms) { return (ms / 60000) % 60; };
    Recorder answer;
    ASSERT_TRUE(AppEnvironment::current().network()->myNewOrderType(0, 50, 0, answer.block(), answer.block()));
    runUntil([&] { return !answer.calls.empty() && answer.calls.back().code != 1000; });
    const RecordList<Order> orders(safeObjectForKey(answer.calls.back().data, "orders"));
    ASSERT_FALSE(orders.empty());

    // The list's state, the detail's and whether the parcel has been signed for, by order state.
    const std::map<OrderStatus, std::pair<std::string, std::string>> states = {
        {OrderStatus::NotPaid, {"待付款", "等待买家付款"}},
        {OrderStatus::Paid, {"待发货", "等待卖家发货"}},
        {OrderStatus::Shipped, {"待收货", "卖家已发货"}},
        {OrderStatus::Completed, {"已完成", "交易成功"}},
    };
    net::HttpClient web(server.baseUrl());
    for (size_t i = 0; i < orders.size(); ++i) {
        const Order order = orders.at(i);
        SCOPED_TRACE("order " + order.orderNo());
        ASSERT_TRUE(states.count(order.status()));

        // The list's rows.
        auto header = StoreHeaderCell::create();
        header->setupStoreHeaderCellWithDict(order.store(), order.status(), AppEnvironment::top());
        auto action = OrderClassCell::create();
        action->setupOrderClassCellWithDict(order, order.status(), AppEnvironment::top());
        auto logistics = LogisticsViewCell::create();
        logistics->setupLogisticsViewCellWithDict(order, AppEnvironment::top());

        // The detail the tour opens for the order's first goods.
        const OrderedItem item(sim::orderedItemOf(order));
        auto page = std::make_shared<DingdanXiangqingController>();
        page->setDict(item);
        nav_ = showInNavigation(page, true);
        auto table = findById<QAVTableView>(page->view(), "page.list");
        ASSERT_TRUE(table);
        auto shipping = table->cellForRow(ui::IndexPath::forRow(0, 0));
        auto goods = table->cellForRow(ui::IndexPath::forRow(0, 1));
        auto number = table->cellForRow(ui::IndexPath::forRow(0, 2));
        ASSERT_TRUE(shipping && goods && number);

        EXPECT_EQ(textOf(header, "order.status"), states.at(order.status()).first);
        EXPECT_EQ(textOf(shipping, "order.shippingState"), states.at(order.status()).second);
        // The detail's one goods line: what that line cost (not the whole order's amount), its count
        // and its options.
        const OrderLine first = order.products().at(0);
        EXPECT_EQ(amountIn(textOf(action, "order.amount")), QAVPayCommodityModel::yuanText(order.totalFee()) + "元");
        EXPECT_EQ(amountIn(textOf(goods, "order.amount")), QAVPayCommodityModel::yuanText(first.price() * first.pnum()) + "元");
        EXPECT_EQ(textOf(goods, "goods.quantity"), "X" + std::to_string(first.pnum()));
        const auto standards = first.standards();
        const char* captions[] = {"颜色：", "规格："};
        for (size_t k = 0; k < 2 && k < standards.size(); ++k)
            EXPECT_NE(findViewByText(goods, captions[k] + standards.at(k).choice()), nullptr) << standards.at(k).name();

        // Made, then paid, then shipped; the detail writes each time as the list does.
        const auto shown = [&](const std::string& caption, int64_t at) {
            return findViewByText(number, caption + QAV_TimeStampCless::qavTimeStampWith(2, at)) != nullptr;
        };
        ASSERT_GT(item.createdAt(), 0);
        EXPECT_NE(minuteOfHour(item.createdAt()), minuteOfHour(now)) << "made whole hours before now";
        EXPECT_TRUE(shown("创建时间：", item.createdAt()));
        const bool paid = order.status() != OrderStatus::NotPaid;
        EXPECT_EQ(item.paidAt() > 0, paid);
        if (paid) {
            EXPECT_LT(item.createdAt(), item.paidAt());
            EXPECT_TRUE(shown("支付时间：", item.paidAt()));
        }
        const bool shipped = order.status() == OrderStatus::Shipped || order.status() == OrderStatus::Completed;
        EXPECT_EQ(order.shippedAt() > 0, shipped);
        if (!shipped) {
            EXPECT_TRUE(order.expressNo().empty());
            continue;
        }
        EXPECT_LT(item.paidAt(), order.shippedAt());
        EXPECT_TRUE(shown("发货时间：", order.shippedAt()));
        // Made, paid, shipped and now on four different minutes of the hour: times whole hours or
        // days apart read as generated.
        const std::set<int64_t> minutes = {minuteOfHour(now), minuteOfHour(item.createdAt()), minuteOfHour(item.paidAt()),
                                           minuteOfHour(order.shippedAt())};
        EXPECT_EQ(minutes.size(), 4u) << "made " << item.createdAt() << ", paid " << item.paidAt() << ", shipped "
                                      << order.shippedAt() << ", now " << now;
        EXPECT_NE(findViewByText(logistics, QAV_TimeStampCless::qavTimeStampWith(2, order.shippedAt())), nullptr);

        // One tracking number everywhere.
        ASSERT_FALSE(order.expressNo().empty());
        EXPECT_EQ(textOf(logistics, "tracking.number"), order.expressNo());
        EXPECT_NE(findViewByText(shipping, order.expressName() + " " + order.expressNo()), nullptr);
        net::HttpRequest request;
        request.url = order.expressMove();
        const net::HttpResult tracking = web.fetchSync(request);
        ASSERT_TRUE(tracking.ok()) << order.expressMove();
        const std::string& html = tracking.response.body;
        EXPECT_NE(html.find("<h1>" + order.expressName() + " · "), std::string::npos);
        EXPECT_NE(html.find("运单号 " + order.expressNo()), std::string::npos);
        EXPECT_EQ(html.find("已签收") != std::string::npos, order.status() == OrderStatus::Completed);

        // The parcel's steps, newest first, all after the shipping.
        static const std::regex step("<p class=\"when\">(\\d+)月(\\d+)日 (\\d+):(\\d+)</p>");
        int64_t later = INT64_MAX;
        int steps = 0;
        for (auto it = std::sregex_iterator(html.begin(), html.end(), step); it != std::sregex_iterator(); ++it, ++steps) {
            const auto& m = *it;
            const int64_t at = trackingMinute(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]));
            EXPECT_LE(at, later) << m[0];
            EXPECT_GE(at, trackingMinuteOf(order.shippedAt())) << m[0];
            later = at;
        }
        EXPECT_GT(steps, 0) << "the parcel shipped a day before has moved";
    }
}

}  // namespace
}  // namespace zarv::test
