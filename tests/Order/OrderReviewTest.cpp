// The order review against the demo server: ratings and texts kept per goods line (also through
// reused rows), the review text sent to "pa/add.json", the checks before it, and the way out.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "Order/BtnView.h"
#include "Order/MyOrderFatherController.h"
#include "Order/ProductEvationCell.h"
#include "Order/ProductEvationController.h"
#include "UIDriver.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

json line(int64_t id, int standards = 2) {
    json list = json::array();
    for (int i = 0; i < standards; ++i) list.push_back({{"name", i == 0 ? "颜色" : "尺码"}, {"info", {{"name", i == 0 ? "曜石黑" : "L"}}}});
    return {{"id", id}, {"skuId", id * 10 + 1}, {"title", "商品" + std::to_string(id)}, {"pnum", 1}, {"standards", list}};
}

// Ids count up from 3001, so lines(2) holds 3001 and 3002. The array is written out as text and
// parsed again, because the controllers take an fnd::Value and not a json.
fnd::Value lines(int count) {
    json all = json::array();
    for (int i = 0; i < count; ++i) all.push_back(line(3001 + i));
    return fnd::Value::fromJSON(all.dump());
}

class OrderReviewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Orders of the tests' own making, which the server does not hold.
        for (const char* path : {"pa/add.json", "order/appraise.json"}) answerAsCanned(path);
        storeUser(7);
        // The first test expects this count to be exactly 1 after a submission that succeeded, so
        // the observer has to be in place before a page is opened.
        reloads = fnd::NotificationCenter::defaultCenter().addObserver(kShuaxinjiemian, [this](const fnd::Notification&) { ++reloadCount; });
    }
    void TearDown() override {
        // The order matters: the page is taken off the stack first, then the fixture's own
        // references go, then the window lets go of the root. The five seconds that follow outlast
        // the two-second delay before the page leaves, so no timer of this test runs into the next
        // one.
        if (nav) nav->setViewControllers({std::make_shared<ui::ViewController>()});
        nav.reset();
        page.reset();
        window()->setRootViewController(nullptr);
        advance(5s);
        runUntilIdle();
        AppTest::TearDown();
    }

    // The goods lines and the order id are set before the page is shown.
    void open(const fnd::Value& products, int64_t orderId = 9806) {
        page = std::make_shared<ProductEvationController>();
        page->setProductArray(RecordList<OrderLine>(products));
        page->setOrderId(orderId);
        nav = showInNavigation(page, true);
        runUntilIdle();
    }
    // The row of a goods line, scrolled into view.
    std::shared_ptr<ProductEvationCell> row(int64_t r) {
        auto& table = *shownTable(page->view());
        // The offset puts the row's top 65 pt below the table's upper edge. Row 0 gives exactly
        // -65, and the max keeps the offset from going above that.
        scrollTo(table, {0, std::max(-65.0, r * ProductEvationController::kRowHeight - 65)});
        endDeceleration(table);
        table.layoutIfNeeded();
        // The cell is looked up after the layout, since scrolling may have handed the row to a
        // reused cell. The cast yields null when no such cell is there, which review() asserts on.
        return std::dynamic_pointer_cast<ProductEvationCell>(table.cellForRow(ui::IndexPath::forRow(r, 0)));
    }
    // A person's review of one line: the pills tapped in turn, then the text typed.
    void review(int64_t r, std::initializer_list<int> pills, const std::string& text) {
        // The row is fetched anew for each review, as a cell kept from before may by now show
        // another line. A failed ASSERT leaves this helper but not the test that called it.
        auto cell = row(r);
        ASSERT_TRUE(cell) << r;
        // Pills are numbered from 1 and the buttons from 0, so pill 3 is buttons()[2]. at() throws
        // on a number outside the row of pills.
        for (int pill : pills) ASSERT_TRUE(tap(cell->starView()->buttons().at(static_cast<size_t>(pill - 1))));
        if (!text.empty()) {
            ASSERT_TRUE(cell->evationInputView()->becomeFirstResponder());
            ASSERT_TRUE(typeText(text));
        }
        // Ends the editing even when no text was typed, so the next row is scrolled to without a
        // focused input.
        page->view()->endEditing(true);
        finishAnimations();
    }
    std::string sentPropertis() {
        auto r = server.lastRequest("pa/add.json");
        return r ? r->param("propertis") : "<none>";
    }
    // Collects the text of overlays that are showing at this moment; one that is still in the view
    // tree but hidden is passed over.
    std::vector<std::string> overlays() {
        std::vector<std::string> texts;
        for (auto& hud : findAll<ui::ProgressHUD>(page->view()))
            if (hud->isShowing()) texts.push_back(hud->labelText());
        return texts;
    }

    std::shared_ptr<ui::NavigationController> nav;
    // Shared with the navigation stack, so a test can still compare the top controller with this
    // page after it was popped.
    std::shared_ptr<ProductEvationController> page;
    fnd::ObserverToken reloads;
    int reloadCount = 0;
};

