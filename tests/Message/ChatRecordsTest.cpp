/*
 * Builds chat records from loosely typed values and checks what their getters give back. One value
 * type carries server dictionaries, store rows and parsed JSON, so each test feeds an input
 * through a model's factory or constructor and reads the typed fields. Two contrasts run through
 * the cases: a number may arrive as a number or as text, and an absent text differs from an empty
 * one. Input of the wrong shape still has a defined result: no model for a server message, an
 * empty record for a user, push, attachment or like.
 */
#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "Core/BePraiseRecord.h"
#include "Core/ChatPictureLinks.h"
#include "Core/ChatPushPayload.h"
#include "Core/ChatVoiceNote.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/ChatLinkModel.h"
#include "Message/PrivateUserMessageModel.h"
#include "foundation/Value.h"

namespace zarv::test {
namespace {

using V = fnd::Value;

TEST(ChatRecordsTest, ServerMessagesMapTheirKeysWhetherNumbersComeAsNumbersOrTexts) {
    // The message id is 2^53 + 1, the first whole number a double cannot hold. Read through
    // floating point it would come back as 9007199254740992, so the exact match below requires an
    // integer path for the number and for the text.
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
    // A list is not unwrapped, even when it holds a valid record, and a bare text is no record
    // either. Both give a null model here, whereas PrivateUserMessageModel::modelWithSeverDic
    // answers such input with an empty model.
    EXPECT_FALSE(PrivateChatMessageModel::modelWithSeverDic(V::array({V::dict({{"msgid", 1}})})));
    EXPECT_FALSE(PrivateChatMessageModel::modelWithSeverDic("msgid"));
}

TEST(ChatRecordsTest, MissingTextsAreAbsentNotEmptyWhileNewRecordsStartEmpty) {
    // A default-built record starts with empty texts, but one read from a dictionary has no text
    // where the key is missing. Code that tests for presence therefore sees a difference between
    // the two. The failure text is the exception: it is absent from the start.
    PrivateChatMessageModel fresh;
    EXPECT_EQ(fresh.content(), std::optional<std::string>(""));
    EXPECT_EQ(fresh.excontent(), V(""));
    EXPECT_EQ(fresh.reserveText1(), std::optional<std::string>(""));
    EXPECT_FALSE(fresh.sendFailedStr());

    // Three inputs in one row: content is present but null, nick is present but empty, and
    // excontent, head and reserveText1 are missing. Null and missing both read as absent, while
    // the empty nick stays an empty text.
    auto read = PrivateChatMessageModel::modelWithDic(V::dict({{"messageId", 5}, {"content", V::null()}, {"nick", ""}}));
    EXPECT_FALSE(read->content()) << "a null or missing text is no text";
    EXPECT_TRUE(read->excontent().isNil());
    EXPECT_EQ(read->nick(), std::optional<std::string>(""));
    EXPECT_FALSE(read->head());
    EXPECT_FALSE(read->reserveText1());
    // The store's columns are read by their own names; the server's are not.
    EXPECT_EQ(PrivateChatMessageModel::modelWithDic(V::dict({{"msgid", 42}}))->messageId(), 0);
}

TEST(ChatRecordsTest, StoredTextsKeepTextsAndNumbersAndDropEveryOtherKind) {
    // An unset text means the getter must report no text at all, which the empty-text case keeps
    // apart from "".
    struct Case {
        const char* name;
        V value;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"a text", V("在吗"), "在吗"},
        {"an empty text", V(""), ""},
        {"a whole number", V(int64_t{9007199254740993LL}), "9007199254740993"},
        {"a negative number", V(-7), "-7"},
        {"null", V::null(), std::nullopt},
        {"a record", V::dict({{"a", 1}}), std::nullopt},
        {"a list", V::array({V("x")}), std::nullopt},
    };
    for (const auto& c : cases) {
        // One row carries the value under four keys, so the same conversion rule is checked in
        // three models. Each model picks out its own keys and ignores the rest.
        const V row = V::dict({{"content", c.value}, {"reserveText2", c.value}, {"lableIcon", c.value}, {"linkNick", c.value}});
        EXPECT_EQ(PrivateChatMessageModel::modelWithDic(row)->content(), c.text) << c.name;
        EXPECT_EQ(PrivateChatMessageModel::modelWithDic(row)->reserveText2(), c.text) << c.name;
        EXPECT_EQ(PrivateUserMessageModel::modelWithDic(row)->lableIcon(), c.text) << c.name;
        EXPECT_EQ(ChatLinkModel::modelWithDic(row)->linkNick(), c.text) << c.name;
    }
}

// The store's column is spelled linkhead and the model's field linkHead. Both are accepted, and
// the column wins when both are present. With neither key the head keeps its initial empty text,
// but a null column clears it to absent.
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

    // The owner and the unread count come as texts and the time as a number beyond 32 bits, and
    // all must convert. The sendFailedStr key is supplied on purpose to show that a conversation
    // row drops it.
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

    // None of these four is a dictionary, and the list shows that a user wrapped in an array is
    // not taken out of it. The result is still a model, with id 0 and empty texts, so it can be
    // read without a null check.
    for (const V& notAUser : {V(), V::null(), V::array({V::dict({{"uid", 5}})}), V("5")}) {
        auto empty = PrivateUserMessageModel::modelWithSeverDic(notAUser);
        EXPECT_EQ(empty->UID(), 0);
        EXPECT_EQ(empty->nick(), std::optional<std::string>(""));
        EXPECT_EQ(empty->head(), std::optional<std::string>(""));
    }
}

