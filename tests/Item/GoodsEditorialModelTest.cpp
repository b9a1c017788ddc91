/*
 * Checks how the reply for a goods page is turned into a model, with no view or server involved.
 * The tests build a reply from dictionary values, pass it through fromReply and read the fields
 * and row counts of the result.
 */
#include <gtest/gtest.h>

#include <string>

#include "Item/GoodsEditorialModel.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

// Titles carry the index, so a title read back shows that the order was kept.
V goodsList(int count) {
    V out = V::array();
    for (int i = 0; i < count; ++i) out.append(V::dict({{"id", 100 + i}, {"title", "推荐" + std::to_string(i)}}));
    return out;
}

TEST(GoodsEditorialModelTest, AReplyFillsTheGoodsItsBodyAndWhatASharesCarries) {
    const GoodsEditorialModel model = GoodsEditorialModel::fromReply(GoodsPageReply(V::dict({
        {"pinfo", V::dict({{"id", 9}, {"title", "降噪耳机"}, {"iscoll", 1},
                           {"ti", V::array({V::dict({{"t", 1}, {"c", "开箱"}}), V::dict({{"t", 2}})})}})},
        {"push", goodsList(3)},
        {"share", "http://127.0.0.1/share/goods/9"},
    })));
    EXPECT_EQ(model.goods.id(), 9);
    EXPECT_EQ(model.body.size(), 2u);
    EXPECT_EQ(model.body.at(0).content(), "开箱");
    EXPECT_EQ(model.recommended.at(2).title(), "推荐2");
    EXPECT_TRUE(model.collected);
    EXPECT_EQ(model.shareTitle, "降噪耳机");
    EXPECT_EQ(model.shareURL, "http://127.0.0.1/share/goods/9");
    // This reply has no "users" key, so the goods gets no users' row.
    EXPECT_EQ(model.usersRows(), 0);

    // A null reply still gives a usable model whose parts are empty.
    const GoodsEditorialModel none = GoodsEditorialModel::fromReply(GoodsPageReply(V()));
    EXPECT_FALSE(none.goods.exists());
    EXPECT_FALSE(none.collected);
    EXPECT_TRUE(none.body.empty());
    EXPECT_EQ(none.recommendedRows(), 0);
}

// Only a favourite state of 1 is kept; the users' row shows when the goods sends its users, even
// none of them.
TEST(GoodsEditorialModelTest, TheFavouriteAndTheUsersRowFollowWhatTheGoodsSends) {
    struct Case {
        V goods;
        bool collected;
        int64_t usersRows;
    };
    // A state of 2 does not count as a favourite, while the string "1" counts like the number. For
    // the users' row an empty array counts as sent, but null does not.
    const Case cases[] = {
        {V::dict({{"iscoll", 2}, {"users", V::array({V::dict({{"uid", 7}})})}}), false, 1},
        {V::dict({{"iscoll", "1"}, {"users", V::array()}}), true, 1},
        {V::dict({{"iscoll", 0}, {"users", V()}}), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods.toJSON());
        const GoodsEditorialModel model = GoodsEditorialModel::fromReply(GoodsPageReply(V::dict({{"pinfo", c.goods}})));
        EXPECT_EQ(model.collected, c.collected);
        EXPECT_EQ(model.usersRows(), c.usersRows);
    }
}

// A heading row, then two goods a row; the last row may hold one.
TEST(GoodsEditorialModelTest, RecommendationsTakeAHeadingAndTwoARow) {
    struct Case {
        int goods;
        int64_t rows;
    };
    // The rows are 1 plus half the goods, rounded up: 5 goods give 1 + 3 = 4, as do 6. With no
    // goods the heading goes too, so the count is 0.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}, Case{5, 4}, Case{6, 4}}) {
        SCOPED_TRACE(c.goods);
        EXPECT_EQ(GoodsEditorialModel::fromReply(GoodsPageReply(V::dict({{"push", goodsList(c.goods)}}))).recommendedRows(), c.rows);
    }
}

}  // namespace
}  // namespace zarv::test
