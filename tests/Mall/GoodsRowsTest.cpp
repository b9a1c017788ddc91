/*
 * Checks the rows built from goods and review records: the heights that static methods estimate
 * from a record, and what a row shows once filled from one. A table needs the height before the
 * row exists, so the tests hold both computations against the same data and the same screen width.
 * Several tests refill one row with a second record, because a reused row must drop the chips,
 * widths, spacing and prices of the record before. The last test follows taps outward, through a
 * delegate for the pair rows and through a block for the store row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/RemoteLoading.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "foundation/Files.h"
#include "Mall/EvaluationCell.h"
#include "Mall/FirstEvaluationCell.h"
#include "Mall/ProductMgeCell.h"
#include "Mall/ProductPingjiaCell.h"
#include "Mall/ShopProductCell.h"
#include "Mall/StoreViewCell.h"
#include "UIDriver.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using fnd::Value;

// Read from the screen at each call. The literal heights expected below hold for a width of 375;
// the other expectations are worked out from W() itself.
double W() { return ui::Screen::main().bounds().width(); }

// The value sits one level down, as the name inside info, not beside the chip's own name.
Value chip(const std::string& name, const std::string& value) {
    return Value::dict({{"name", name}, {"info", Value::dict({{"name", value}})}});
}

// A nil text leaves the key c out of the record, which gives a review without text rather than one
// with an empty text. The standards are the chips; by default there are none.
Value reviewWith(Value text, Value standards = Value::array(), const std::string& levelpic = "") {
    Value r = Value::dict({{"user", Value::dict({{"uid", 3}, {"nick", "阿橙"}, {"levelpic", levelpic}})}, {"standards", standards}});
    if (!text.isNil()) r.set("c", text);
    return r;
}

class GoodsRowsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RemoteLoading::install();
    }
};

TEST_F(GoodsRowsTest, ReviewHeightsCountTheTextTheChipsAndTheButton) {
    // Worked through for the four heights: one line gives 16 − 3 + 15 + 73 = 101, the long text
    // 125 + 15 + 73 = 213, no text −3 + 15 + 73 = 85, and the first review's row 16 − 3 + 15 + 114
    // = 142.
    const std::string oneLine = "好用";
    const std::string longText(300, 'a');
    // On the 375-point screen: a line of the review's text is 16 points and the long text 125;
    // one line counts 3 less, a missing text −3, no chips 15, the rest of the row 73 (114 for the
    // first review's, with the total).
    EXPECT_DOUBLE_EQ(ProductPingjiaCell::setProductPingjiaCellHeightWithDict(Review(reviewWith(Value(oneLine))), W()), 101);
    EXPECT_DOUBLE_EQ(ProductPingjiaCell::setProductPingjiaCellHeightWithDict(Review(reviewWith(Value(longText))), W()), 213);
    EXPECT_DOUBLE_EQ(ProductPingjiaCell::setProductPingjiaCellHeightWithDict(Review(reviewWith(Value())), W()), 85);
    EXPECT_DOUBLE_EQ(FirstEvaluationCell::setFirstEvaluationCellHeightWithDict(Review(reviewWith(Value(oneLine))), W()), 142);

    // Chips that do not fit in W − 30 wrap 20 lower, and the estimate grows by as much.
    Value fit = Value::array({chip("颜色", "曜石黑")});
    Value wrap = Value::array();
    for (int i = 0; i < 12; ++i) wrap.append(chip("颜色" + std::to_string(i), "曜石黑"));
    // The reference for the next estimates: one line of text, a single line of chips and the
    // button.
    const double one = EvaluationCell::setEvaluationCellHeightWithDict(Review(reviewWith(Value(oneLine), fit)), true, W());
    const double lastTop = GoodsReviewCell::chipsLastTop(wrap, W());
    ASSERT_GT(lastTop, 0);
    EXPECT_EQ(static_cast<int>(lastTop) % 20, 0);
    // The reference counts 3 where the wrapped estimate counts the top of the last chip line. A
    // last top of 40 would thus make the row 37 higher, not 40.
    EXPECT_DOUBLE_EQ(EvaluationCell::setEvaluationCellHeightWithDict(Review(reviewWith(Value(oneLine), wrap)), true, W()), one - 3 + lastTop);
    // Without the button 37 shorter.
    EXPECT_DOUBLE_EQ(EvaluationCell::setEvaluationCellHeightWithDict(Review(reviewWith(Value(oneLine), fit)), false, W()), one - 37);

    // The row lays out the same chips the estimate counts.
    auto row = EvaluationCell::create();
    // Filling a real row with the wrapped chips ties the layout to the estimate: if the two
    // wrapped at different places, the chip view's height would no longer be lastTop + 12.
    row->setEvaluationCellWithDict(Review(reviewWith(Value(oneLine), wrap)), true, 1);
    EXPECT_DOUBLE_EQ(row->productViewHeight(), lastTop + 12);
    EXPECT_EQ(row->productView()->subviews().size(), 12u);
    for (auto& c : row->productView()->subviews()) EXPECT_LE(c->frame().maxX(), W() - 30 + 0.001);
    // The same row again, now without chips or button. The twelve old chips have to be removed,
    // and the chip view shrinks to the bare 12.
    row->setEvaluationCellWithDict(Review(reviewWith(Value(oneLine))), false, 1);
    EXPECT_DOUBLE_EQ(row->productViewHeight(), 12);
    EXPECT_TRUE(row->productView()->subviews().empty());
    EXPECT_TRUE(findById<ui::Button>(row, "reviews.all")->isHidden());
}

TEST_F(GoodsRowsTest, ReviewTextGetsLineSpacingOnlyOverOneLine) {
    auto row = ProductPingjiaCell::create();
    struct Case {
        std::string text;
        double spacing;
    };
    for (const Case& c : {Case{"好用", 0}, Case{std::string(300, 'a'), 3}}) {
        row->setProductPingjiaCellWithDict(Review(reviewWith(Value(c.text))));
        const auto& label = *findById<ui::Label>(row, "review.text");
        EXPECT_EQ(label.attributedText().lineSpacing(), c.spacing) << c.text.size();
        // The label is measured with the spacing it has just been given, and 3 points are added.
        // The 99999 leaves the height open, so that the width of W() − 30 alone decides the
        // wrapping.
        EXPECT_DOUBLE_EQ(label.frame().height(), label.sizeThatFits({W() - 30, 99999}).height + 3);
    }
    // Refilled after the long text, the label must fall to 0; the 3 extra points are not added
    // when there is no text.
    row->setProductPingjiaCellWithDict(Review(reviewWith(Value())));
    EXPECT_EQ(findById<ui::Label>(row, "review.text")->frame().height(), 0);
}

// The nicks run from four characters to five, two and then eight. A width kept from the review
// before would cut off the longer nick that follows a shorter one.
TEST_F(GoodsRowsTest, AReusedReviewRowShowsTheWholeNickOfItsNewReview) {
    auto row = ProductPingjiaCell::create();
    for (const char* nick : {"露营老周", "木木的小屋", "阿橙", "小鹿爱数码的朋友"}) {
        Value review = reviewWith(Value("好"));
        review.set("user", Value::dict({{"uid", 3}, {"nick", nick}, {"levelpic", ""}}));
        row->setProductPingjiaCellWithDict(Review(review));
        const auto label = std::dynamic_pointer_cast<ui::Label>(findViewByText(row, nick));
        ASSERT_TRUE(label) << ::testing::PrintToString(shownTexts(row));
        // The nick takes its own width up to a limit of W() − 140, which is 235 on a 375-point
        // screen.
        EXPECT_DOUBLE_EQ(label->frame().width(), std::min(label->sizeThatFits({0, 0}).width, W() - 140)) << nick;
    }
}

// The heights 20 and 16 are taken as the name gives them, with c at 1. The name with 12 gives 15
// and c 0. The widths follow as 40, 32 and 30.
TEST_F(GoodsRowsTest, LevelBadgesTakeTheirHeightFromTheFileName) {
    struct Case {
        const char* file;
        double height;
        double c;
    };
    for (const Case& c : {Case{"lv_20.png", 20, 1}, Case{"lv_16.png", 16, 1}, Case{"lv_12.png", 15, 0}}) {
        SCOPED_TRACE(c.file);
        // This name is answered with the bytes of lv_16.png. The same picture gives 16 under its
        // own name and 15 here, which shows that the name decides and not the picture.
        if (std::string(c.file) == "lv_12.png")
            server.reply("pic/level/lv_12.png",
                         demo::Reply::raw(*fnd::Files::readFile(demo::DemoServer::defaultDataDir() / "pic/level/lv_16.png"), "image/png"));
        auto row = FirstEvaluationCell::create();
        row->setFirstEvaluationCellWithDict(Review(reviewWith(Value("好"), Value::array(), server.baseUrl() + "pic/level/" + c.file)), 3);
        runUntil([&] { return !row->honroImage()->isHidden(); });
        EXPECT_DOUBLE_EQ(row->honorImageHeight(), c.height);
        EXPECT_DOUBLE_EQ(row->honorImageC(), c.c);
        // The pictures are twice as wide as high: the badge keeps its proportions.
        EXPECT_DOUBLE_EQ(row->honorImageWidth(), 2 * c.height);
        EXPECT_TRUE(isShown(row, "商品评价 (3)"));
    }
    // A badge that does not load is hidden.
    auto row = ProductPingjiaCell::create();
    row->setProductPingjiaCellWithDict(Review(reviewWith(Value("好"), Value::array(), server.baseUrl() + "pic/level/none_20.png")));
    // The white background is awaited as the sign that loading has failed. Waiting for the hidden
    // state could end too early, since a badge may also be hidden before its picture arrives.
    runUntil([&] { return row->honroImage()->backgroundColor() == ui::Color::white(); });
    EXPECT_TRUE(row->honroImage()->isHidden());
}

TEST_F(GoodsRowsTest, TheInformationRowMeasuresItsTitle) {
    const std::string one = "Zarv降噪耳机";
    const std::string two = "Zarv降噪耳机 Pro 二代 主动降噪 通透模式 三十小时续航 快充十分钟听三小时 官方标配";
    // Three copies of a two-line title need more than two lines, so a height equal to that of two
    // proves the limit.
    const std::string three = two + two + two;
    // One line of title, two lines (4 points apart), and a longer title measured as two lines.
    EXPECT_DOUBLE_EQ(ProductMgeCell::setProductMgeCellHeightWithDict(Goods(Value::dict({{"title", one}})), W()), 99);
    EXPECT_DOUBLE_EQ(ProductMgeCell::setProductMgeCellHeightWithDict(Goods(Value::dict({{"title", two}})), W()), 125);
    EXPECT_DOUBLE_EQ(ProductMgeCell::setProductMgeCellHeightWithDict(Goods(Value::dict({{"title", three}})), W()), 125);
    // Without a title 81 remains, so one line adds 18 and two lines add 44.
    EXPECT_DOUBLE_EQ(ProductMgeCell::setProductMgeCellHeightWithDict(Goods(Value::dict({})), W()), 81);

    auto row = ProductMgeCell::create();
    row->setProductMgeCellWithDict(Goods(Value::dict({{"title", one}, {"price", "￥1299"}, {"yprice", "￥1599"}, {"c", "包邮"}, {"reserve", 86}})));
    auto oneLineTitle = std::dynamic_pointer_cast<ui::Label>(findViewByText(row, one));
    ASSERT_TRUE(oneLineTitle);
    EXPECT_EQ(oneLineTitle->attributedText().lineSpacing(), 0);
    for (const char* shown : {"￥1299", "快递：包邮", "库存：86"}) EXPECT_TRUE(isShown(row, shown));
    // The former price, struck through.
    const auto formerPrice = findById<ui::Label>(row, "goods.oldPrice");
    ASSERT_TRUE(formerPrice);
    EXPECT_FALSE(formerPrice->isHidden());
    // This record has no former price. The label found earlier is kept and looked at again, so a
    // refill must hide it and not leave the old price standing.
    row->setProductMgeCellWithDict(Goods(Value::dict({{"title", two}})));
    auto twoLineTitle = std::dynamic_pointer_cast<ui::Label>(findViewByText(row, two));
    ASSERT_TRUE(twoLineTitle);
    EXPECT_EQ(twoLineTitle->attributedText().lineSpacing(), 4);
    EXPECT_TRUE(formerPrice->isHidden());
}

struct CardTaps : ShopProductCellDelegate {
    std::vector<Value> taps;
    void setShopProductCellDelegate(ShopProductCell&, ui::View&, const Goods& dict) override { taps.push_back(dict.value()); }
};

TEST_F(GoodsRowsTest, PairRowsAndTheStoreRowHandTheirRecordsOn) {
    // At a width of 375 a tile is (375 − 40) / 2 = 167.5 wide, its picture 167.5 × 305 / 335 =
    // 152.5 high, and the row 237.5.
    EXPECT_DOUBLE_EQ(ShopProductCell::setShopProductCellHeight(W()), (W() - 40) / 2 * 305 / 335 + 85);
    EXPECT_EQ(StoreViewCell::setStoreViewCellHeight(), 147);

    auto row = ShopProductCell::create();
    window()->addSubview(row);
    auto taps = std::make_shared<CardTaps>();
    // The row does not keep its delegate alive: once the test lets go of taps, the row's delegate
    // is empty. Whoever sets one has to hold it for as long as taps matter.
    row->setDelegate(taps);
    const Value left = Value::dict({{"id", 1}, {"title", "收纳盒"}, {"price", "￥59"}, {"reserve", 3}});
    row->setShopProductCellWithDict1(Goods(left), Goods());
    EXPECT_TRUE(findById(row, "goods.secondTile")->isHidden());
    EXPECT_TRUE(isShown(row, "库存：3"));
    ASSERT_TRUE(tapText(row, "收纳盒"));
    ASSERT_EQ(taps->taps.size(), 1u);
    EXPECT_EQ(taps->taps[0], left);
    // Without a delegate a tap does nothing.
    taps.reset();
    EXPECT_FALSE(row->delegate());
    tapText(row, "收纳盒");
    row->removeFromSuperview();

    auto store = StoreViewCell::create();
    std::vector<Store> handed;
    store->setGetInShopBlock([&](const Store& s) { handed.push_back(s); });
    // Called before any record is set, the block still runs and gets a nil store, so a receiver
    // has to be ready for that.
    store->getInShop();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].isNil());
    // The store carries no counts; both labels then read "0" instead of staying blank.
    store->setStoreViewCellWithDict(Goods(Value::dict({{"store", Value::dict({{"id", 21}, {"name", "Zarv自营旗舰店"}})}})));
    EXPECT_EQ(findById<ui::Label>(store, "store.goodsCount")->text(), "0");
    EXPECT_EQ(findById<ui::Label>(store, "store.followerCount")->text(), "0");
    store->getInShop();
    EXPECT_EQ(handed.back().id(), 21);
}

}  // namespace
}  // namespace zarv::test
