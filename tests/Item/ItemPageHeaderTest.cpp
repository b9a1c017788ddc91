#include <gtest/gtest.h>

#include "Item/ItemPageHeader.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

// Only a state the page was told can be toggled; 2 is hooked. A circle shows only as a record.
TEST(ItemPageHeaderTest, TheHookedStateAndTheCircleFollowTheFirstPage) {
    struct Case {
        V flag;
        bool canHook, hooked;
    };
    for (const Case& c : {Case{V(), false, false}, Case{V(0), false, false}, Case{V(1), true, false}, Case{V(2), true, true}}) {
        SCOPED_TRACE(c.flag.toJSON());
        const ItemPageHeader header = ItemPageHeader::fromPage(ItemPageReply(V::dict({{"flag", c.flag}})));
        EXPECT_EQ(header.canHook(), c.canHook);
        EXPECT_EQ(header.hooked(), c.hooked);
    }
    const ItemPageHeader header = ItemPageHeader::fromPage(ItemPageReply(
        V::dict({{"am", V::dict({{"id", 61}, {"name", "降噪耳机"}})}, {"community", V::dict({{"id", 3}, {"nick", "数码"}})}, {"flag", 1}})));
    EXPECT_EQ(header.item.name(), "降噪耳机");
    EXPECT_EQ(header.community.nick(), "数码");
    EXPECT_FALSE(ItemPageHeader::fromPage(ItemPageReply(V::dict({{"community", V::array()}}))).community.exists());
}

}  // namespace
}  // namespace zarv::test