TEST_F(OrderReviewTest, TwoRatedLinesAreSentInOneCallAndThePageGoes) {
    open(lines(2));
    EXPECT_TRUE(isShown(page->view(), "评价"));
    // The last tap decides: 3, then 1, then 5 is sent as star:5.
    review(0, {3, 1, 5}, "很好");
    review(1, {3}, "一般");
    // The second line's pills: the third and no further lit.
    auto second = row(1);
    std::vector<bool> lit;
    for (const auto& b : second->starView()->buttons()) lit.push_back(b->isSelected());
    EXPECT_THAT(lit, ::testing::ElementsAre(true, true, true, false, false));

    // Keeps the answer back, so that the state between tap and answer can be looked at for as long
    // as needed.
    server.hold("pa/add.json");
    ASSERT_TRUE(tapText(page->view(), "提交评价"));
    runUntil([&] { return server.heldCount("pa/add.json") == 1; });
    // A second tap while the request is out sends nothing more.
    EXPECT_FALSE(buttonTitled(page->view(), "提交评价")->isEnabled());
    // Calls the button's action directly, past the disabled button. The count staying at 1 shows
    // that the action itself refuses to send twice.
    page->getEvationBtn();
    EXPECT_EQ(sentCount("pa/add.json"), 1u);
    server.release("pa/add.json");
    runUntil([&] { return sent().requests().back().answered; });
    runUntilIdle();

    const auto asked = server.lastRequest("pa/add.json");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->method, "POST");
    EXPECT_EQ(asked->param("orderid"), "9806");
    // The keys carry no quotes, so this is not valid JSON and is compared as plain text. Entries
    // follow the order of the rows and are joined by a bare comma.
    EXPECT_EQ(asked->param("propertis"),
              "{star:5,c:\"很好\",productid:3001,skuId:30011},{star:3,c:\"一般\",productid:3002,skuId:30021}");
    EXPECT_THAT(overlays(), ::testing::Contains(std::string(ProductEvationController::kDone)));
    EXPECT_EQ(reloadCount, 1);
    // The page is still on top 1.9 s after the answer and gone at 2.1 s, which brackets the delay
    // during which the done message can be read.
    advance(1900ms);
    EXPECT_EQ(nav->topViewController(), page);
    advance(200ms);
    finishAnimations();
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(OrderReviewTest, APillTappedAfterAHigherOneLowersTheRating) {
    open(lines(1));
    review(0, {3, 1}, "");
    auto cell = row(0);
    EXPECT_EQ(cell->starView()->btnTag(), 1);
    EXPECT_TRUE(cell->starView()->buttons()[0]->isSelected());
    EXPECT_FALSE(cell->starView()->buttons()[1]->isSelected());
}

// Storing a rating lights no pill; showing one lights the pills up to it.
TEST_F(OrderReviewTest, AStoredRatingLightsNoPill) {
    auto stars = BtnView::create({0, 0, 250, 30});
    // Counts the lit pills without looking at which ones they are.
    auto lit = [&] {
        int n = 0;
        for (const auto& pill : stars->buttons()) n += pill->isSelected() ? 1 : 0;
        return n;
    };
    stars->setBtnTag(4);
    EXPECT_EQ(stars->btnTag(), 4);
    EXPECT_EQ(lit(), 0);
    stars->showRating(4);
    EXPECT_EQ(lit(), 4);
    // Stored rating and lit pills now differ: 2 is stored while the four pills of showRating(4)
    // stay lit.
    stars->setBtnTag(2);
    EXPECT_EQ(stars->btnTag(), 2);
    EXPECT_EQ(lit(), 4);
}

