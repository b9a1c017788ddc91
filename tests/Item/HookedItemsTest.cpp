/*
 * Exercises the page of items a user is hooked on, and then the cells such rows are built from.
 * The page tests set the login state first, open the page as a tab root, and check its six
 * sections by row counts, heights and texts before following taps to the pages they push. The cell
 * tests need no server: they fill a cell from records, read the frames, and fill it again to see
 * that old views are replaced. Expected positions are for a width of 375 points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "App/AppShell.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/ColorHex.h"
#include "Item/MyAllZarvViewController.h"
#include "Item/MyZarvChoseCell.h"
#include "Item/MyZarvViewCell.h"
#include "Item/NewZarvController.h"
#include "Item/NoZarvViewCell.h"
#include "Item/OpenAllViewCell.h"
#include "Item/ZarvGoodsCell.h"
#include "Item/ZhongZarvCell.h"
#include "ItemTestSupport.h"
#include "Mall/ProductDetailController.h"
#include "Message/MessagePageMainViewController.h"
#include "services/Analytics.h"
#include "Widgets/ChoseBtn.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

class HookedItemsTest : public AppTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // Sets no login state, so a test that needs a signed-in user arranges that before calling
    // this.
    void open() {
        page = std::make_shared<NewZarvController>();
        nav = showInNavigation(page, true);
    }
    ui::TableView& table() { return *shownTable(page->view()); }
    // Takes the section first, while the index path is built from the row first.
    double rowHeight(int64_t section, int64_t row) { return table().rectForRow(ui::IndexPath::forRow(row, section)).height(); }

    std::shared_ptr<NewZarvController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// 露营老周 is hooked on twenty items: the first page of them (ten) shows, three a row, and the row
// that opens the full list stands under them.
TEST_F(HookedItemsTest, TheSignedInUsersHookedItemsFillRowsOfThreeAndTheRowThatOpensTheFullList) {
    storeUser(1004, "tok-1004");
    QAVLoginUtil::setLoginState(true);
    open();
    EXPECT_TRUE(isShown(page->view(), "中Zarv"));
    ASSERT_EQ(table().numberOfSections(), 6);
    // The item rows come only with the server's answer, so their appearance is the sign that the
    // page has loaded.
    runUntil([&] { return table().numberOfRows(2) > 0; });
    EXPECT_EQ(lastSent("user/myPage.json")->param("uid"), "1004");
    EXPECT_NEAR(rowHeight(0, 0), 240, 1e-4);
    auto chips = std::dynamic_pointer_cast<MyZarvChoseCell>(rowCell(table(), 1, 0));
    ASSERT_TRUE(chips);
    EXPECT_TRUE(isShown(chips, "全部"));
    EXPECT_TRUE(isShown(chips, "数码"));
    EXPECT_DOUBLE_EQ(rowHeight(1, 0), 100);
    // Ten items at three a row make four rows, the last with a single item.
    ASSERT_EQ(table().numberOfRows(2), 4);
    // Three squares of 110.33 points a row, with their names.
    EXPECT_NEAR(rowHeight(2, 0), 160.333, 1e-3);
    // Each pair is a row and the number of items it shows. A cell has three places throughout, and
    // the ones left over are hidden rather than removed: in row 3, places 1 and 2 must be hidden.
    for (auto [row, shown] : {std::pair{0, 3}, {1, 3}, {2, 3}, {3, 1}}) {
        auto cell = std::dynamic_pointer_cast<MyZarvViewCell>(rowCell(table(), 2, row));
        ASSERT_TRUE(cell);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(cell->fatherView(i)->isHidden(), static_cast<int>(i) >= shown) << row << i;
    }
    EXPECT_TRUE(isShown(rowCell(table(), 2, 0), "声屿 SY90 头戴降噪耳机"));
    EXPECT_TRUE(findAllByTextContaining(page->view(), "测试").empty());
    ASSERT_EQ(table().numberOfRows(3), 1);  // 10 of 20
    EXPECT_DOUBLE_EQ(rowHeight(3, 0), 50);
    EXPECT_DOUBLE_EQ(rowHeight(4, 0), 135);
    ASSERT_EQ(table().numberOfRows(5), 4);
    EXPECT_DOUBLE_EQ(rowHeight(5, 0), 60);
    EXPECT_DOUBLE_EQ(rowHeight(5, 3), 122);

    auto openAll = std::dynamic_pointer_cast<OpenAllViewCell>(rowCell(table(), 3, 0));
    ASSERT_TRUE(tapText(openAll, "查看全部中Zarv物品"));
    finishAnimations();
    auto all = std::dynamic_pointer_cast<MyAllZarvViewController>(nav->topViewController());
    ASSERT_TRUE(all);
    EXPECT_TRUE(isShown(all->view(), "我中Zarv的"));
    const auto allTable = shownTable(all->view());
    ASSERT_TRUE(allTable);
    // Looked at right after the push: the list has no sections yet, but its refresh header and
    // paging footer are already attached.
    EXPECT_EQ(allTable->numberOfSections(), 0);
    EXPECT_EQ(findAll<RefreshHeader>(allTable).size(), 1u);
    EXPECT_EQ(findAll<RefreshBackFooter>(allTable).size(), 1u);
    nav->popViewController(false);
    finishAnimations();

    // Re-selecting the tab brings the list back to its top.
    table().setContentOffset({0, 300});
    page->mainTabBarSelectAgain();
    finishAnimations();
    // The top is at -65, not 0, because the content starts 65 points below the table's upper edge.
    EXPECT_DOUBLE_EQ(table().contentOffset().y, -65);
}

// A visitor, and a user hooked on nothing (小鹿爱数码), see the placeholder and no items.
TEST_F(HookedItemsTest, WithoutHookedItemsThePlaceholderStandsInForTheChips) {
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        if (signedIn) storeUser(1001, "tok-1001");
        QAVLoginUtil::setLoginState(signedIn);
        // Requests add up over both rounds, so each one is measured against the count at its
        // start.
        const size_t asked = sentCount("user/myPage.json");
        open();
        // Only the signed-in round has a request to wait for. The visitor's round has none, and
        // the check below proves that nothing was sent.
        if (signedIn) runUntil([&] { return server.requestsFor("user/myPage.json").size() > asked; });
        finishAnimations();
        EXPECT_EQ(sentCount("user/myPage.json"), asked + (signedIn ? 1 : 0));
        // Opening the page asks no one to sign in.
        EXPECT_TRUE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty());
        EXPECT_TRUE(std::dynamic_pointer_cast<NoZarvViewCell>(rowCell(table(), 1, 0)));
        EXPECT_NEAR(rowHeight(1, 0), 288, 0.001);  // 278 of the 375 points of width, plus 10
        // With no items, the row that opens the full list is missing too, not just the item rows.
        EXPECT_EQ(table().numberOfRows(2), 0);
        EXPECT_EQ(table().numberOfRows(3), 0);
        page.reset();
        nav.reset();
    }
}

// Opens the page signed out, which is enough for the sample goods. The same message button is then
// tapped twice, once signed in and once signed out, and only the login state decides what happens.
TEST_F(HookedItemsTest, BarButtonsOpenTheSampleGoodsAndBehindTheGateTheMessageCentre) {
    open();
    ASSERT_TRUE(tap(findById(page->view(), "nav.categories")));
    finishAnimations();
    auto goods = std::dynamic_pointer_cast<ProductDetailController>(nav->topViewController());
    ASSERT_TRUE(goods);
    // The sample goods.
    runUntil([&] { return sentCount("product/info1698.json") > 0; });
    EXPECT_EQ(lastSent("product/info1698.json")->param("productid"), "1");
    nav->popViewController(false);
    finishAnimations();

    auto& analytics = svc::Analytics::shared();
    // The analytics object is shared and may already hold events, so the test compares with the
    // count taken here.
    const size_t events = analytics.calls(svc::Analytics::CallKind::Event).size();
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    // The message centre's button shows a picture only.
    auto messages = findById(page->view(), "nav.action");
    ASSERT_TRUE(tap(messages));
    finishAnimations();
    // Compares the objects themselves: the button must push the shell's own message centre, not
    // another page of that type.
    EXPECT_EQ(nav->topViewController(), AppShell::messageCentre());
    auto sentEvents = analytics.calls(svc::Analytics::CallKind::Event);
    ASSERT_EQ(sentEvents.size(), events + 1);
    EXPECT_EQ(sentEvents.back().name, "messagePageSelect");
    EXPECT_EQ(sentEvents.back().attributes, fnd::Value::dict({{"进入来源", "Zarv页进入"}}));
    nav->popViewController(false);
    finishAnimations();

    // Signed out: the login sheet, nothing pushed, no event.
    QAVLoginUtil::setLoginState(false);
    ASSERT_TRUE(tap(messages));
    finishAnimations();
    EXPECT_FALSE(findAllByTextContaining(std::shared_ptr<ui::View>(window()), "请先登录").empty());
    EXPECT_EQ(nav->topViewController(), page);
    // Still one more than at the start, the one from the signed-in tap.
    EXPECT_EQ(analytics.calls(svc::Analytics::CallKind::Event).size(), events + 1);
}

// Keeps the tag of each chip reported, in order, so a test can check both which chip was tapped
// and how often.
struct ChipListener : MyZarvChoseCellDelegate {
    std::vector<int64_t> tapped;
    void myZarvChoseCellDelegate(MyZarvChoseCell&, ui::ScrollView&, ChoseBtn& btn) override { tapped.push_back(btn.tag()); }
};

// Chips are tagged by their position from 0, so a tap on the third is reported as 2.
TEST(HookedItemCellsTest, ChipsSitInARowAndTheTappedOneIsChosen) {
    auto cell = MyZarvChoseCell::create();
    auto listener = std::make_shared<ChipListener>();
    cell->setDelegate(listener);
    cell->setupMyZarvChoseCellWithArray(RecordList<TopicCategory>(fnd::Value::array(
        {fnd::Value::dict({{"name", "全部"}}), fnd::Value::dict({{"name", "摄影"}}), fnd::Value::dict({{"name", "数码"}})})));
    ASSERT_EQ(findAll<ChoseBtn>(cell).size(), 3u);
    const std::vector<std::shared_ptr<ui::Button>> chips{buttonTitled(cell, "全部"), buttonTitled(cell, "摄影"),
                                                         buttonTitled(cell, "数码")};
    for (auto& chip : chips) ASSERT_TRUE(chip);
    // The chips scroll sideways: the row's only scroll view.
    const auto scrollers = findAll<ui::ScrollView>(cell);
    ASSERT_EQ(scrollers.size(), 1u);
    const auto& strip = *scrollers[0];
    // The gaps are 20 points: the first chip ends at 13 + 80 = 93 and the next starts at 113,
    // which ends at 165 before the last at 185. The content then closes 15 points after the last
    // chip.
    const double xs[] = {13, 113, 185}, widths[] = {80, 52, 52};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(chips[i]->frame().minX(), xs[i]);
        EXPECT_DOUBLE_EQ(chips[i]->frame().width(), widths[i]);
        EXPECT_DOUBLE_EQ(chips[i]->frame().height(), strip.frame().height());
    }
    EXPECT_DOUBLE_EQ(strip.contentSize().width, 185 + 52 + 15);
    EXPECT_FALSE(strip.scrollsToTop());
    // Three colours are in play. The first chip starts out in 23, 23, 23; a tap on another turns
    // it to 102, 102, 102 and gives the tapped one 237, 78, 23.
    EXPECT_EQ(chips[0]->titleColorForState(ui::Normal), rgb(23, 23, 23));

    ASSERT_TRUE(tap(chips[2]));
    EXPECT_EQ(chips[0]->titleColorForState(ui::Normal), rgb(102, 102, 102));
    EXPECT_EQ(chips[2]->titleColorForState(ui::Normal), rgb(237, 78, 23));
    EXPECT_EQ(listener->tapped, std::vector<int64_t>{2});
    // A new fill replaces the chips.
    cell->setupMyZarvChoseCellWithArray(RecordList<TopicCategory>(fnd::Value::array({fnd::Value::dict({{"name", "家居"}})})));
    EXPECT_EQ(findAll<ChoseBtn>(cell).size(), 1u);
    EXPECT_TRUE(isShown(cell, "家居"));
    // The test still holds the old chips, so it can see that the second fill took them out of the
    // view tree.
    EXPECT_FALSE(chips[1]->superview());
}

TEST(HookedItemCellsTest, GoodsAvatarsFollowTheUsersUpToTheirLimit) {
    auto cell = ZarvGoodsCell::create();
    std::vector<fnd::Value> tapped;
    cell->setExpertBlock([&](UserImageView& avatar) { tapped.push_back(avatar.user().value()); });
    // Makes n users with uids from 100 upwards, so the position of a picture tells which user it
    // should report.
    auto users = [](int n) {
        auto list = fnd::Value::array();
        for (int i = 0; i < n; ++i) list.append(fnd::Value::dict({{"uid", 100 + i}, {"head", ""}}));
        return HookedGoods(fnd::Value::dict({{"", list}}));
    };
    cell->setupZarvGoodsCellWithdict(users(2));
    // The strip of the users' pictures.
    auto strip = findById(cell, "goods.hookedUsers");
    ASSERT_TRUE(strip);
    EXPECT_DOUBLE_EQ(strip->frame().width(), 230);
    auto avatars = findAll<UserImageView>(strip);
    ASSERT_EQ(avatars.size(), 2u);
    // The second picture starts at 35, and tapping it must hand over the second user, uid 101.
    EXPECT_DOUBLE_EQ(strip->subviews()[1]->frame().minX(), 35);
    ASSERT_TRUE(tap(strip->subviews()[1]));
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].get("uid").intValue(), 101);
    cell->setupZarvGoodsCellWithdict(users(8));
    // Eight users give six pictures. The strip is the one found before, so the count also shows
    // that the two earlier pictures were replaced and not added to.
    EXPECT_EQ(strip->subviews().size(), 6u);
}

TEST(HookedItemCellsTest, ZhongZarvRowPlacesOnePicturePerItemAndTheRecordFormFillsThem) {
    auto cell = ZhongZarvCell::create();
    auto items = fnd::Value::array();
    for (int i = 0; i < 3; ++i) items.append(fnd::Value::dict({{"id", i}, {"head", ""}}));
    cell->setUpZhongZarvCellWithArray(RecordList<Item>(items), "他们也中Zarv了");
    EXPECT_TRUE(isShown(cell, "他们也中Zarv了"));
    ASSERT_EQ(cell->imageViews().size(), 3u);
    const auto title = findViewByText(cell, "他们也中Zarv了");
    ASSERT_TRUE(title);
    // Pictures of 40 points stand 50 apart, at x = 10, 60 and 110, with their upper edge 8 below
    // the title.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cell->imageViews()[i]->frame(), (ui::Rect{50.0 * static_cast<double>(i) + 10, title->frame().maxY() + 8, 40, 40}));
    }
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(cell, "row.chevron")->frame().maxX(), 375 - 10);
    // Filling the same cell with one item has to remove the surplus pictures: three became one.
    cell->setUpZhongZarvCellWithArray(RecordList<Item>(fnd::Value::array({items.at(0)})), "x");
    EXPECT_EQ(findAll<ui::ImageView>(cell->contentView()).size(), 2u);  // one item and the arrow

    // The record form takes a single item instead of a list. It must replace the title "x" and
    // leave the first picture on a black background.
    cell->setUpZhongZarvCellWithDict(Item(fnd::Value::dict({{"head", ""}})), "单品");
    EXPECT_EQ(cell->imageViews()[0]->backgroundColor(), ui::Color::black());
    EXPECT_TRUE(isShown(cell, "单品"));
}

}  // namespace
}  // namespace zarv::test
