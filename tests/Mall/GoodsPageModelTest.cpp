#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mall/GoodsPageModel.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

V some(int count, const std::string& prefix) {
    V out = V::array();
    for (int i = 0; i < count; ++i) out.append(V::dict({{"id", i + 1}, {"title", prefix + std::to_string(i)}, {"c", prefix + std::to_string(i)}}));
    return out;
}
GoodsPageModel modelOf(V reply) { return GoodsPageModel::fromReply(GoodsPageReply(reply)); }

TEST(GoodsPageModelTest, AReplyFillsTheGoodsItsTabsAndWhatASharesCarries) {
    const GoodsPageModel model = modelOf(V::dict({
        {"pinfo", V::dict({{"id", 9}, {"title", "折叠自行车"}, {"online", 1}, {"isattention", 1}, {"articleid", 61},
                           {"ti", some(2, "段落")}, {"images", V::array({V::dict({{"img", "a.jpg"}})})}})},
        {"ptopic", some(3, "帖子")},
        {"pproduct", some(5, "热卖")},
        {"appraises", some(1, "好评")},
        {"appraisetotal", 41},
        {"share", "http://127.0.0.1/share/goods/9"},
    }));
    EXPECT_EQ(model.goods.id(), 9);
    EXPECT_EQ(model.shareTitle, "折叠自行车");
    EXPECT_EQ(model.shareURL, "http://127.0.0.1/share/goods/9");
    EXPECT_EQ(model.itemId, 61);
    EXPECT_TRUE(model.canBuy);
    EXPECT_EQ(model.reviewTotal, 41);
    EXPECT_EQ(model.details.at(1).content(), "段落1");
    // A spacer and then each block; two posts and two goods a row, the last one alone.
    EXPECT_EQ(model.detailRows(), 3);
    EXPECT_EQ(model.postRows(), 2);
    EXPECT_EQ(model.hotGoodsRows(), 3);
    EXPECT_EQ(model.posts.at(2).title(), "帖子2");
    EXPECT_EQ(model.hotGoods.at(4).title(), "热卖4");
}

// Before the first reply, or with a reply that sends no goods: an empty record, nothing to buy.
TEST(GoodsPageModelTest, WithoutGoodsTheRecordIsEmptyAndNoTabHasRows) {
    for (const GoodsPageModel& model : {GoodsPageModel{}, modelOf(V::dict({{"share", "http://127.0.0.1/s"}})), modelOf(V())}) {
        EXPECT_TRUE(model.goods.exists()) << "an empty record, not none";
        EXPECT_EQ(model.goods.title(), "");
        EXPECT_FALSE(model.canBuy);
        EXPECT_FALSE(model.isHooked());
        EXPECT_EQ(model.detailRows(), 0);
        EXPECT_EQ(model.postRows(), 0);
        EXPECT_EQ(model.hotGoodsRows(), 0);
        EXPECT_EQ(model.reviewRows(), 1) << "the no-reviews row";
        EXPECT_TRUE(model.carouselPlaceholder());
    }
}

TEST(GoodsPageModelTest, ReviewRowsAndTheWayToAllReviewsFollowTheReviewsSent) {
    struct Case {
        int reviews;
        int64_t rows;
        bool all;
    };
    for (const Case c : {Case{0, 1, false}, Case{1, 1, false}, Case{2, 2, false}, Case{3, 2, true}, Case{8, 2, true}}) {
        SCOPED_TRACE(c.reviews);
        // The total counts every review of the goods, not those sent.
        const GoodsPageModel model = modelOf(V::dict({{"pinfo", V::dict({})}, {"appraises", some(c.reviews, "评价")}, {"appraisetotal", 2}}));
        EXPECT_EQ(model.reviewRows(), c.rows);
        EXPECT_EQ(model.offersAllReviews(), c.all);
    }
}

// Any state but 0 shows hooked; only 1 is hooked for the next tap.
TEST(GoodsPageModelTest, OnlyAHookedStateOfOneCountsAsHooked) {
    struct Case {
        V sent;
        bool hooked;
    };
    for (const Case& c : {Case{V(1), true}, Case{V(2), false}, Case{V("1"), true}, Case{V(0), false}, Case{V(), false}}) {
        SCOPED_TRACE(c.sent.toJSON());
        const GoodsPageModel model = modelOf(V::dict({{"pinfo", V::dict({{"isattention", c.sent}})}}));
        EXPECT_EQ(model.isHooked(), c.hooked);
    }
    EXPECT_EQ(modelOf(V::dict({{"pinfo", V::dict({{"isattention", 2}})}})).hooked, 2);
}

// The carousel shows the pictures whose address is a text, in order; only a goods without any
// picture shows the placeholder.
TEST(GoodsPageModelTest, TheCarouselShowsThePicturesWithAnAddress) {
    const auto pictures = [](V images) { return modelOf(V::dict({{"pinfo", V::dict({{"images", images}})}})); };
    const GoodsPageModel mixed = pictures(V::array({V::dict({{"img", "a.jpg"}}), V::dict({{"img", 7}}), V::dict({}), V::dict({{"img", "b.jpg"}})}));
    EXPECT_EQ(mixed.carouselPictures(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_FALSE(mixed.carouselPlaceholder());
    const GoodsPageModel unusable = pictures(V::array({V::dict({{"img", V()}})}));
    EXPECT_TRUE(unusable.carouselPictures().empty());
    EXPECT_FALSE(unusable.carouselPlaceholder());
    EXPECT_TRUE(pictures(V::array()).carouselPlaceholder());
}

}  // namespace
}  // namespace zarv::test