TEST_F(OrderReviewTest, TextsAreEscapedInsideTheirQuotes) {
    open(lines(1));
    // One text with each character that has a short escape here: quote, backslash, line break and
    // tab.
    review(0, {4}, "说\"好\"\\赞\n第二行\t");
    ASSERT_TRUE(tapText(page->view(), "提交评价"));
    runUntil([&] { return server.requestCount("pa/add.json") == 1; });
    EXPECT_EQ(sentPropertis(), "{star:4,c:\"说\\\"好\\\"\\\\赞\\n第二行\\t\",productid:3001,skuId:30011}");
    EXPECT_EQ(ProductEvationController::propertisText({{1, 2, 5, std::string("a\x01z", 3)}}), "{star:5,c:\"a\\u0001z\",productid:1,skuId:2}");
}

TEST_F(OrderReviewTest, TwelveLinesThroughReusedRowsKeepTheirOwnEntries) {
    open(lines(12));
    // Ratings cycle through 1 to 5 and each text carries its row number, so row 7 gets 3 and
    // "评价7". An entry that slipped into another row would show up in the text sent.
    for (int r = 0; r < 12; ++r) review(r, {r % 5 + 1}, "评价" + std::to_string(r));
    // Back at the top, reused rows show their own line again.
    auto first = row(0);
    EXPECT_TRUE(isShown(first, "评价0"));
    EXPECT_EQ(first->starView()->btnTag(), 1);
    EXPECT_EQ(first->productId(), 3001);
    auto eleventh = row(10);
    EXPECT_TRUE(isShown(eleventh, "评价10"));

    ASSERT_TRUE(tapText(page->view(), "提交评价"));
    runUntil([&] { return server.requestCount("pa/add.json") == 1; });
    // Built by the same rule as the entries: row 11 gives star 2, productid 3012 and skuId 30121.
    std::string expected;
    for (int r = 0; r < 12; ++r) {
        if (r) expected += ",";
        expected += "{star:" + std::to_string(r % 5 + 1) + ",c:\"评价" + std::to_string(r) + "\",productid:" + std::to_string(3001 + r) +
                    ",skuId:" + std::to_string((3001 + r) * 10 + 1) + "}";
    }
    EXPECT_EQ(sentPropertis(), expected);
}

TEST_F(OrderReviewTest, AnIncompleteLineStopsTheSubmission) {
    // What is entered on the first and second goods line. Empty pills or an empty text leave that
    // part of the line untouched.
    struct Case {
        const char* name;
        std::vector<int> pills0;
        const char* text0;
        std::vector<int> pills1;
        const char* text1;
    };
    // In the last two cases exactly one entry is missing, once on the first line and once on the
    // second, so a check that looked at a single line or a single field would let one of them
    // pass.
    const Case cases[] = {
        {"nothing entered", {}, "", {}, ""},
        {"first line without text", {5}, "", {4}, "好"},
        {"second line without rating", {5}, "好", {}, "好"},
    };
    for (const auto& c : cases) {
        open(lines(2));
        for (int p : c.pills0) review(0, {p}, "");
        if (*c.text0) review(0, {}, c.text0);
        for (int p : c.pills1) review(1, {p}, "");
        if (*c.text1) review(1, {}, c.text1);
        ASSERT_TRUE(tapText(page->view(), "提交评价"));
        runUntilIdle();
        EXPECT_THAT(overlays(), ::testing::Contains(std::string(ProductEvationController::kIncomplete))) << c.name;
        // The button stays usable, so the user can complete the entries and submit again.
        EXPECT_TRUE(buttonTitled(page->view(), "提交评价")->isEnabled()) << c.name;
        // The wait comes before the count, so a request sent with a delay would be noticed too.
        advance(3s);
        EXPECT_EQ(sentCount("pa/add.json"), 0u) << c.name;
        // Takes the page away before the next case opens a fresh one with no entries.
        nav->setViewControllers({std::make_shared<ui::ViewController>()});
        finishAnimations();
    }
}

