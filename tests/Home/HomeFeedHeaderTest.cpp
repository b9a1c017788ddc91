/*
 * Checks how a page reply becomes the feed's header: its banners, its category cards, the
 * missed-posts counts and the rows of the category strip. The helpers build replies as plain value
 * trees, and HomeFeedHeader::fromPage takes such a reply together with a flag for an answered page
 * and the header held so far. No server or view takes part, so the expectations follow from those
 * three inputs alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Home/HomeFeedHeader.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

V list(std::vector<V> items) {
    V out = V::array();
    for (auto& item : items) out.append(item);
    return out;
}
V banner(const std::string& title, V img) { return V::dict({{"title", title}, {"pic", V::dict({{"img", img}})}}); }
V cards(int count) {
    V out = V::array();
    for (int i = 0; i < count; ++i) out.append(V::dict({{"id", 100 + i}, {"name", "分类" + std::to_string(i)}}));
    return out;
}
HomeFeedReply page(V ads, V cardList, int misstopic, int missdate) {
    return HomeFeedReply(V::dict({{"ads", ads}, {"cards", cardList}, {"misstopic", misstopic}, {"missdate", missdate}}));
}

TEST(HomeFeedHeaderTest, TheCarouselKeepsTheAdsWithAPictureInTheServersOrder) {
    // The second banner's picture is nil and the third's is a number, so both are dropped; the
    // first and fourth stay in that order.
    const V ads = list({banner("新品", V("http://x/1.png")), banner("没有图", V()), banner("数字", V(7)),
                        banner("活动", V("http://x/2.png"))});
    const HomeFeedHeader header = HomeFeedHeader::fromPage(page(ads, cards(3), 0, 0), true, {});
    std::vector<std::string> titles;
    for (const HomeBannerRecord ad : header.banners) titles.push_back(ad.value().get("title").stringValue());
    EXPECT_EQ(titles, (std::vector<std::string>{"新品", "活动"}));
    EXPECT_EQ(header.cards.size(), 3u);
}

TEST(HomeFeedHeaderTest, TheMissedPostsPromptIsDueWithBothCountsAndAFailedPageKeepsThem) {
    EXPECT_TRUE(HomeFeedHeader::fromPage(page(V::array(), V::array(), 4, 3), true, {}).missed.due());
    EXPECT_FALSE(HomeFeedHeader::fromPage(page(V::array(), V::array(), 4, 0), true, {}).missed.due());
    EXPECT_FALSE(HomeFeedHeader::fromPage(page(V::array(), V::array(), 0, 3), true, {}).missed.due());

    HomeFeedHeader held;
    held.missed = {4, 3};
    // A nil reply with the flag false stands for a failed page, so the held 4 posts and 3 days
    // must come through unchanged.
    const HomeFeedHeader failed = HomeFeedHeader::fromPage(HomeFeedReply(V()), false, held);
    EXPECT_EQ(failed.missed.posts, 4);
    EXPECT_EQ(failed.missed.days, 3);
    EXPECT_EQ(failed.cards.size(), 0u);
    // An answered page replaces the held counts, with zeros too.
    EXPECT_FALSE(HomeFeedHeader::fromPage(page(V::array(), V::array(), 0, 0), true, held).missed.due());
}

// Five places to a row; with six cards or more the folded row's fifth place is "更多分类", and the
// unfolded strip ends with the "<<" place.
TEST(HomeFeedHeaderTest, TheStripShowsOneRowFoldedAndEveryCardAndTheFoldPlaceUnfolded) {
    struct Case {
        int cards;
        bool folds;
        int64_t folded, unfolded;
    };
    // Unfolded, the fold place counts as one more: 9 cards make 10 places and 2 rows, 10 cards
    // make 11 places and 3 rows. Five cards have no fold place and still fit one row.
    const Case cases[] = {{0, false, 0, 0}, {1, false, 1, 1}, {5, false, 1, 1}, {6, true, 1, 2},
                          {9, true, 1, 2},  {10, true, 1, 3}, {14, true, 1, 3}, {15, true, 1, 4}};
    for (const Case& c : cases) {
        const HomeFeedHeader header = HomeFeedHeader::fromPage(page(V::array(), cards(c.cards), 0, 0), true, {});
        SCOPED_TRACE(c.cards);
        EXPECT_EQ(header.foldsStrip(), c.folds);
        EXPECT_EQ(header.stripRows(false), c.folded);
        EXPECT_EQ(header.stripRows(true), c.unfolded);
    }
}

}  // namespace
}  // namespace zarv::test
