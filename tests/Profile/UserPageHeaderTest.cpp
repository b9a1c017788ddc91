#include <gtest/gtest.h>

#include "Profile/UserPageHeader.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

// The counts come from the user; the verified items are the page's own copy, so a change to the
// reply's list does not reach the page.
TEST(UserPageHeaderTest, AFirstPageGivesTheUserTheCountsAndAnOwnCopyOfTheVerifiedItems) {
    const V verified = V::array({V::dict({{"id", 61}})});
    const UserPageHeader header = UserPageHeader::fromPage(
        UserPage(V::dict({{"huinfo", V::dict({{"uid", 8}, {"nick", "小林"}, {"fans", 12}, {"care", 3}})}, {"hrzs", verified}})));
    EXPECT_EQ(header.user.nick(), "小林");
    EXPECT_EQ(header.fans, 12);
    EXPECT_EQ(header.follows, 3);
    V(verified).append(V::dict({{"id", 62}}));
    EXPECT_EQ(header.verifications.size(), 1u);

    const UserPageHeader none = UserPageHeader::fromPage(UserPage(V::dict({{"hrzs", "无"}})));
    EXPECT_FALSE(none.user.exists());
    EXPECT_EQ(none.fans, 0);
    EXPECT_TRUE(none.verifications.value().isArray());
}

}  // namespace
}  // namespace zarv::test