TEST_F(OrderReviewTest, AnOrderWithoutGoodsLinesSendsAnEmptyText) {
    // With no lines there is none that could be incomplete, so the request goes out with the order
    // id alone.
    open(fnd::Value::array());
    ASSERT_TRUE(tapText(page->view(), "提交评价"));
    runUntil([&] { return server.requestCount("pa/add.json") == 1; });
    EXPECT_EQ(server.lastRequest("pa/add.json")->param("orderid"), "9806");
    EXPECT_EQ(sentPropertis(), "");
}

TEST_F(OrderReviewTest, BackAsksAndTheSwipeIsOffWhileThePageShows) {
    open(lines(1));
    // The recognizer belongs to the navigation controller and not to the page, so the page has to
    // switch it on again when it leaves; the last line of the test checks that.
    auto swipe = nav->interactivePopGestureRecognizer();
    EXPECT_FALSE(swipe->isEnabled());
    EXPECT_FALSE(edgePan(window()));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);

    // Back opens a question instead of popping. "继续" closes it and keeps the page, "离开" pops it.
    ASSERT_TRUE(tap(findById(page->view(), "nav.back")));
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "");
    EXPECT_EQ(alerts[0]->message(), ProductEvationController::kLeaveQuestion);
    ASSERT_TRUE(pressAlertButton("继续"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);

    ASSERT_TRUE(tap(findById(page->view(), "nav.back")));
    ASSERT_TRUE(pressAlertButton("离开"));
    finishAnimations();
    EXPECT_NE(nav->topViewController(), page);
    EXPECT_TRUE(swipe->isEnabled());
}

TEST_F(OrderReviewTest, TheRowLaysOutItsTagsAndHeight) {
    ui::Screen::main().setSize({320, 568});
    fnd::Value goods = fnd::Value::fromJSON(line(1, 0).dump());
    fnd::Value standards = fnd::Value::array();
    // Values of different lengths, so that the tags have to wrap within 320 - 30 = 290 pt.
    for (const char* value : {"曜石黑曜石黑曜石黑", "超大号加长款", "标准版本", "双层"})
        standards.append(fnd::Value::dict({{"name", "规格"}, {"info", fnd::Value::dict({{"name", value}})}}));
    goods.set("standards", standards);
    auto cell = ProductEvationCell::create();
    cell->setupProductEvationCellWithDict(OrderLine(goods));
    const auto tags = findById(cell->contentView(), "goods.specs")->subviews();
    ASSERT_EQ(tags.size(), 4u);
    // Each tag starts 20 pt (cut to a whole point) after the one before, or a new line 20 pt down.
    double lastY = 0;
    for (size_t i = 0; i < tags.size(); ++i) {
        const ui::Rect f = tags[i]->frame();
        EXPECT_EQ(f.height(), 12);
        EXPECT_LE(f.maxX(), 320 - 30) << i;
        if (i > 0 && f.y() == tags[i - 1]->frame().y()) {
            // A previous tag ending at 63.4, for example, puts the next one at 83 and not at 83.4.
            EXPECT_EQ(f.x(), std::trunc(tags[i - 1]->frame().maxX() + 20)) << i;
        } else if (i > 0) {
            EXPECT_EQ(f.x(), 0) << i;
        }
        lastY = f.y();
    }
    EXPECT_GT(lastY, 0);  // the four did not fit on one line
    // The height reaches to the bottom of the last tag: a last line at 20 gives 20 + 12 = 32.
    EXPECT_EQ(cell->productViewHeight(), lastY + 12);
    EXPECT_EQ(ProductEvationCell::setupProductEvationCellHeight(), 328);
    ui::Screen::main().setSize({375, 667});
}

}  // namespace
}  // namespace zarv::test
