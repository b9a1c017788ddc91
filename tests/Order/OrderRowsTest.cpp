// The order rows and the order detail page: heights, tag wrapping, the action row by status, what a
// tap posts to the order pager (on a later turn of the main loop), and the detail's three sections.
#include <gmock/gmock.h>

#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Core/Order.h"
#include "Order/DanhaoCell.h"
#include "Order/DingdanXiangqingController.h"
#include "Order/LogisticsCell.h"
#include "Order/LogisticsViewCell.h"
#include "Order/MyOrderFatherController.h"
#include "Order/OrderClassCell.h"
#include "Order/OrderDetailCell.h"
#include "Order/StoreHeaderCell.h"
#include "Order/TuikuanViewCell.h"
#include "Order/WuliuViewCell.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "foundation/NotificationCenter.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/TextMeasurer.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

// Turns name and value pairs into the nested form of a goods line, where the value sits under
// info.name.
fnd::Value standards(const std::vector<std::pair<std::string, std::string>>& pairs) {
    fnd::Value list = fnd::Value::array();
    for (const auto& [name, value] : pairs)
        list.append(fnd::Value::dict({{"name", name}, {"info", fnd::Value::dict({{"name", value}})}}));
    return list;
}

// An order record whose status and review flag vary while the rest stays fixed. The fee is in
// hundredths: 12345 is shown as 123.45元. The id is a number here, though several of the expected
// posts carry it as text.
fnd::Value order(int64_t status, int64_t appraise = 0) {
    return fnd::Value::dict({{"orderid", 9804},
                             {"orderno", "ZV9804"},
                             {"totalfee", 12345},
                             {"pdes", "冲锋衣等3件商品"},
                             {"ostatus", status},
                             {"appraise", appraise},
                             {"products", fnd::Value::fromJSON(R"([{"id":3005}])")},
                             {"expressmove", "https://example.com/t/1"},
                             {"express", fnd::Value::dict({{"name", "云驰速运"}, {"expressno", "YC1409823309802"}})}});
}

class OrderRowsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Keeps the userInfo of each post in order of arrival, so tests can address a post by its
        // index.
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            kTiaozhuantongzhi, [this](const fnd::Notification& n) { posted.push_back(n.userInfo); });
    }
    void TearDown() override {
        // The callback writes to a member of this fixture, so it is dropped before the rest is
        // torn down.
        token.reset();
        AppTest::TearDown();
    }
    // Shows a row in a window so that taps reach it.
    template <class Cell>
    void show(const std::shared_ptr<Cell>& cell, double height, double y = 0) {
        // The y offset lets several rows stand in the window at once without covering each other,
        // which would send a tap to the wrong one. The layout runs at once so that buttons have
        // their frames before a tap.
        cell->setFrame({0, y, 375, height});
        window()->addSubview(cell);
        cell->layoutIfNeeded();
    }

    fnd::ObserverToken token;
    std::vector<fnd::Value> posted;
};

