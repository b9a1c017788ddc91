/*
 * Checks the rows of the goods page one cell at a time, without opening the page. Most tests build
 * a goods or block record from a literal dictionary, fill a cell with it, then read back the
 * texts, hidden flags, picture addresses and frames a user would see. Several fill the same cell
 * again with different data, so the order of the steps matters: the later checks prove that
 * nothing from the earlier fill is left showing. Row heights come from static functions that need
 * no filled cell, and the expected figures assume a width of 375 points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Item/FenxiangCell.h"
#include "Item/HeadViewCell.h"
#include "Item/ImageCell.h"
#include "Item/RenZhengCell.h"
#include "Item/TuiJianCell.h"
#include "UIDriver.h"
#include "ZarvTest.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

using fnd::Value;

class GoodsEditorialRowsTest : public ZarvTest {};

TEST_F(GoodsEditorialRowsTest, PriceTextsAreExactYuanForFenAndTheServersTextOtherwise) {
    struct Case {
        Value goods;
        const char* text;
    };
    // With type 1 the price is a number of fen: 12900 / 100 gives "129元" with no decimals, while
    // 12950 leaves a remainder and gets two, "129.50元". Type 0 passes its text through unchanged,
    // and a number under type 3 yields an empty text.
    const Case cases[] = {
        {Value::dict({{"type", 1}, {"price", 12900}}), "129元"},
        {Value::dict({{"type", 1}, {"price", 12950}}), "129.50元"},
        {Value::dict({{"type", 1}, {"price", 1999999999}}), "19999999.99元"},  // past float's exact integers
        {Value::dict({{"type", 0}, {"price", "59元起"}}), "59元起"},
        {Value::dict({{"type", 3}, {"price", 12950}}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadViewCell::priceText(Goods(c.goods)), c.text) << c.goods.toJSON();

    auto head = HeadViewCell::create();
    head->setupHeadViewCell(Goods(Value::dict({{"type", 1}, {"price", 12950}, {"yprice", 15900}, {"title", "耳机"}})));
    EXPECT_TRUE(isShown(head, "129.50元"));
    EXPECT_TRUE(isShown(head, "159元"));
    EXPECT_TRUE(findById<ui::Label>(head, "goods.freeShipping")->isHidden());
    // The same head is filled again: an empty yprice must take the old "159元" away, and the text
    // in c comes back inside parentheses.
    head->setupHeadViewCell(Goods(Value::dict({{"type", 1}, {"price", 100}, {"yprice", ""}, {"c", "云驰包邮"}})));
    EXPECT_TRUE(isNotShown(head, "159元"));
    EXPECT_TRUE(isShown(head, "(云驰包邮)"));
}

TEST_F(GoodsEditorialRowsTest, HeadHeightAddsTheTitlePictureMarginsAndPrice) {
    const std::string oneLine = "降噪耳机";
    const std::string twoLines = "头戴式主动降噪蓝牙耳机，三十小时续航，折叠收纳，通勤出差都合适";
    struct Case {
        Value goods;
        int32_t height;
    };
    // The cases differ by one thing each, so the gaps between them can be read off: the second
    // title line adds 462 − 427 = 35, and a price given as text adds 427 − 402 = 25.
    const Case cases[] = {
        {Value::dict({{"title", oneLine}, {"price", "59元"}}), 427},
        {Value::dict({{"title", twoLines}, {"price", "59元"}}), 462},
        // A price in fen is not text: it adds nothing.
        {Value::dict({{"title", oneLine}, {"type", 1}, {"price", 5900}}), 402},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadViewCell::headViewHeight(Goods(c.goods), 375), c.height) << c.goods.toJSON();

    // One line is set without the spacing, two with 6.
    auto head = HeadViewCell::create();
    head->setupHeadViewCell(Goods(Value::dict({{"title", oneLine}})));
    auto oneLineName = std::dynamic_pointer_cast<ui::Label>(findViewByText(head, oneLine));
    ASSERT_TRUE(oneLineName);
    EXPECT_DOUBLE_EQ(oneLineName->attributedText().lineSpacing(), 0);
    head->setupHeadViewCell(Goods(Value::dict({{"title", twoLines}})));
    auto twoLineName = std::dynamic_pointer_cast<ui::Label>(findViewByText(head, twoLines));
    ASSERT_TRUE(twoLineName);
    EXPECT_DOUBLE_EQ(twoLineName->attributedText().lineSpacing(), 6);
}

TEST_F(GoodsEditorialRowsTest, TheStoreStripOrTheGradientLaidOnce) {
    auto head = HeadViewCell::create();
    head->setupHeadViewCell(Goods(Value::dict({{"store", Value::dict({{"name", "声学工坊旗舰店"}, {"isrz", 1},
                                                                        {"head", Value::dict({{"img", "http://127.0.0.1:9/s11.png"}})}})}})));
    EXPECT_TRUE(isShown(head, "声学工坊旗舰店"));
    EXPECT_TRUE(isShown(head, "认证商家"));
    // The strip shows the store's own logo, as the store's other pages do.
    EXPECT_EQ(findById<ui::ImageView>(head, "goods.storeLogo")->imageURL(), "http://127.0.0.1:9/s11.png");
    // A head that has only ever had a store has no gradient view at all, not merely a hidden one.
    // The count further down relies on this.
    EXPECT_FALSE(findById<ui::ImageView>(head, "goods.gradient"));
    head->setupHeadViewCell(Goods(Value::dict({{"store", Value::dict({{"name", "小店"}, {"isrz", 0}})}})));
    EXPECT_TRUE(isShown(head, "小店"));
    EXPECT_TRUE(isNotShown(head, "认证商家"));
    EXPECT_TRUE(findById(head, "store.verifiedText")->isHidden()) << "its outline stands empty";

    auto bare = HeadViewCell::create();
    // Three fills, because a gradient added on every fill would only show up as extra image views
    // after the first.
    for (int i = 0; i < 3; ++i) bare->setupHeadViewCell(Goods(Value::dict({{"title", "无店铺"}})));
    EXPECT_TRUE(findById(bare, "goods.storeBox")->isHidden());
    // The gradient: a picture only, laid once.
    const auto gradient = findById<ui::ImageView>(bare, "goods.gradient");
    ASSERT_TRUE(gradient);
    // Both heads hold the same image views apart from the gradient, so the difference is exactly
    // 1; a gradient laid on each of the three fills would make it 3.
    EXPECT_EQ(findAll<ui::ImageView>(bare).size() - findAll<ui::ImageView>(head).size(), 1u);
    // 375 × 0.853125 is the height of the head picture, about 319.92, so the gradient starts at
    // about 219.92, 100 points above the picture's lower edge.
    EXPECT_DOUBLE_EQ(gradient->frame().y(), 375 * 0.853125 - 100);
}

TEST_F(GoodsEditorialRowsTest, APictureRowRefilledWithTheSameAddressKeepsItsPicture) {
    auto row = ImageCell::create();
    row->setUpImagecellWithDict(PostBlock(Value::dict({{"pic", Value::dict({{"img", "http://127.0.0.1:9/a.png"}, {"w", 750}, {"h", 640}})}})));
    // The height scales the picture to the row's width: 640 / 750 × 375 = 320.
    EXPECT_DOUBLE_EQ(row->imageHeight(), 320);
    // The row's picture.
    const auto picture = findById<ui::ImageView>(row, "goods.articlePicture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->imageURL(), "http://127.0.0.1:9/a.png");
    // Same address, other sizes: nothing changes.
    row->setUpImagecellWithDict(PostBlock(Value::dict({{"pic", Value::dict({{"img", "http://127.0.0.1:9/a.png"}, {"w", 100}, {"h", 300}})}})));
    EXPECT_DOUBLE_EQ(row->imageHeight(), 320);
    // The row keeps its first block too, not just the height: the model still says 640 and not
    // 300.
    EXPECT_DOUBLE_EQ(row->model().h(), 640);
    // Another address takes its own height.
    row->setUpImagecellWithDict(PostBlock(Value::dict({{"pic", Value::dict({{"img", "http://127.0.0.1:9/b.png"}, {"w", 100}, {"h", 300}})}})));
    // 300 / 100 × 375 = 1125. The picture view found earlier is reused, so the pointer held above
    // sees the new address.
    EXPECT_DOUBLE_EQ(row->imageHeight(), 1125);
    EXPECT_EQ(picture->imageURL(), "http://127.0.0.1:9/b.png");

    // Heights: the gap follows the next block; a side of 0 gives no row.
    const Value pic = Value::dict({{"w", 750}, {"h", 640}});
    // The scaled height is 320; a picture block next adds 5, while a text block or an empty block
    // adds 20.
    EXPECT_EQ(ImageCell::setImageCellHeightDict(Picture(pic), PostBlock(Value::dict({{"t", 2}})), row->bounds().width()), 325);
    EXPECT_EQ(ImageCell::setImageCellHeightDict(Picture(pic), PostBlock(Value::dict({{"t", 1}})), row->bounds().width()), 340);
    EXPECT_EQ(ImageCell::setImageCellHeightDict(Picture(pic), PostBlock(), row->bounds().width()), 340);
    // With a zero side even the gap is dropped, so the result is 0 and not 20.
    EXPECT_EQ(ImageCell::setImageCellHeightDict(Picture(Value::dict({{"w", 0}, {"h", 640}})), PostBlock(), row->bounds().width()), 0);
    EXPECT_EQ(ImageCell::setImageCellHeightDict(Picture(Value::dict({{"w", 750}, {"h", 0}})), PostBlock(), row->bounds().width()), 0);
}

TEST_F(GoodsEditorialRowsTest, TheUsersRowShowsAtMostFiveHeads) {
    // (375 − 78) / 5 = 59.4 is the side of one head, and 58 more makes a row of 117.4.
    EXPECT_DOUBLE_EQ(RenZhengCell::renZhengCellHeight(375), (375.0 - 78) / 5 + 58);
    auto row = RenZhengCell::create();
    auto users = [](int n) {
        Value list = Value::array();
        for (int i = 0; i < n; ++i) list.append(Value::dict({{"head", "http://127.0.0.1:9/u" + std::to_string(i) + ".png"}}));
        return list;
    };
    // One row goes from seven users down to none, so heads shown by a fuller list must be hidden
    // again by a shorter one.
    for (auto [n, shown] : {std::pair{7, 5}, {5, 5}, {2, 2}, {0, 0}}) {
        SCOPED_TRACE(n);
        row->setUpRenZhengCell(Goods(Value::dict({{"tc", "36位认证用户参与讨论"}, {"users", users(n)}})));
        int visible = 0;
        for (auto& head : row->userHeadArr()) visible += head->isHidden() ? 0 : 1;
        EXPECT_EQ(visible, shown);
    }
    EXPECT_TRUE(isShown(row, "36位认证用户参与讨论"));
    // Round heads of (W − 78) / 5 in a row from the page's 15-point margin where the caption starts,
    // 7 apart, 8 under the caption; the more icon 15 from the edge.
    const double s = (375.0 - 78) / 5;
    const auto caption = findById<ui::Label>(row, "verified.text")->frame();
    EXPECT_DOUBLE_EQ(caption.x(), 15);
    EXPECT_DOUBLE_EQ(row->userHeadArr()[0]->frame().x(), 15);
    // The last pass had no users, yet the fifth head is still in the array with its frame: heads
    // are hidden, not removed. It starts at 15 + 4 × 66.4 = 280.6 and ends at 340, which leaves 35
    // points at the right for the icon.
    EXPECT_DOUBLE_EQ(row->userHeadArr()[4]->frame().x(), 15 + 4 * (s + 7));
    EXPECT_DOUBLE_EQ(row->userHeadArr()[0]->frame().width(), s);
    EXPECT_DOUBLE_EQ(row->userHeadArr()[0]->cornerRadius(), s / 2);
    EXPECT_DOUBLE_EQ(row->userHeadArr()[0]->frame().y(), caption.maxY() + 8);
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(row, "verified.more")->frame().maxX(), 360);
}

TEST_F(GoodsEditorialRowsTest, TheBarsShareAreaFollowsTheOnlineFlag) {
    for (bool online : {true, false}) {
        // The flag is stored before the bar is made, and each value gets a new bar. Only the share
        // area depends on it; the favourite and buy buttons stay visible both times.
        fnd::UserDefaults::standard()->setBool(online, "Products_Online");
        auto bar = FenxiangCell::fenXiangCell(AppEnvironment::current(), 375);
        EXPECT_EQ(findById(bar, "goods.share")->isHidden(), !online);
        EXPECT_FALSE(bar->shouCangBtn()->isHidden());
        EXPECT_FALSE(findById<ui::Button>(bar, "goods.buy")->isHidden());
    }
}

}  // namespace
}  // namespace zarv::test
