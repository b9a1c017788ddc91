/*
 * Drives a goods row on its own and then the paged goods list that shows such rows. The row tests
 * hand dictionaries straight to a cell and read the labels back. The page tests run against the
 * fixture's server: a reply may be queued, the page is pushed in one of two modes, and the request
 * it sent is compared with the rows it shows. Replies have to be queued before the action that
 * triggers the request, and the login state is set before a page is created.
 */
#include <gtest/gtest.h>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Widgets/LiebiaoCell.h"
#include "Item/ShangPinController.h"
#include "Item/TeJieViewController.h"
#include "ItemTestSupport.h"
#include "ui/Image.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;

// For goods of type 1 the price is a count of hundredths, sent as a number or as a string of
// digits: 9900 reads "99元" with no decimals, while 9990 keeps both and reads "99.90元". 1677721601
// has to come out as 16777216.01, a value a 32-bit float cannot hold, so the formatting must not
// go through one.
TEST(LiebiaoCellTest, PricesAreExactAndTheListPriceShowsOnlyWhenSent) {
    struct Case {
        fnd::Value goods;
        const char* price;
        const char* listPrice;  // nullptr: hidden
    };
    const std::vector<Case> cases = {
        {fnd::Value::dict({{"type", 1}, {"price", 9900}}), "99元", nullptr},
        {fnd::Value::dict({{"type", 1}, {"price", 9990}, {"yprice", 12000}}), "99.90元", "120元"},
        {fnd::Value::dict({{"type", 1}, {"price", 1677721601}}), "16777216.01元", nullptr},
        {fnd::Value::dict({{"type", 1}, {"price", "459905"}, {"yprice", "529901"}}), "4599.05元", "5299.01元"},
        // Other goods carry display texts.
        {fnd::Value::dict({{"type", 0}, {"price", "88元起"}, {"yprice", "128元"}}), "88元起", "128元"},
        {fnd::Value::dict({{"type", 1}, {"price", 0}, {"yprice", ""}}), "0元", nullptr},
    };
    // One cell serves all the cases, as a reused row would. The second case shows a list price and
    // the third sends none, so a fill that left the label's hidden state alone would fail there.
    auto cell = LiebiaoCell::create();
    for (const auto& c : cases) {
        cell->setUpLiebiaoCellWithDict(Goods(c.goods));
        EXPECT_EQ(findById<ui::Label>(cell, "goods.price")->attributedText().string(), c.price) << c.price;
        EXPECT_EQ(findById<ui::Label>(cell, "goods.listPrice")->isHidden(), c.listPrice == nullptr) << c.price;
        if (c.listPrice) {
            EXPECT_EQ(findById<ui::Label>(cell, "goods.listPrice")->attributedText().string(), c.listPrice) << c.price;
        }
    }
}

// The count passed as second argument decides whether the button appears; the block alone does
// not. The same cell is filled first with 7 and then without a count, which also proves that a
// button already showing is taken away again.
TEST(LiebiaoCellTest, FillsTheRowAndShowsTheMoreButtonOnlyWithACount) {
    auto cell = LiebiaoCell::create();
    int taps = 0;
    // The block captures the counter and the cell by reference, so both must outlive the taps made
    // below.
    cell->setActionMoreBtn([&](LiebiaoCell& row) {
        EXPECT_EQ(&row, cell.get());
        ++taps;
    });
    const auto goods = fnd::Value::dict({{"type", 1}, {"price", 459900}, {"title", "复古旁轴相机"}, {"channel", "Zarv自营"},
                                         {"identify", "已有120人中Zarv"}, {"c", "包邮"}});
    cell->setUpLiebiaoCellWithDict(Goods(goods), 7);
    EXPECT_TRUE(isShown(cell, "复古旁轴相机"));
    EXPECT_TRUE(isShown(cell, "Zarv自营"));
    EXPECT_TRUE(isShown(cell, "已有120人中Zarv"));
    EXPECT_TRUE(isShown(cell, "包邮"));
    // No picture: the placeholder.
    const auto picture = findById<ui::ImageView>(cell, "goods.picture");
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->image()->name(), "默认图500.png");
    ASSERT_TRUE(isShown(cell, "查看更多"));
    ASSERT_TRUE(tapText(cell, "查看更多"));
    EXPECT_EQ(taps, 1);
    // The one-argument form leaves the button out even with a block set.
    cell->setUpLiebiaoCellWithDict(Goods(goods));
    EXPECT_TRUE(isNotShown(cell, "查看更多"));
}

class TeJieViewControllerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        QAVLoginUtil::setLoginState(true);
    }
    // The test's own references to the page and its navigation controller go before the base
    // fixture is torn down, so neither is kept alive by the test beyond that point.
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The mode sets everything at once: word mode carries the ids 302 and 1001, the other leaves
    // both at 0. The path must be the one this mode asks for, because the wait ends on an answered
    // request to it. The wait tests for a request first, since there is none to look into until
    // the page has sent one.
    void open(bool wordMode, const char* path) {
        page = std::make_shared<TeJieViewController>();
        page->setWordid(wordMode ? 302 : 0);
        page->setArticleid(wordMode ? 1001 : 0);
        page->setTitleStr(wordMode ? "镜头的相关商品" : "我的优惠");
        page->setIsShangPin(wordMode);
        nav = showInNavigation(page, true);
        runUntil([&] { return lastSent(path) && lastSent(path)->answered; });
    }
    std::shared_ptr<TeJieViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// The two modes read different keys: "phm" with "totalp" for a word, "ps" with "ptotal" for the
// offers. The last two cases send three goods under the other mode's keys and expect no rows and
// the empty texts, so a page that accepted either pair would fail.
TEST_F(TeJieViewControllerTest, EachModeSendsItsKeysAndReadsItsOwnReply) {
    struct Case {
        const char* name;
        bool wordMode;
        const char* path;
        std::optional<json> reply;  // none: the demo data
        size_t rows;
    };
    const std::vector<Case> cases = {
        // The seed's five goods tagged 降噪耳机, and the two goods favourites of the account on offer.
        {"word", true, "product/getByArticleWord.json", std::nullopt, 5},
        {"cheap", false, "product/mycheap.json", std::nullopt, 2},
        {"word, cheap keys", true, "product/getByArticleWord.json", json{{"ps", goodsList(1, 3)}, {"ptotal", 3}}, 0},
        {"cheap, word keys", false, "product/mycheap.json", json{{"phm", goodsList(1, 3)}, {"totalp", 3}}, 0},
    };
    for (const auto& c : cases) {
        if (c.reply) server.replyOnce(c.path, Reply::envelope(200, "", *c.reply));
        open(c.wordMode, c.path);
        const auto sent = *lastSent(c.path);
        EXPECT_EQ(sent.param("start"), "0") << c.name;
        EXPECT_EQ(sent.param("size"), "10") << c.name;
        // The ids must be absent in the offers mode, not merely sent as 0.
        EXPECT_EQ(sent.hasParam("wordid"), c.wordMode) << c.name;
        EXPECT_EQ(sent.hasParam("articleid"), c.wordMode) << c.name;
        if (c.wordMode) {
            EXPECT_EQ(sent.param("wordid"), "302");
            EXPECT_EQ(sent.param("articleid"), "1001");
        }
        EXPECT_EQ(shownTable(page->view())->numberOfRows(0), static_cast<int64_t>(c.rows)) << c.name;
        const bool emptyShown = isShown(page->view(), "无相关信息") && isShown(page->view(), "没有搜索到相关商品");
        EXPECT_EQ(emptyShown, c.rows == 0) << c.name;
        // Everything is loaded: no paging footer.
        EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty()) << c.name;
        nav->popViewController(false);
        finishAnimations();
    }
}

// The reported total of 12 against 10 rows held is what keeps the paging footer. The second page
// brings 2 more, 10 + 2 = 12, and the footer must then be gone.
TEST_F(TeJieViewControllerTest, PagesOnAndOpensGoodsThroughTheRouter) {
    server.replyOnce("product/getByArticleWord.json",
                     Reply::envelope(200, "", {{"phm", goodsList(100, 10)}, {"totalp", 12}}));
    open(true, "product/getByArticleWord.json");
    EXPECT_TRUE(isShown(page->view(), "镜头的相关商品"));
    ASSERT_EQ(findAll<RefreshBackFooter>(shownTable(page->view())).size(), 1u);
    server.replyOnce("product/getByArticleWord.json",
                     Reply::envelope(200, "", {{"phm", goodsList(110, 2)}, {"totalp", 12}}));
    pullUp(*shownTable(page->view()));
    runUntil([&] { return shownRowCount(page->view()) == 12; });
    advance(std::chrono::milliseconds(500));
    // The next page starts at the number of rows already held.
    EXPECT_EQ(lastSent("product/getByArticleWord.json")->param("start"), "10");
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(page->view())).empty());
    EXPECT_DOUBLE_EQ(shownTable(page->view())->rectForRow(ui::IndexPath::forRow(11, 0)).height(), 127);

    // Row 11 is the second goods of the second page, which was made with (110, 2), so the goods
    // page is expected to ask for id 111.
    ASSERT_TRUE(tap(rowCell(*shownTable(page->view()), 0, 11)));
    finishAnimations();
    auto goods = std::dynamic_pointer_cast<ShangPinController>(nav->topViewController());
    ASSERT_TRUE(goods);
    // The goods page loads the goods it was opened for.
    runUntil([&] { return lastSent("product/info.json") && lastSent("product/info.json")->param("productid") == "111"; });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "111");
}

}  // namespace
}  // namespace zarv::test
