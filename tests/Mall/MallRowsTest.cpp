/*
 * Mounts the mall's views in the test app's window, taps them or feeds them scroll offsets, and
 * reads back frames, texts, pictures and delegate calls. Small recording delegates keep what a
 * view reports, so a test can compare the whole sequence of calls. Changes settle in two ways:
 * animations, which the tests end with finishAll(), and server answers, which they wait for with
 * runUntil(). A value read before such a step is the immediate one, and a value read after it is
 * the settled one, so the order of these calls matters.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Mall/NewProductController.h"
#include "Mall/ProductCell.h"
#include "Mall/ShopHeadView.h"
#include "Mall/ShopHeaderView.h"
#include "Widgets/ShopMessageCell.h"
#include "Mall/TableScrollView.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/SecondPageTbar.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using fnd::Value;

// Keeps one entry per call, so two taps on the same title show up as two equal tags.
struct TitleTaps : TableScrollViewDelegate {
    std::vector<int64_t> tags;
    void tableScrollView(TableScrollView&, TitleButton& button) override { tags.push_back(button.tag()); }
};

class MallRowsTest : public AppTest {};

TEST_F(MallRowsTest, TheTitleStripSelectsOneTitleAndTellsEveryTap) {
    auto strip = TableScrollView::tableScrollView();
    window()->addSubview(strip);
    auto taps = std::make_shared<TitleTaps>();
    strip->setDelegate(taps);
    auto titles = Value::array({Value::dict({{"name", "全部"}}), Value::dict({{"name", "耳机"}}), Value::dict({{"name", "音箱"}})});
    strip->addButtonViewWithArray(titles);
    // The titles scroll sideways: the strip's only scroll view.
    const auto scrollers = findAll<ui::ScrollView>(strip);
    // An ASSERT, because the next line takes the first element.
    ASSERT_EQ(scrollers.size(), 1u);
    auto& titlesView = *scrollers[0];
    const auto& buttons = titlesView.subviews();
    ASSERT_EQ(buttons.size(), 3u);
    std::vector<double> xs;
    for (auto& b : buttons) xs.push_back(b->frame().x());
    // The left edges are 66 points apart: 13, then 13 + 66 = 79, then 79 + 66 = 145.
    EXPECT_EQ(xs, (std::vector<double>{13, 79, 145}));
    EXPECT_EQ(titlesView.contentSize().width, 212);
    EXPECT_EQ(strip->titleBtn()->tag(), 0);

    // Tags count from zero by position, so this second button reports 1. Holding it in a
    // shared_ptr lets it be compared with titleBtn() after the taps.
    auto second = std::static_pointer_cast<TitleButton>(buttons[1]);
    tap(second);
    tap(second);  // the selected one again: told again
    EXPECT_EQ(taps->tags, (std::vector<int64_t>{1, 1}));
    EXPECT_EQ(strip->titleBtn(), second);
    EXPECT_EQ(second->huaView()->backgroundColor(), ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0));
    EXPECT_EQ(std::static_pointer_cast<TitleButton>(buttons[0])->huaView()->backgroundColor(), ui::Color::white());

    // A rebuild selects the first title again.
    strip->addButtonViewWithArray(titles);
    EXPECT_EQ(strip->titleBtn()->tag(), 0);
    strip->addButtonViewWithArray(Value::array());
    // A rebuild works out the width anew: with no titles it falls from 212 to 15. The same scroll
    // view is read before and after, so rebuilding must replace its contents and not the view.
    EXPECT_EQ(titlesView.contentSize().width, 15);
    strip->removeFromSuperview();
}

TEST_F(MallRowsTest, TheFollowedStoreRowTogglesAtOnceAndShowsItsRecordWhenReused) {
    storeUser(7);
    auto row = ShopMessageCell::create();
    window()->addSubview(row);
    EXPECT_EQ(ShopMessageCell::setShopMessageCellHeight(), 70);
    const Store store(Value::dict({{"id", 21}, {"name", "Zarv自营旗舰店"}, {"productCount", 14}, {"isCare", 1}}));
    row->setShopMessageCellWithDict(store, AppEnvironment::top());
    EXPECT_TRUE(isShown(row, "14"));
    // The follow toggle shows a picture only.
    auto follow = findById<ui::Button>(row, "store.follow");
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->imageForState(ui::Normal), ui::Image::named("已关注"));

    // With the answer held back, the picture change and the ignored second tap can be seen before
    // the server has answered.
    server.hold("store/edit.json");
    tap(follow);
    EXPECT_EQ(follow->imageForState(ui::Normal), ui::Image::named("未关注"));
    tap(follow);  // ignored while the request runs
    runUntil([&] { return server.heldCount("store/edit.json") == 1; });
    EXPECT_EQ(sentCount("store/edit.json"), 1u);
    // The request carries the state the toggle moves to: the record says isCare 1, so the tap asks
    // for status 0.
    EXPECT_EQ(lastSent("store/edit.json")->param("status"), "0");
    EXPECT_EQ(lastSent("store/edit.json")->param("storeid"), "21");
    // Reused for the same record: the record's state, not the toggled one.
    row->setShopMessageCellWithDict(store, AppEnvironment::top());
    EXPECT_EQ(row->isClose(), 1);
    server.release("store/edit.json");
    runUntil([&] { return lastSent("store/edit.json")->answered; });
    runUntilIdle();
    // The late answer belongs to a toggle made before the row was filled again. It must not
    // overwrite the 1 that the refill took from the record.
    EXPECT_EQ(row->isClose(), 1);

    // A failure puts the old state back.
    server.reply("store/edit.json", demo::Reply::envelope(500, "忙", nullptr));
    tap(follow);
    EXPECT_EQ(row->isClose(), 0);
    // The count runs over the whole test: the held request was the first and this is the second.
    // The request being answered and the loop being idle come before the check, so that the row
    // has already handled the failure.
    runUntil([&] { return sentCount("store/edit.json") == 2 && lastSent("store/edit.json")->answered; });
    runUntilIdle();
    EXPECT_EQ(row->isClose(), 1);
    // A record with neither productCount nor isCare shows 0 products and the unfollowed picture,
    // so nothing of store 21 remains in the reused row.
    row->setShopMessageCellWithDict(Store(Value::dict({{"id", 22}})), AppEnvironment::top());
    EXPECT_TRUE(isShown(row, "0"));
    EXPECT_EQ(follow->imageForState(ui::Normal), ui::Image::named("未关注"));
    row->removeFromSuperview();
}

TEST_F(MallRowsTest, TheTwoPageViewTurnsOnlyBeyondEightyPoints) {
    auto page = std::make_shared<NewProductController>();
    auto nav = showInNavigation(page, true);
    auto& table = *shownTable(page->view());
    table.layoutIfNeeded();
    const double H = ui::Screen::main().bounds().height();
    // The offset from which the pull past the first page is measured. With a content height of
    // 1000 and a screen height of 667, it would be 1000 - 667 + 49 = 382: letting go at 462 stays,
    // at 463 turns.
    const double end = table.contentSize().height - H + 49;
    // Imitates lifting the finger at offset y without further gliding. The page's delegate method
    // is called directly, and the animations are finished so that the next check sees the final
    // layout.
    auto release = [&](ui::ScrollView& view, double y) {
        view.setContentOffset({0, y});
        page->scrollViewDidEndDragging(view, false);
        ui::Animation::finishAll();
    };
    // The second page's bar, made with the second page: the only one on the page.
    auto topBar = [&]() -> std::shared_ptr<SecondPageTbar> {
        auto bars = findAll<SecondPageTbar>(page->view());
        EXPECT_LE(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    };
    // The second page is on screen with its own bar under the head.
    auto secondShown = [&] {
        auto bar = topBar();
        return bar && isVisible(*bar);
    };
    release(table, end + 80);
    EXPECT_FALSE(secondShown());
    // Stronger than the check above: the bar does not merely stay hidden, it has not been created
    // before the first turn.
    EXPECT_FALSE(topBar());
    release(table, end + 81);
    ASSERT_TRUE(secondShown());
    ASSERT_TRUE(topBar());
    EXPECT_EQ(topBar()->frame(), (ui::Rect{0, 65, ui::Screen::main().bounds().width(), 44}));
    // The back-to-top button shows a picture only.
    auto backToTop = findById<ui::Button>(page->view(), "goods.backToTop");
    ASSERT_TRUE(backToTop);
    EXPECT_FALSE(backToTop->isHidden());

    // Can be looked up only now that the first turn has created the second page.
    auto& second = *findById<ui::ScrollView>(page->view(), "goods.secondScroller");
    // Pulling down past the top gives negative offsets. The hint keeps its first wording through
    // -80 and changes at -81, the same strict limit that decides the turn on release.
    second.setContentOffset({0, -40});
    page->scrollViewDidScroll(second);
    EXPECT_TRUE(isShown(page->view(), "下拉，回到宝贝详情"));
    second.setContentOffset({0, -80});
    page->scrollViewDidScroll(second);
    EXPECT_TRUE(isShown(page->view(), "下拉，回到宝贝详情"));
    release(second, -80);
    EXPECT_TRUE(secondShown());
    second.setContentOffset({0, -81});
    page->scrollViewDidScroll(second);
    EXPECT_TRUE(isShown(page->view(), "释放，回到宝贝详情"));
    release(second, -81);
    EXPECT_FALSE(secondShown());
    // Going back hides the bar but keeps it, so topBar() still finds one to ask.
    EXPECT_TRUE(topBar()->isHidden());
    EXPECT_EQ(table.frame().y(), 0);

    // The back-to-top button returns too, to the top of the first page.
    release(table, end + 100);
    // 100 points past the end is over the limit of 80, so the second page shows again.
    ASSERT_TRUE(secondShown());
    tap(backToTop);
    ui::Animation::finishAll();
    EXPECT_FALSE(secondShown());
    // The release above left the table at end + 100, so 0 proves that the button also scrolls the
    // first page and does more than turn back to it.
    EXPECT_EQ(table.contentOffset().y, 0);
}

// Stores the whole record that the tapped card hands over, to be compared with the one it was
// filled from.
struct MallCardTaps : ProductCellDelegate {
    std::vector<Value> taps;
    void productCell(ProductCell&, ui::View&, const Goods& dict) override { taps.push_back(dict.value()); }
};

struct TabChoices : ShopHeaderViewDelegate {
    std::vector<int64_t> choices;
    void shopChoseView(ShopHeaderView&, int64_t idNum) override { choices.push_back(idNum); }
};

TEST_F(MallRowsTest, TheFrameOnlyPiecesPairCardsAndSwitchTabs) {
    // The expected height is worked out for a width of 375: 172.5 × 10 / 11 = 156.818 for the
    // picture, plus 102 for the texts, makes 258.818.
    const double W = ui::Screen::main().bounds().width();
    // Two cards a row on the 375-point screen: pictures 172.5 wide at 10:11, the texts 102 under.
    EXPECT_NEAR(ProductCell::setProductCellHeight(W), 258.818, 1e-3);
    // Fen in yuan for a goods of type 1, else the text as sent.
    EXPECT_EQ(ProductCell::priceText(Goods(Value::dict({{"type", 1}, {"price", 129900}}))), "1299元");
    // Decimals appear only when needed: 1999 / 100 gives 19.99, while 129900 / 100 above gives a
    // plain 1299.
    EXPECT_EQ(ProductCell::priceText(Goods(Value::dict({{"type", 1}, {"price", 1999}}))), "19.99元");
    EXPECT_EQ(ProductCell::priceText(Goods(Value::dict({{"type", 0}, {"price", "￥59起"}}))), "￥59起");
    auto row = ProductCell::create();
    window()->addSubview(row);
    auto taps = std::make_shared<MallCardTaps>();
    row->setDelegate(taps);
    const Value left = Value::dict({{"id", 1}, {"title", "收纳盒"}, {"channel", "天猫"}, {"c", "包邮"}});
    // An empty Goods in the second place stands for a row with a single card. The tile and its
    // channel label must both be hidden, so each is checked on its own.
    row->setProductCellWithDict1(Goods(left), Goods());
    EXPECT_TRUE(findById(row, "goods.secondTile")->isHidden());
    EXPECT_TRUE(findById<ui::Label>(row, "goods.secondChannel")->isHidden());
    // The channel text is padded with two spaces in front and five behind, and the match includes
    // them.
    EXPECT_TRUE(isShown(row, "  天猫     "));
    ASSERT_TRUE(tapText(row, "收纳盒"));
    ASSERT_EQ(taps->taps.size(), 1u);
    EXPECT_EQ(taps->taps[0], left);
    row->removeFromSuperview();

    auto header = ShopHeaderView::shopHeaderView();
    window()->addSubview(header);
    auto choices = std::make_shared<TabChoices>();
    header->setDelegate(choices);
    ui::Animation::finishAll();
    // The 75-point line under the middle of the half it marks, at the foot of the 228-point head.
    EXPECT_DOUBLE_EQ(header->selectLine()->frame().x(), 56.25);
    EXPECT_NEAR(header->selectLine()->frame().y(), 228, 1e-5);
    ASSERT_TRUE(tapText(header, "分类"));
    ui::Animation::finishAll();
    // Each half of 375 is 187.5 wide. The second half's middle is 281.25, less half the line's 75
    // gives 243.75; for the first half, 93.75 - 37.5 gives 56.25.
    EXPECT_DOUBLE_EQ(header->selectLine()->frame().x(), 243.75);
    ASSERT_TRUE(tapText(header, "全部商品"));
    // The tabs report 1 for the right one and 0 for the left one. Just two entries also means that
    // setting up the header told the delegate nothing.
    EXPECT_EQ(choices->choices, (std::vector<int64_t>{1, 0}));
    header->removeFromSuperview();
}

}  // namespace
}  // namespace zarv::test