TEST_F(OrderRowsTest, RowHeightsAndTagWrapping) {
    EXPECT_EQ(StoreHeaderCell::setupStoreHeaderCellHeight(), 68);
    EXPECT_EQ(LogisticsViewCell::setupLogisticsViewCellHeight(), 58);
    EXPECT_EQ(OrderClassCell::setupOrderClassCellHeight(), 48);
    // A goods line without a record takes no height at all, while an empty record takes the full
    // 93, the same as a line whose tags fit on one row.
    EXPECT_EQ(OrderDetailCell::setupOrderDetailCellHeight(OrderLine(), 375), 0);
    EXPECT_EQ(OrderDetailCell::setupOrderDetailCellHeight(OrderLine(fnd::Value::dictionary()), 375), 93);

    // Tags wrap once they would pass W − 115 = 260: measure a tag and build lines around the limit.
    const ui::Font font = ui::Font::systemFont(12);
    // Follows the tag's own make-up: the name with its colon, a gap of 1 pt, then the value, each
    // measured by itself. The expected positions below are exact, so this has to match the cell's
    // own sum.
    auto width = [&](const std::string& name, const std::string& value) {
        return ui::TextMeasurer::boundingSize(name + ":", font, {0, 0}).width + 1 +
               ui::TextMeasurer::boundingSize(value, font, {0, 0}).width;
    };
    const double one = width("颜色", "曜石黑");
    // n tags need n * one + (n - 1) * 20 pt, which is within 260 as long as n is at most 280 /
    // (one + 20). With a tag of 70 pt that is 3: three take 250, a fourth would end at 340.
    const int perLine = static_cast<int>((260 + 20) / (one + 20));  // tags of that width on one line
    // The check of boxes[1] below expects the second tag beside the first, which needs room for
    // two on a line.
    ASSERT_GE(perLine, 2);
    struct Case {
        int tags;
        double height;
    };
    // Both sides of the limit: a full line still has the height of a single tag, one tag more adds
    // 20, and 2 * perLine + 1 tags need a third line, 93 + 40 = 133.
    for (const Case c : {Case{1, 93}, Case{perLine, 93}, Case{perLine + 1, 113}, Case{2 * perLine + 1, 133}}) {
        SCOPED_TRACE(c.tags);
        std::vector<std::pair<std::string, std::string>> pairs(static_cast<size_t>(c.tags), {"颜色", "曜石黑"});
        const fnd::Value goods = fnd::Value::dict({{"id", 3001}, {"title", "耳机"}, {"pnum", 2}, {"standards", standards(pairs)}});
        EXPECT_EQ(OrderDetailCell::setupOrderDetailCellHeight(OrderLine(goods), 375), c.height);
        auto cell = OrderDetailCell::create();
        cell->setupOrderDetailCellWithDict(OrderLine(goods));
        // The height of the tag area alone: 12 for one line of tags and 20 more for each further
        // line, so a row of 113 has 32.
        EXPECT_EQ(cell->productViewHeight(), c.height - 93 + 12);
        const auto& boxes = findById(cell, "goods.specs")->subviews();
        ASSERT_EQ(boxes.size(), static_cast<size_t>(c.tags));
        EXPECT_EQ(boxes[0]->frame().x(), 0);
        if (c.tags > 1) {
            EXPECT_DOUBLE_EQ(boxes[1]->frame().x(), one + 20);
        }
        if (c.tags > perLine) {
            // The first tag past the limit starts the second line at the left edge, 20 pt down.
            EXPECT_EQ(boxes[static_cast<size_t>(perLine)]->frame().x(), 0);
            EXPECT_EQ(boxes[static_cast<size_t>(perLine)]->frame().y(), 20);
        }
        EXPECT_TRUE(isShown(cell, "×2"));
        EXPECT_TRUE(isShown(boxes[0], "颜色:"));
        EXPECT_TRUE(isShown(boxes[0], "曜石黑"));
    }
}

TEST_F(OrderRowsTest, ActionRowFollowsTheStatus) {
    // What the row and the header should show for one pair of status and review flag. An empty
    // amount or header means that no such text is shown, and afterRight is the distance from the
    // after-sales button to the row's right edge.
    struct Case {
        int64_t status, appraise;
        const char* amount;
        const char* title;  // nullptr: main button hidden
        double width;
        bool after;
        double afterWidth, afterRight;
        const char* header;
    };
    // Only a completed order offers after-sales. Before the review that button is 70 wide and
    // stands 95 from the edge, leaving room for "去评价"; once reviewed it is 90 wide and moves out
    // to 15. The status 999 stands for one the app does not know: no amount, no button and no
    // header text.
    const Case cases[] = {
        {0, 0, "应付款：123.45元", "去支付", 90, false, 0, 0, "待付款"},
        {100, 0, "实付款：123.45元", "待发货", 90, false, 0, 0, "待发货"},
        {200, 0, "实付款：123.45元", "确认收货", 90, false, 0, 0, "待收货"},
        {300, 0, "实付款：123.45元", "去评价", 70, true, 70, 95, "已完成"},
        {300, 1, "实付款：123.45元", nullptr, 0, true, 90, 15, "已完成"},
        {999, 0, "", nullptr, 0, false, 0, 0, ""},
    };
    // One reused row and header, filled in turn: nothing of an earlier order stays.
    auto row = OrderClassCell::create();
    auto header = StoreHeaderCell::create();
    // Returns those of the candidates that are found. Comparing the whole result with the one
    // expected text also proves that the others are absent, which matters because the views are
    // reused from case to case.
    const auto shownOf = [](const std::shared_ptr<ui::View>& root, std::initializer_list<const char*> candidates) {
        std::vector<std::string> shown;
        for (const char* text : candidates)
            if (findViewByText(root, text)) shown.push_back(text);
        return shown;
    };
    // Turns the empty text into an empty list, so that "nothing shown" can be compared in the same
    // way as a single text.
    const auto listed = [](const char* text) { return *text ? std::vector<std::string>{text} : std::vector<std::string>{}; };
    for (const auto& c : cases) {
        // Makes the two completed cases distinct in a failure message: 3000 and 3001.
        SCOPED_TRACE(c.status * 10 + c.appraise);
        row->setupOrderClassCellWithDict(Order(order(c.status, c.appraise)), OrderStatus(c.status));
        header->setupStoreHeaderCellWithDict(Store(fnd::Value::dict({{"id", 11}, {"name", "店"}})), OrderStatus(c.status));
        EXPECT_EQ(shownOf(row, {"应付款：123.45元", "实付款：123.45元"}), listed(c.amount));
        EXPECT_EQ(shownOf(header, {"待付款", "待发货", "待收货", "已完成"}), listed(c.header));
        EXPECT_EQ(shownOf(row, {"去支付", "待发货", "确认收货", "去评价"}), listed(c.title ? c.title : ""));
        if (c.title) {
            auto button = buttonTitled(row, c.title);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->frame().width(), c.width);
            auto bg = button->backgroundImageForState(ui::Normal);
            ASSERT_TRUE(bg);
            const auto pixel = bg->pixel(0, 0);
            // The red part of one corner pixel tells the two backgrounds apart: 218 for the button
            // that cannot be used yet, 237 for the others.
            EXPECT_EQ(pixel.r, c.status == 100 ? 218 : 237);
        }
        auto after = buttonTitled(row, "申请售后");
        EXPECT_EQ(after != nullptr, c.after);
        if (c.after && after) {
            EXPECT_EQ(after->frame().width(), c.afterWidth);
            // Measured from the right edge of the content view, so the expectation holds for
            // whatever width the row has.
            EXPECT_EQ(row->contentView()->bounds().width() - after->frame().maxX(), c.afterRight);
        }
    }
}

