#include <gtest/gtest.h>

#include "Circle/CircleHomeHeader.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

V items(int count) {
    V out = V::array();
    for (int i = 0; i < count; ++i) out.append(V::dict({{"id", 500 + i}, {"name", "物件" + std::to_string(i)}}));
    return out;
}

// At most three ranked items show; the owners' line counts the verified owners, not the heads sent.
TEST(CircleHomeHeaderTest, ThreeRankedItemsAtMostAndTheOwnersLineByTheirTotal) {
    struct Case {
        int ranked;
        size_t shown;
        int64_t owners;
        const char* ownersText;
    };
    for (const Case c : {Case{0, 0, 0, "尚无人认证拥有"}, Case{2, 2, 1, "认证已拥有(1)"}, Case{5, 3, 12, "认证已拥有(12)"}}) {
        SCOPED_TRACE(c.ranked);
        const CircleHomeHeader header = CircleHomeHeader::fromPage(
            CircleHomeReply(V::dict({{"toxic", items(c.ranked)}, {"dwtotal", 45}, {"rztotal", c.owners}, {"users", items(2)}})));
        EXPECT_EQ(header.rankedShown(), c.shown);
        EXPECT_EQ(header.ownersText(), c.ownersText);
        EXPECT_EQ(header.itemTotalText(), "本版共45个Zarv");
        EXPECT_EQ(header.owners.size(), 2u);
    }
}

// The pinned posts are rows; a page without them, or with something else in their place, has none.
TEST(CircleHomeHeaderTest, PinnedPostsAreRowsAndAnythingButAListIsNone) {
    EXPECT_EQ(CircleHomeHeader::fromPage(CircleHomeReply(V::dict({{"top", V::array({V::dict({{"id", 9}})})}}))).pinned.size(), 1u);
    for (const V& top : {V(), V("置顶"), V::dict({{"id", 9}})}) {
        const CircleHomeHeader header = CircleHomeHeader::fromPage(CircleHomeReply(V::dict({{"top", top}})));
        EXPECT_TRUE(header.pinned.value().isArray()) << top.toJSON();
        EXPECT_EQ(header.pinned.size(), 0u);
    }
}

}  // namespace
}  // namespace zarv::test
