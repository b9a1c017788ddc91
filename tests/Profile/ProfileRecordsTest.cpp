// The records of the profile pages and of the signed-in user read the server's values however they
// arrive, and a change written through one view is seen by every holder of the record.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Core/HookedItemEntry.h"
#include "Core/LoginReply.h"
#include "Core/User.h"
#include "foundation/Value.h"

namespace zarv::test {
namespace {

TEST(ProfileRecordsTest, AProfileReadsItsFieldsHoweverTheServerSendsThem) {
    struct Case {
        const char* json;
        int64_t posts, fans;
        int32_t orders, gender;
        std::string levelpic, city;
    };
    const Case cases[] = {
        {R"({"WritePostCount":12,"fans":236,"ordernum":3,"gender":2,"levelpic":"http://l/1.png","city":"北京"})", 12, 236,
         3, 2, "http://l/1.png", "北京"},
        // Numbers sent as texts; a count past 32 bits; a city sent as a number.
        {R"({"WritePostCount":"12","fans":"3000000000","ordernum":"4","gender":"1","levelpic":"","city":10})", 12,
         3000000000, 4, 1, "", "10"},
        // The order count is a 32-bit number and saturates, as it always did.
        {R"({"ordernum":3000000000})", 0, 0, 2147483647, 0, "", ""},
        // Nulls, a badge of another kind, fractions.
        {R"({"WritePostCount":null,"fans":7.9,"levelpic":{"img":"x"},"city":null})", 0, 7, 0, 0, "", ""},
        // No record at all.
        {R"([1,2])", 0, 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const User user(fnd::Value::fromJSON(c.json));
        EXPECT_EQ(user.postCount(), c.posts);
        EXPECT_EQ(user.fansCount(), c.fans);
        EXPECT_EQ(user.orderCount(), c.orders);
        EXPECT_EQ(user.gender(), c.gender);
        EXPECT_EQ(user.levelPictureURL(), c.levelpic);
        EXPECT_EQ(user.city(), c.city);
    }
}

TEST(ProfileRecordsTest, ASignInAnswerGivesItsUserOrIsTheUserItself) {
    struct Case {
        const char* json;
        int64_t uid;
        bool mentionsSina;
        std::string token;
    };
    const Case cases[] = {
        {R"({"user":{"uid":7,"nick":"甲"},"token":"abc","hassina":0})", 7, true, "abc"},
        // A bare profile (the Me page's fresh one) is its own user; a token sent as a number.
        {R"({"uid":"8","nick":"乙","token":12})", 8, false, "12"},
        // A null user is no user: the reply itself is read.
        {R"({"user":null,"uid":9,"hassina":null})", 9, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const LoginReply reply(fnd::Value::fromJSON(c.json));
        EXPECT_EQ(reply.user().uid(), c.uid);
        EXPECT_EQ(reply.mentionsSina(), c.mentionsSina);
        EXPECT_EQ(reply.tokenText(), c.token);
    }
}

TEST(ProfileRecordsTest, AHookWrittenThroughOneEntryIsSeenByTheListThatHoldsIt) {
    const fnd::Value list = fnd::Value::fromJSON(R"([{"a":{"id":"31","name":"键盘"},"tid":5,"isattention":0},{"tid":6}])");
    const HookedItemEntry shown(list.at(0));
    EXPECT_EQ(shown.itemId(), 31);
    EXPECT_EQ(shown.item().name(), "键盘");
    shown.setAttention(1);
    EXPECT_EQ(HookedItemEntry(list.at(0)).isAttention(), 1);
    EXPECT_EQ(list.at(0).get("isattention").intValue(), 1);
    // An entry without its item or goods reads item 0 and hands on nothing.
    const HookedItemEntry bare(list.at(1));
    EXPECT_EQ(bare.itemId(), 0);
    EXPECT_EQ(bare.tid(), 6);
    EXPECT_TRUE(bare.product().isNil());
}

}  // namespace
}  // namespace zarv::test