// The state and the lines of an order as the server may send them: the header reads the state the
// order's view gives, and a list that is not one has no lines.
TEST_F(OrderRowsTest, AnOrdersStateAndLinesReadTheSameHoweverTheyArrive) {
    struct Case {
        fnd::Value status, products;
        const char* header;
        size_t lines;
    };
    // In turn: a plain number with a real list; a status sent as text, read as 300; no status,
    // read as not paid, with a list sent as the text "[]"; and the number 150, which is no known
    // state and leaves the header blank, with a dictionary in place of the list.
    const Case cases[] = {
        {fnd::Value(200), fnd::Value::fromJSON(R"([{"id":1},{"id":2}])"), "待收货", 2},
        {fnd::Value("300"), fnd::Value::fromJSON(R"([{"id":1}])"), "已完成", 1},
        {fnd::Value(), fnd::Value("[]"), "待付款", 0},
        {fnd::Value(150), fnd::Value::dictionary(), "", 0},
    };
    auto header = StoreHeaderCell::create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Starts from a complete order and replaces the two fields under test, so the other fields
        // cannot be the reason for a difference.
        fnd::Value record = order(0);
        record.set("ostatus", c.status);
        record.set("products", c.products);
        const Order typed(record);
        header->setupStoreHeaderCellWithDict(typed.store(), typed.status());
        if (*c.header) {
            EXPECT_TRUE(isShown(header, c.header));
        } else {
            for (const char* state : {"待付款", "待发货", "待收货", "已完成"}) EXPECT_TRUE(isNotShown(header, state));
        }
        EXPECT_EQ(typed.products().size(), c.lines);
    }
    // A line's after-sales state written through its view is the order's own.
    fnd::Value record = order(300);
    // The views are temporaries and gone after this statement. The value 20 is then read from the
    // plain record, so the views must share its storage; a view that worked on a copy would lose
    // the change.
    Order(record).products().at(0).setExchangeStatus(ExchangeStatus::SendingBack);
    EXPECT_EQ(longlongForKey(safeObjectAtIndex(arrayForKey(record, "products"), 0), "exchangestatus"), 20);
}

