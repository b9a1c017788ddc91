/*
 * Checks the two author rows of a post page: the full one with certified items and the short one
 * without them. Heights are asked for without creating a cell, while contents are read from filled
 * cells by view id. The full cell is filled twice with opposite data, so each part is seen both
 * filled and empty.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AppTest.h"
#include "Post/TieZiMasterCell.h"
#include "Post/TieZiMasterCell_2.h"
#include "UIDriver.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

// Serves both as certified items and as users, since the records carry just an id, counted from 1,
// and an empty head address.
fnd::Value list(int n) {
    auto out = fnd::Value::array();
    for (int i = 0; i < n; ++i) out.append(fnd::Value::dict({{"id", i + 1}, {"head", ""}}));
    return out;
}

fnd::Value masterCellPraise(int users) { return fnd::Value::dict({{"users", list(users)}}); }

class TieZiMasterCellTest : public AppTest {};

TEST_F(TieZiMasterCellTest, Heights) {
    // The parts add up. The full row starts at 128 and gains 70 for items, 58 for users and 10 for
    // the split, so 128 + 70 + 58 + 10 = 266. The short row starts at 51 and ignores the items: 51
    // + 58 + 10 = 119.
    struct Case {
        int items, users;
        bool split;
        int full, shortRow;
    };
    // 375 × 0.15 (single precision) = 56.25…: 56.25 + 210 = 266.
    const Case cases[] = {
        {0, 3, true, 196, 119}, {0, 0, true, 138, 61}, {0, 0, false, 128, 51},
        {7, 3, true, 266, 119}, {7, 0, true, 208, 61}, {7, 0, false, 198, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.users << " users, split " << c.split);
        EXPECT_EQ(TieZiMasterCell::tieZiMasterCellHeightZarvs(RecordList<RelatedItem>(list(c.items)), PraiseInfo(masterCellPraise(c.users)), c.split, 375), c.full);
        EXPECT_EQ(TieZiMasterCell_2::tieZiMasterCell_2HeightPraise(PraiseInfo(masterCellPraise(c.users)), c.split), c.shortRow);
    }
}

TEST_F(TieZiMasterCellTest, CertifiedItemsHookedStripAndTaps) {
    auto cell = TieZiMasterCell::create();
    window()->addSubview(cell);
    std::vector<int64_t> items;
    std::vector<std::string> others;
    cell->setZarvHeadAction([&](const RelatedItem& item) { items.push_back(item.id()); });
    cell->setActionComZoom([&](const User& c) { others.push_back(c.nick()); });
    // Seven items and no users: the item strip overflows while the hooked strip has nothing to
    // show.
    cell->setupTieZiMasterCellUser(User(fnd::Value::dict({{"nick", "阿橙"}})), 7, RecordList<RelatedItem>(list(7)),
                                   PraiseInfo(masterCellPraise(0)), 0, User(fnd::Value::dict({{"nick", "家居控"}})), 0, true);
    EXPECT_TRUE(isShown(cell, "Ta的认证Zarv(7)"));
    // The certified items' pictures, in their box; the hooked strip below.
    const auto certified = findById(cell, "author.verified");
    const auto certifiedPictures = findById(cell, "author.verifiedPictures");
    const auto hooked = findById(cell, "post.hookedStrip");
    // The views found here are dereferenced below and checked again after the refill, so the test
    // stops if one is missing.
    ASSERT_TRUE(certified && certifiedPictures && hooked);
    auto strip = findAll<ui::ImageView>(certifiedPictures);
    // Five of the seven items get a picture, while the title above still counts 7.
    ASSERT_EQ(strip.size(), 5u);
    std::vector<double> xs;
    for (auto& v : strip) xs.push_back(v->frame().minX());
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{0, 71, 142, 213, 284}));  // S 56, gap 15
    EXPECT_DOUBLE_EQ(certified->frame().height(), 102);
    EXPECT_TRUE(hooked->isHidden());
    EXPECT_EQ(findById<ui::Label>(cell, "post.hookedCount")->text(), "0");
    // The search order is not sorted here, so the test checks that one item was reported and not
    // which one.
    tap(strip[2]);
    tapText(cell, "家居控");
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(others, std::vector<std::string>{"家居控"});

    // The reverse case on the same cell: no items, three users. The old pictures must go, the box
    // shrinks from 102 to 23, and the strip hidden before comes back.
    cell->setupTieZiMasterCellUser(User(fnd::Value::dict({{"nick", "阿橙"}})), 0, RecordList<RelatedItem>(fnd::Value::array()),
                                   PraiseInfo(masterCellPraise(3)), 3, User(), 0, false);
    EXPECT_TRUE(isShown(cell, "Ta暂无认证Zarv"));
    EXPECT_TRUE(findAll<ui::ImageView>(certifiedPictures).empty());
    EXPECT_DOUBLE_EQ(certified->frame().height(), 23);
    EXPECT_FALSE(hooked->isHidden());
    EXPECT_EQ(findAll<ui::ImageView>(findById(cell, "post.hookedUsers")).size(), 3u);
    cell->removeFromSuperview();

    auto shortRow = TieZiMasterCell_2::create();
    // A count below zero must read "0" in the label, and with no users the strip is hidden and
    // empty.
    shortRow->setupTieZiMasterCell_2User(User(fnd::Value::dict({{"nick", "小白"}})), PraiseInfo(masterCellPraise(0)), -3, 0, true);
    EXPECT_EQ(findById<ui::Label>(shortRow, "post.hookedCount")->text(), "0");
    EXPECT_TRUE(findById(shortRow, "post.hookedStrip")->isHidden());
    EXPECT_TRUE(findById(shortRow, "post.hookedUsers")->subviews().empty());
}

}  // namespace
}  // namespace zarv::test