// A push's kind, counts and receiver read however the server sends them; a receiver id is read in
// full 64 bits, so ids above 2^31 - 1 stay apart.
TEST(ChatRecordsTest, PushPayloadsReadTheirKindCountAndReceiverTheWayTheServerMaySendThem) {
    // In the second case 4294977382 is 2^32 + 10086. Cut to 32 bits it would become 10086, the
    // receiver of the first case, and a push could be taken for another user's. The last two rows
    // give kind 0, which stands for no readable kind: a null, a list as receiver and a payload
    // that is itself a list all fall back to zero.
    const struct {
        const char* json;
        ChatPushKind kind;
        int32_t nr;
        int64_t touid;
    } cases[] = {
        {R"({"f": 1, "touid": 10086})", ChatPushKind::PrivateMessage, 0, 10086},
        {R"({"f": "1", "touid": "4294977382"})", ChatPushKind::PrivateMessage, 0, 4294977382LL},
        {R"({"f": 2.0, "nr": "7"})", ChatPushKind::Praise, 7, 0},
        {R"({"f": 200, "nr": 3})", ChatPushKind::ReplyQuiet, 3, 0},
        {R"({"f": null, "nr": null, "touid": [1]})", static_cast<ChatPushKind>(0), 0, 0},
        {R"([{"f": 1}])", static_cast<ChatPushKind>(0), 0, 0},
    };
    for (const auto& c : cases) {
        const ChatPushPayload payload(V::fromJSON(c.json));
        EXPECT_EQ(payload.kind(), c.kind) << c.json;
        EXPECT_EQ(payload.nr(), c.nr) << c.json;
        EXPECT_EQ(payload.touid(), c.touid) << c.json;
    }
    // An alert text is there or not; a number counts as its text.
    EXPECT_FALSE(ChatPushPayload(V::fromJSON(R"({"f": 3, "ac": null})")).hasAc());
    // The number 12 is read as the text "12", while the null above counts as no alert.
    EXPECT_EQ(ChatPushPayload(V::fromJSON(R"({"f": 3, "ac": 12})")).ac(), "12");
    EXPECT_EQ(ChatPushPayload(V::fromJSON(R"({"f": 5, "c": {"id": 9}})")).item(), V::dict({{"id", 9}}));
}

// Attachments are JSON texts: a voice note written here reads back as written, and what is not
// JSON (the local path of a picture still sending) reads as an empty record.
TEST(ChatRecordsTest, AttachmentsReadBackFromTheirJsonTexts) {
    // The writer and the reader are checked against each other: the duration 4200 and the path go
    // into one JSON text and come out again. The text form of the duration, "1500", is accepted as
    // well.
    const auto note = ChatVoiceNote::fromExcontent(V(ChatVoiceNote::excontentFor(4200, "/tmp/voice/1.aac")));
    EXPECT_EQ(note.time(), 4200);
    EXPECT_EQ(note.url(), "/tmp/voice/1.aac");
    EXPECT_EQ(ChatVoiceNote::fromExcontent(V(R"({"time": "1500", "url": "v.aac"})")).time(), 1500);

    const struct {
        V excontent;
        const char* big;
        const char* small;
    } pictures[] = {
        {V(R"({"big": "b.png", "small": "s.png"})"), "b.png", "s.png"},
        {V("/var/mobile/Documents/chat/1718601200000"), "", ""},
        {V(""), "", ""},
        {V(), "", ""},
        {V::dict({{"big", "b.png"}}), "", ""},  // only a text is parsed
    };
    // The last case holds the right key in a real dictionary and still gives empty links, so
    // callers must hand over the JSON text and not a value already parsed.
    for (const auto& c : pictures) {
        const auto links = ChatPictureLinks::fromExcontent(c.excontent);
        EXPECT_EQ(links.big(), c.big) << c.excontent.toJSON();
        EXPECT_EQ(links.small(), c.small) << c.excontent.toJSON();
    }
}

// A like names its liker (the first of the users) and the liked post, whose kind may come as text.
TEST(ChatRecordsTest, LikesReceivedNameTheFirstUserAndThePost) {
    // The two users give their ids in different forms, "31" as text and 32 as a number, and the
    // first one in the list is the liker. The type "4" must convert from text before isVideoPost
    // can hold.
    const BePraiseRecord like(V::fromJSON(R"({"ct": "1718601200000",
        "users": [{"uid": "31", "nick": "阿木"}, {"uid": 32}],
        "beReplyModel": {"tid": "905", "type": "4", "title": "开箱", "firstpic": {"img": "p.jpg"}, "video": {"url": "v.mp4"}}})"));
    EXPECT_EQ(like.ct(), 1718601200000LL);
    EXPECT_EQ(like.liker().uid(), 31);
    EXPECT_EQ(like.liker().nick(), "阿木");
    EXPECT_EQ(like.topic().tid(), 905);
    EXPECT_TRUE(like.topic().isVideoPost());
    EXPECT_EQ(like.topic().firstpic().img(), "p.jpg");
    EXPECT_EQ(like.topic().videoURL(), "v.mp4");

    // An empty user list, a single user in place of a list, and a payload that is a list all leave
    // no liker. The missing post is also no video post, so the kind can be asked for without
    // checking exists first.
    for (const char* json : {R"({"users": [], "beReplyModel": null})", R"({"users": {"uid": 31}})", R"([])"}) {
        const BePraiseRecord empty(V::fromJSON(json));
        EXPECT_FALSE(empty.liker().exists()) << json;
        EXPECT_FALSE(empty.topic().exists()) << json;
        EXPECT_FALSE(empty.topic().isVideoPost()) << json;
    }
}

}  // namespace
}  // namespace zarv::test