TEST_F(OrderRowsTest, TapsPostTheirActionOnALaterTurn) {
    auto row = OrderClassCell::create();
    show(row, 48);
    std::vector<std::string> confirmed;
    // Receives the order id as text and is called straight from the row, beside the notifications
    // collected in posted.
    row->setSignBtnClickBlock([&](const std::string& id) { confirmed.push_back(id); });

    // Not yet shipped: the grey button does nothing.
    row->setupOrderClassCellWithDict(Order(order(100)), OrderStatus::Paid);
    // The tap does reach a button here, since the title is found; what is checked is that neither
    // this turn nor a later one posts anything.
    ASSERT_TRUE(tapText(row, "待发货"));
    runUntilIdle();
    EXPECT_TRUE(posted.empty());

    row->setupOrderClassCellWithDict(Order(order(0)), OrderStatus::NotPaid);
    ASSERT_TRUE(tapText(row, "去支付"));
    // Has to be checked before the loop runs. A post made within the tap itself would already be
    // in the list.
    EXPECT_TRUE(posted.empty()) << "delivered on a later turn";
    runUntilIdle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(stringValueForKey(posted[0], "name"), "quzhifu");
    // The payment post carries the fee, id, number and description as they stand in the record,
    // with the fee still in hundredths and the id still a number.
    const fnd::Value message = safeObjectForKey(posted[0], "message");
    EXPECT_EQ(message.get("totalfee"), fnd::Value(12345));
    EXPECT_EQ(message.get("orderid"), fnd::Value(9804));
    EXPECT_EQ(message.get("orderno"), fnd::Value("ZV9804"));
    EXPECT_EQ(message.get("pdes"), fnd::Value("冲锋衣等3件商品"));

    row->setupOrderClassCellWithDict(Order(order(200)), OrderStatus::Shipped);
    ASSERT_TRUE(tapText(row, "确认收货"));
    runUntilIdle();
    // The record holds the number 9804 and the callback gets it as text. The list of posts stays
    // at one, so confirming receipt does not go through the notification.
    EXPECT_EQ(confirmed, std::vector<std::string>{"9804"});
    EXPECT_EQ(posted.size(), 1u) << "receipt goes through the list's question";

    row->setupOrderClassCellWithDict(Order(order(300)), OrderStatus::Completed);
    ASSERT_TRUE(tapText(row, "去评价"));
    ASSERT_TRUE(tapText(row, "申请售后"));
    runUntilIdle();
    // One post from before and one for each of the two taps, in the order of the taps. The review
    // post hands over the order's goods lines whole, together with the order id as text.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(stringValueForKey(posted[1], "name"), "ProductEvationController");
    EXPECT_EQ(stringValueForKey(posted[1], "orderId"), "9804");
    EXPECT_EQ(safeObjectForKey(posted[1], "array"), fnd::Value::fromJSON(R"([{"id":3005}])"));
    EXPECT_EQ(stringValueForKey(posted[2], "name"), "qushouhou");
    EXPECT_EQ(longlongForKey(safeObjectForKey(posted[2], "message"), "orderid"), 9804);

    auto header = StoreHeaderCell::create();
    show(header, 68, 100);
    // This id is 2^53 + 1, which a double cannot hold. If it passed through one on its way to the
    // post, the text would end in 992 instead of 993.
    header->setupStoreHeaderCellWithDict(Store(fnd::Value::dict({{"id", 9007199254740993}, {"name", "声学实验室旗舰店"}})), OrderStatus::NotPaid);
    auto goods = OrderDetailCell::create();
    show(goods, 93, 200);
    goods->setupOrderDetailCellWithDict(OrderLine(fnd::Value::dict({{"id", 3001}, {"title", "耳机"}})));
    auto logistics = LogisticsViewCell::create();
    show(logistics, 58, 320);
    logistics->setupLogisticsViewCellWithDict(Order(order(200)));
    // Header and goods row react to a tap on their content as a whole, the logistics row through
    // its button.
    ASSERT_TRUE(tap(header->contentView()));
    ASSERT_TRUE(tap(goods->contentView()));
    ASSERT_TRUE(tapText(logistics, "查看物流"));
    runUntilIdle();
    ASSERT_EQ(posted.size(), 6u);
    // Whole dictionaries are compared, so an extra key would fail as well. Both ids are expected
    // as text.
    EXPECT_EQ(posted[3], fnd::Value::dict({{"name", "ShopHomeController"}, {"storeId", "9007199254740993"}}));
    EXPECT_EQ(posted[4], fnd::Value::dict({{"name", "ProductDetailController"}, {"productId", "3001"}}));
    EXPECT_EQ(posted[5], fnd::Value::dict({{"name", "chakanwuliu"}, {"logisMessage", "https://example.com/t/1"}}));
    EXPECT_TRUE(isShown(logistics, "云驰速运"));
    EXPECT_TRUE(isShown(logistics, "YC1409823309802"));
    // The row's callback refers to the local list of confirmed ids, so the row must not stay in
    // the window after this test ends.
    for (auto& v : std::vector<std::shared_ptr<ui::View>>{row, header, goods, logistics}) v->removeFromSuperview();
}

