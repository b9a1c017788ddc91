#include <gtest/gtest.h>

#include "Mall/StorePageHeader.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

StorePageHeader headerOf(V page) { return StorePageHeader::fromPage(StorePageReply(page)); }

// The store's name is what a share carries; the ads take a spacer above and below them.
TEST(StorePageHeaderTest, AFirstPageGivesTheStoreItsAdsAndTheShareTitle) {
    const StorePageHeader header = headerOf(V::dict({{"store", V::dict({{"id", 3}, {"name", "山野户外"}})},
                                                     {"ads", V::array({V::dict({{"id", 1}}), V::dict({{"id", 2}})})}}));
    EXPECT_EQ(header.store.id(), 3);
    EXPECT_EQ(header.shareTitle, "山野户外");
    EXPECT_EQ(header.adRows(), 4);
}

// A page without a store or ads, or with something else in their place, shows an empty store and
// no ad rows.
TEST(StorePageHeaderTest, WithoutAStoreOrAdsTheStoreIsEmptyAndNoAdsShow) {
    for (const V& page : {V::dict({}), V::dict({{"store", V::array()}, {"ads", V::dict({{"id", 1}})}}), V::dict({{"ads", V::array()}}), V()}) {
        SCOPED_TRACE(page.toJSON());
        const StorePageHeader header = headerOf(page);
        EXPECT_TRUE(header.store.exists()) << "an empty record, not none";
        EXPECT_EQ(header.shareTitle, "");
        EXPECT_EQ(header.adRows(), 0);
    }
}

}  // namespace
}  // namespace zarv::test
