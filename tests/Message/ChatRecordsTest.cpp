#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "Message/ChatLinkModel.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/PrivateUserMessageModel.h"
#include "foundation/Value.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

TEST(ChatRecordsTest, ServerMessagesMapTheirKeysWhetherNumbersComeAsNumbersOrTexts) {
    const V asNumbers = V::dict({{"c", "在吗"}, {"exc", "{\"big\":\"b.png\"}"}, {"msgid", 9007199254740993LL}, {"ct", 1718601200000LL},
                                 {"tp", 2}, {"uid", 123}, {"touid", 100086}});
    const V asTexts = V::dict({{"c", "在吗"}, {"exc", "{\"big\":\"b.png\"}"}, {"msgid", "9007199254740993"}, {"ct", "1718601200000"},
                               {"tp", "2"}, {"uid", "123"}, {"touid", "100086"}});
    for (const V& server : {asNumbers, asTexts}) {
        auto m = PrivateChatMessageModel::modelWithSeverDic(server);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->messageId(), 9007199254740993LL);
        EXPECT_EQ(m->createTime(), 1718601200000LL);
        EXPECT_EQ(m->messageType(), 2);
        EXPECT_EQ(m->fromUserId(), 123);
        EXPECT_EQ(m->toUserId(), 100086);
        EXPECT_EQ(m->content(), "在吗");
        EXPECT_EQ(m->excontent(), V("{\"big\":\"b.png\"}"));
        // Received: unread, confirmed, not played.
        EXPECT_EQ(m->status(), 0);
        EXPECT_EQ(m->local(), kChatSendStateConfirmed);
        EXPECT_EQ(m->soundPlay(), 0);
    }
    EXPECT_FALSE(PrivateChatMessageModel::modelWithSeverDic(V::array({V::dict({{"msgid", 1}})})));
    EXPECT_FALSE(PrivateChatMessageModel::modelWithSeverDic("msgid"));
}

TEST(ChatRecordsTest, MissingTextsAreAbsentNotEmptyWhileNewRecordsStartEmpty) {
    PrivateChatMessageModel fresh;
    EXPECT_EQ(fresh.content(), std::optional<std::string>(""));
    EXPECT_EQ(fresh.excontent(), V(""));
    EXPECT_EQ(fresh.reserveText1(), std::optional<std::string>(""));
    EXPECT_FALSE(fresh.sendFailedStr());

    auto read = PrivateChatMessageModel::modelWithDic(V::dict({{"messageId", 5}, {"content", V::null()}, {"nick", ""}}));
    EXPECT_FALSE(read->content()) << "a null or missing text is no text";
    EXPECT_TRUE(read->excontent().isNil());
    EXPECT_EQ(read->nick(), std::optional<std::string>(""));
    EXPECT_FALSE(read->head());
    EXPECT_FALSE(read->reserveText1());
    // The store's columns are read by their own names; the server's are not.
    EXPECT_EQ(PrivateChatMessageModel::modelWithDic(V::dict({{"msgid", 42}}))->messageId(), 0);
}

TEST(ChatRecordsTest, RowsTakeTheStoreSpellingOfTheHeadLast) {
    struct Case {
        const char* name;
        V dic;
        std::optional<std::string> head;
    };
    const Case cases[] = {
        {"field name only", V::dict({{"linkHead", "a.png"}}), "a.png"},
        {"column name only", V::dict({{"linkhead", "b.png"}}), "b.png"},
        {"both: the column, read last", V::dict({{"linkHead", "a.png"}, {"linkhead", "b.png"}}), "b.png"},
        {"neither", V::dict({{"linkNick", "x"}}), ""},
        {"null column", V::dict({{"linkhead", V::null()}}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ChatLinkModel::modelWithDic(c.dic)->linkHead(), c.head) << c.name;

    auto row = ChatLinkModel::modelWithDic(V::dict({{"meUID", "7"}, {"linkToId", 123}, {"unread", "4"}, {"linkType", 1},
                                                    {"sendFailedStr", "x"}, {"messageCreateTime", 1718601200000LL}}));
    EXPECT_EQ(row->meUID(), 7);
    EXPECT_EQ(row->unread(), 4);
    EXPECT_EQ(row->messageCreateTime(), 1718601200000LL);
    EXPECT_FALSE(row->sendFailedStr()) << "rows keep no send failure";
}

TEST(ChatRecordsTest, ServerUsersGiveOnlyTheirIdNickHeadAndGender) {
    auto peer = PrivateUserMessageModel::modelWithSeverDic(
        V::dict({{"uid", "123"}, {"nick", "Zarv小秘书"}, {"head", "h.png"}, {"gender", 2}, {"lableIcon", "l.png"}, {"isProve", 1}}));
    EXPECT_EQ(peer->UID(), 123);
    EXPECT_EQ(peer->nick(), "Zarv小秘书");
    EXPECT_EQ(peer->head(), "h.png");
    EXPECT_EQ(peer->gender(), 2);
    EXPECT_FALSE(peer->lableIcon()) << "not taken from the server record";
    EXPECT_EQ(peer->isProve(), 0);

    for (const V& notAUser : {V(), V::null(), V::array({V::dict({{"uid", 5}})}), V("5")}) {
        auto empty = PrivateUserMessageModel::modelWithSeverDic(notAUser);
        EXPECT_EQ(empty->UID(), 0);
        EXPECT_EQ(empty->nick(), std::optional<std::string>(""));
        EXPECT_EQ(empty->head(), std::optional<std::string>(""));
    }
}

}  // namespace
}  // namespace zarv::test