TEST_F(OrderRowsTest, DetailPageShowsItsRecordInThreeSections) {
    auto page = std::make_shared<DingdanXiangqingController>();
    // The record is set before the page is shown. The fee of 1234 appears as 12.34元 on the page,
    // while refundFee() gives back the unrounded 1234.
    page->setDict(OrderedItem(fnd::Value::dict({{"title", "头戴式主动降噪蓝牙耳机"},
                                                {"color", fnd::Value::dict({{"c", "曜石黑"}})},
                                                {"standard", fnd::Value::dict({{"c", "标准版"}})},
                                                {"num", 2},
                                                {"totalfee", 1234},
                                                {"user", fnd::Value::dict({{"nick", "声学实验室旗舰店"}})},
                                                {"id", 3001},
                                                {"orderid", 9901},
                                                {"orderno", "ZV2026121309901"}})));
    auto nav = showInNavigation(page, true);
    auto table = shownTable(page->view());
    ASSERT_EQ(table->numberOfSections(), 3);
    // Shipping, goods and order number, in the order of the sections, with one row each.
    const double heights[] = {240, 245, 120};
    for (int64_t s = 0; s < 3; ++s) {
        EXPECT_EQ(table->numberOfRows(s), 1);
        EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(0, s)).height(), heights[s]);
    }
    auto goods = std::dynamic_pointer_cast<TuikuanViewCell>(table->cellForRow(ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(goods);
    for (const char* text : {"实付款：12.34元", "颜色：曜石黑", "规格：标准版", "X2", "声学实验室旗舰店"}) EXPECT_TRUE(isShown(goods, text));
    EXPECT_EQ(goods->refundFee(), 1234);
    // Goods with one option only: no empty second line.
    goods->setTuikuanViewCellWithDict(OrderedItem(fnd::Value::dict({{"color", fnd::Value::dict({{"c", "黑色"}})}, {"num", 1}})));
    EXPECT_TRUE(isShown(goods, "颜色：黑色"));
    EXPECT_TRUE(findById(goods, "goods.spec")->isHidden());
    auto number = std::dynamic_pointer_cast<DanhaoCell>(table->cellForRow(ui::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(number);
    // The letters "ZV" at the front of the order number are left out of the display.
    EXPECT_TRUE(isShown(number, "订单编号：2026121309901"));
    EXPECT_EQ(findById<ui::Label>(number, "order.payTime")->text(), "") << "the record carries no payment time";

    auto shipping = std::dynamic_pointer_cast<LogisticsCell>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(shipping);
    // A tap on the tracking box pushes the logistics page, which makes it the third controller on
    // the stack.
    ASSERT_TRUE(tap(findById(shipping, "tracking.box")));
    finishAnimations();
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_NE(findViewByText(nav->topViewController()->view(), "我是物流信息"), nullptr);
    // Clears the stack and the window by hand, since this fixture's TearDown does not do it.
    nav->setViewControllers({std::make_shared<ui::ViewController>()});
    window()->setRootViewController(nullptr);
}

TEST_F(OrderRowsTest, TheDelegateFormOfTheShippingSectionTellsItsDelegate) {
    // Counts the calls and ignores their arguments.
    struct Listener : WuliuViewCellDelegate {
        int taps = 0;
        void wuliuViewCell(WuliuViewCell&, ui::View&) override { ++taps; }
    };
    // The test keeps its own reference for as long as the cell may call the listener, and reads
    // the count from it afterwards.
    auto listener = std::make_shared<Listener>();
    auto cell = WuliuViewCell::create();
    cell->setLogisticsCellWithDict(OrderedItem(fnd::Value::dict({{"ostatus", 200}})));
    EXPECT_TRUE(isShown(cell->contentView(), "卖家已发货"));
    EXPECT_EQ(WuliuViewCell::setWuliuViewCellHeight(), 240);
    int callbacks = 0;
    // Block and delegate are both set on purpose. The tap reaches the delegate once and the block
    // not at all, so in this form the delegate takes the place of the block.
    cell->setWuLiuView([&](LogisticsCell&) { ++callbacks; });
    cell->setDelegate(listener);
    show(cell, 240);
    ASSERT_TRUE(tap(findById(cell->contentView(), "tracking.box")));
    EXPECT_EQ(listener->taps, 1);
    EXPECT_EQ(callbacks, 0);
    cell->removeFromSuperview();
}

}  // namespace
}  // namespace zarv::test
