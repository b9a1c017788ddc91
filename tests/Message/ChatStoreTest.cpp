/*
 * Drives the chat store through its asynchronous calls and compares the results with the database
 * file itself. Calls go to the store's queue and answer through completions, so helpers turn each
 * into a value by running the main loop until it arrives. A second connection then reads the rows,
 * schema and indexes directly, and in places adds triggers that make an insert fail. Messages,
 * peers and conversation rows are linked: pages take nicknames from the peers, and private
 * conversation rows count their unread from the messages. The owner is user 7 unless a test names
 * another.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Message/ChatLinkModel.h"
#include "Message/MessagePageMainViewController.h"
#include "Core/PrivateChatMessageModel.h"
#include "Message/PrivateUserMessageModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/LogCapture.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessState.h"
#include "foundation/Sandbox.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using V = fnd::Value;
using Error = std::optional<std::string>;
using MessagePtr = std::shared_ptr<PrivateChatMessageModel>;

// Builds a text message with the fields that paging and unread counting depend on. Status 0 is
// unread, so a message counts as unread unless a test says otherwise. Passing no content gives a
// message whose text is absent, not empty.
MessagePtr message(int64_t id, int64_t from, int64_t to, int64_t time, int status = 0, std::optional<std::string> content = "你好") {
    auto m = std::make_shared<PrivateChatMessageModel>();
    m->setMessageId(id);
    m->setFromUserId(from);
    m->setToUserId(to);
    m->setCreateTime(time);
    m->setStatus(status);
    m->setMessageType(kChatMessageTypeText);
    m->setContent(std::move(content));
    return m;
}

// The picture address contains the uid, so a message joined with the wrong peer would show it.
std::shared_ptr<PrivateUserMessageModel> peer(int64_t uid, std::string nick) {
    auto p = std::make_shared<PrivateUserMessageModel>();
    p->setUID(uid);
    p->setNick(std::move(nick));
    p->setHead("http://127.0.0.1/h" + std::to_string(uid) + ".png");
    return p;
}

// The store as a page would use it: every call's completion awaited on the main run loop. A
// second connection to the file reads what the store wrote, as another process would.
class ChatStoreTest : public ZarvTest {
protected:
    // The user id is stored before the store is opened. Calls that take no owner, such as
    // upDateLinkContentForLinkType, are expected to work on this user's rows.
    void SetUp() override {
        ZarvTest::SetUp();
        fnd::UserDefaults::standard()->setInteger(7, "selfuid");
        if (openInSetUp_) store = AppEnvironment::current().chatStore();
    }
    // Both connections to the file are let go before the base fixture cleans up.
    void TearDown() override {
        file_.reset();
        store.reset();
        ZarvTest::TearDown();
    }

    // Runs a call that reports an optional error and returns what it reported. The outer optional
    // tells whether the completion has come, the inner one whether it carried an error. An empty
    // result therefore means success, and tests compare it with std::nullopt.
    template <class Op>
    Error await(Op op) {
        std::optional<Error> got;
        op([&](const Error& e) { got = e; });
        runUntil([&] { return got.has_value(); });
        return *got;
    }
    Error add(std::vector<MessagePtr> messages) {
        return await([&](auto done) { store->addPrivateChatMessageForArray(std::move(messages), done); });
    }
    // Loads by offset: start counts messages from the newest, so start 20 with size 20 gives the
    // second page of twenty.
    std::vector<MessagePtr> page(int64_t self, int64_t peerUid, int64_t start, int64_t size) {
        std::optional<std::vector<MessagePtr>> got;
        store->loadPrivateChatMessageForSelfUID(self, peerUid, start, size, [&](auto messages) { got = std::move(messages); });
        runUntil([&] { return got.has_value(); });
        return *got;
    }
    // Loads the messages that come below a given time and id. Unlike an offset, this position does
    // not move when newer messages arrive between two pages.
    std::vector<MessagePtr> pageBelow(int64_t self, int64_t peerUid, ChatMessageKey key, int64_t size) {
        std::optional<std::vector<MessagePtr>> got;
        store->loadPrivateChatMessageForSelfUID(self, peerUid, key, size, [&](auto messages) { got = std::move(messages); });
        runUntil([&] { return got.has_value(); });
        return *got;
    }
    // Finds the conversation row of an owner and a partner, and gives a null pointer when there is
    // none.
    std::shared_ptr<ChatLinkModel> row(int64_t me, int64_t to) {
        std::optional<std::shared_ptr<ChatLinkModel>> got;
        store->checkDatabaseForTableName<ChatLinkModel>(ChatTable::ChatLinkTable, V::dict({{"meUID", me}, {"linkToId", to}}),
                                                       [&](auto found, bool, const Error&) { got = found; });
        runUntil([&] { return got.has_value(); });
        return *got;
    }
    // Also used as a round trip: when it returns, the store has handled the calls made before it.
    int32_t noticeCount(int64_t me) {
        std::optional<int32_t> got;
        store->loadChatLinkOnly123UnreadMessageCountForUID(me, [&](int32_t n) { got = n; });
        runUntil([&] { return got.has_value(); });
        return *got;
    }
    // Opened on first use and not in SetUp, so that tests deriving from ChatFileTest can arrange
    // the file before any connection of the fixture touches it.
    fnd::SqliteDatabase& file() {
        if (!file_) file_ = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
        return *file_;
    }
    std::vector<int64_t> ids(const std::vector<MessagePtr>& messages) {
        std::vector<int64_t> out;
        for (auto& m : messages) out.push_back(m->messageId());
        return out;
    }

    std::shared_ptr<QAVDatabaseUtil> store;
    // Read in SetUp, so it has to be changed in a derived fixture's constructor, which runs
    // earlier. Setting it in a test body would be too late.
    bool openInSetUp_ = true;

private:
    std::unique_ptr<fnd::SqliteDatabase> file_;
};

// Tests that lay out the file before the store opens it.
class ChatFileTest : public ChatStoreTest {
protected:
    ChatFileTest() { openInSetUp_ = false; }
};

TEST_F(ChatStoreTest, FileHoldsTheThreeTablesWithTheirExactSchemaAndIndexes) {
    EXPECT_TRUE(std::filesystem::exists(fnd::Sandbox::documents() / "database" / "QAV_ZarV_ChatMessageAbout.db"));
    // SQLite keeps the text of each CREATE statement in sqlite_master. The comparison is by exact
    // text, so spellings such as intger are part of the expected schema. They work because SQLite
    // derives a column's affinity from parts of the type name, and intger contains int.
    std::map<std::string, std::string> sql;
    for (auto& r : file().query("SELECT name, sql FROM sqlite_master")) sql[r.get("name").stringValue()] = r.get("sql").stringValue();
    EXPECT_EQ(sql["PrivateMessageTable"],
              "CREATE TABLE PrivateMessageTable (messageId longlong NOT NULL UNIQUE,fromUserId longlong,toUserId longlong,"
              "content text,excontent text,messageType integer,createTime longlong,status integer,local integer,soundPlay "
              "integer,sendFailedStr text,reserveInt1 integer,reserveInt2 integer,reserveLonglong1 longlong,reserveLonglong2 "
              "longlong,reserveText1 text,reserveText2 text)");
    EXPECT_EQ(sql["PrivateUserTable"],
              "CREATE TABLE PrivateUserTable (UID longlong NOT NULL UNIQUE,nick text,head text,vipType int,gender integer,"
              "lableIcon text,isProve intger,reserveInt1 integer,reserveInt2 integer,reserveLonglong1 longlong,"
              "reserveLonglong2 longlong,reserveText1 text,reserveText2 text)");
    EXPECT_EQ(sql["ChatLinkTable"],
              "CREATE TABLE ChatLinkTable (meUID longlong,linkNick text,linkhead text,contentNick text,content text,messageId "
              "longlong,top int,unread int,showPoint int,local int,messageType int,messageCreateTime longlong,linkType int,"
              "linkToId longlong,meUID_LinkToId Text NOT NULL UNIQUE,reserveInt1 integer,reserveInt2 integer,reserveLonglong1 "
              "longlong,reserveLonglong2 longlong,reserveText1 text,reserveText2 text)");
    EXPECT_EQ(sql["userId"], "CREATE INDEX userId on PrivateMessageTable(fromUserId,toUserId)");
    EXPECT_EQ(sql["messagePairTime"],
              "CREATE INDEX messagePairTime on PrivateMessageTable(fromUserId,toUserId,createTime,messageId)");
}

TEST_F(ChatFileTest, AFileOfTheEarlierStoreOpensWithItsRowsAndGainsThePageIndex) {
    {
        // The file as the earlier store left it: its tables, its one index, and a conversation.
        auto old = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath());
        // The connection lives in its own block, so the earlier file is complete and closed before
        // the store opens it.
        ASSERT_TRUE(old);
        ASSERT_TRUE(old->execute(
            "CREATE TABLE IF NOT EXISTS PrivateMessageTable (messageId longlong NOT NULL UNIQUE,fromUserId longlong,toUserId "
            "longlong,content text,excontent text,messageType integer,createTime longlong,status integer,local integer,soundPlay "
            "integer,sendFailedStr text,reserveInt1 integer,reserveInt2 integer,reserveLonglong1 longlong,reserveLonglong2 "
            "longlong,reserveText1 text,reserveText2 text)"));
        ASSERT_TRUE(old->execute("CREATE INDEX userId on PrivateMessageTable(fromUserId,toUserId)"));
        ASSERT_TRUE(old->execute("INSERT INTO PrivateMessageTable (messageId, fromUserId, toUserId, content, createTime, status) "
                                 "VALUES (1, 8, 7, '早', 10, 0), (2, 7, 8, '早上好', 20, 1)"));
    }
    store = AppEnvironment::current().chatStore();
    ASSERT_TRUE(store->isOpen());
    // Both earlier rows are found, one in each direction, newest time first. Together with the
    // tables and index checked below, this shows that opening adds what is lacking and leaves
    // existing rows alone.
    EXPECT_THAT(ids(page(7, 8, 0, 20)), ElementsAre(2, 1));
    EXPECT_TRUE(file().tableExists("ChatLinkTable"));
    EXPECT_TRUE(file().tableExists("PrivateUserTable"));
    EXPECT_EQ(file().query("SELECT name FROM sqlite_master WHERE name = 'messagePairTime'").size(), 1u);
}

TEST_F(ChatFileTest, AStoreThatCouldNotOpenAnswersEveryCallAtOnce) {
    // Documents/database is a file: no folder, no database.
    ASSERT_TRUE(fnd::Files::writeFileAtomically(fnd::Sandbox::documents() / "database", "x"));
    // The parent folder cannot be created where a plain file has its name, which is a repeatable
    // way to make opening fail.
    store = AppEnvironment::current().chatStore();
    ASSERT_FALSE(store->isOpen());

    // Even without a database, each completion must still come, or callers would wait without end.
    // Writes report this one text, loads give an empty list or 0, and the direct calls return
    // false.
    const Error failed = "打开数据库失败";
    EXPECT_EQ(add({message(1, 8, 7, 10)}), failed);
    EXPECT_EQ(await([&](auto done) { store->upDateSendingToFailedForTableName(ChatTable::ChatLinkTable, done); }), failed);
    EXPECT_EQ(await([&](auto done) { store->addChatLinkForArray({std::make_shared<ChatLinkModel>()}, done); }), failed);
    EXPECT_EQ(await([&](auto done) { store->deleteDatabaseForTableName(ChatTable::ChatLinkTable, {}, done); }), failed);
    EXPECT_TRUE(page(7, 8, 0, 20).empty());
    EXPECT_EQ(noticeCount(7), 0);
    EXPECT_FALSE(store->createTable(ChatTable::ChatLinkTable));
    EXPECT_FALSE(store->clearTable(ChatTable::ChatLinkTable));
}

TEST_F(ChatStoreTest, PagesCountFromTheNewestWithTiesByHigherIdAndCarryTheSendersNick) {
    // 45 messages of the pair 7 and 8, two by two at the same time and in both directions, with
    // other conversations of both users between them.
    std::vector<MessagePtr> all;
    // The time is 5000 - id / 2, so ids 0 and 1 share 5000, ids 2 and 3 share 4999, and id 44 is
    // alone at 4978. Odd ids run from 8 to 7 and even ids from 7 to 8. The other conversations are
    // one step newer, which places them among the pair's messages, where a query with a loose pair
    // condition would pick them up.
    for (int64_t id = 0; id < 45; ++id) {
        const int64_t time = 5000 - id / 2;
        all.push_back(id % 2 ? message(id, 8, 7, time) : message(id, 7, 8, time));
        all.push_back(message(1000 + id, 7, 9, time + 1));
        all.push_back(message(2000 + id, 9, 8, time + 1));
    }
    ASSERT_EQ(add(all), std::nullopt);
    ASSERT_EQ(await([&](auto done) { store->addPrivateUserMessageForArray({peer(8, "小八")}, done); }), std::nullopt);

    // Newest first: times 5000, 4999, ... each holding ids 2k+1 and 2k.
    std::vector<int64_t> order;
    // Within a shared time the higher id comes first, giving 1, 0, 3, 2 and so on. The check
    // against 45 leaves out id 45 in the last round, where 44 has no partner.
    for (int64_t k = 0; k < 23; ++k) {
        if (2 * k + 1 < 45) order.push_back(2 * k + 1);
        order.push_back(2 * k);
    }
    EXPECT_THAT(ids(page(7, 8, 20, 20)), ElementsAreArray(order.begin() + 20, order.begin() + 40));
    EXPECT_THAT(ids(page(8, 7, 0, 3)), ElementsAre(1, 0, 3)) << "the pair from either side";
    // Asks for twenty where five are left, 45 - 40, and gets the short rest.
    EXPECT_THAT(ids(page(7, 8, 40, 20)), ElementsAreArray(order.begin() + 40, order.end()));

    // Pages below a key (time and id): each one starts right below the last one's oldest message,
    // ties included, from either side, and the last is short.
    std::vector<int64_t> walked;
    // Walks the conversation in pages of 7. The first page ends with id 7, whose partner 6 has the
    // same time, so the next page must start with 6. A condition on time alone would skip it or
    // repeat 7. The side asking changes with the parity of the count so far, and the last page
    // holds 45 - 42 = 3 messages.
    for (auto key = std::optional<ChatMessageKey>{}; walked.size() < order.size();) {
        auto older = key ? pageBelow(walked.size() % 2 ? 8 : 7, walked.size() % 2 ? 7 : 8, *key, 7) : page(7, 8, 0, 7);
        // An empty page would leave the key where it is, and the loop would then ask for the same
        // page without end.
        ASSERT_FALSE(older.empty());
        for (auto& m : older) walked.push_back(m->messageId());
        key = ChatMessageKey{older.back()->createTime(), older.back()->messageId()};
    }
    EXPECT_EQ(walked, order);
    EXPECT_TRUE(pageBelow(7, 8, {5000 - 22, 44}, 20).empty()) << "nothing below the first message";

    auto newest = page(7, 8, 0, 2);
    ASSERT_EQ(newest.size(), 2u);
    // Id 1 was sent by 8, whose peer record is stored, so it carries that nickname and picture. Id
    // 0 was sent by 7, who has none, and is still listed, just without a nickname.
    EXPECT_EQ(newest[0]->nick(), "小八");
    EXPECT_EQ(newest[0]->head(), "http://127.0.0.1/h8.png");
    EXPECT_FALSE(newest[1]->nick()) << "no stored peer for the sender 7";

    // A user's notes to themselves are read once.
    ASSERT_EQ(add({message(3000, 7, 7, 1), message(3001, 7, 7, 2)}), std::nullopt);
    EXPECT_THAT(ids(page(7, 7, 0, 20)), ElementsAre(3001, 3000));
    EXPECT_THAT(ids(pageBelow(7, 7, {2, 3001}, 20)), ElementsAre(3000));
}

// Each record with a different value in every field: the file's row holds each under its own
// column, and the record read back is the one written.
TEST_F(ChatStoreTest, EveryFieldLandsInItsOwnColumnAndReadsBackWhole) {
    // Fills the six reserve fields with consecutive values after n, so 10 gives 11 to 16. No two
    // of them agree, and a value written to a neighbouring column would be noticed.
    auto reserves = [](QAVBaseModel& m, int n) {
        m.setReserveInt1(n + 1);
        m.setReserveInt2(n + 2);
        m.setReserveLonglong1(n + 3);
        m.setReserveLonglong2(n + 4);
        m.setReserveText1("备用" + std::to_string(n + 5));
        m.setReserveText2("备用" + std::to_string(n + 6));
    };
    // Gives the row when the query finds exactly one, otherwise an empty value that cannot equal
    // any expected row. A duplicate fails the comparison just as a missing row does.
    auto storedRow = [&](const std::string& sql) {
        const auto rows = file().query(sql);
        return rows.size() == 1 ? rows[0] : V();
    };
    // The unused pointer parameter exists so that the record type can be deduced from the
    // argument, as a lambda has no convenient way to name it in a call. A result other than
    // exactly one record becomes a null pointer.
    auto load = [&]<class Model>(ChatTable table, V select, Model*) {
        std::optional<std::vector<std::shared_ptr<Model>>> found;
        store->loadDatabaseForTableName<Model>(table, select, [&](auto records, const Error&) { found = records; });
        runUntil([&] { return found.has_value(); });
        return found->size() == 1 ? found->front() : nullptr;
    };

    auto m = message(41, 8, 7, 1234, 0, "内容");
    m->setExcontent(V::dict({{"pic", "a.jpg"}}));
    m->setMessageType(kChatMessageTypePicture);
    m->setLocal(kChatSendStateFailed);
    m->setSoundPlay(2);
    m->setSendFailedStr("发送失败");
    reserves(*m, 10);
    ASSERT_EQ(add({m}), std::nullopt);
    // The expected row is written out by column name instead of being taken from the model. The
    // attachment is the one value that changes form, from a dictionary to its JSON text.
    const V messageRow = V::dict({{"messageId", 41}, {"fromUserId", 8}, {"toUserId", 7}, {"content", "内容"},
                                  {"excontent", m->excontent().toJSON()}, {"messageType", 2}, {"createTime", 1234},
                                  {"status", 0}, {"local", 9}, {"soundPlay", 2}, {"sendFailedStr", "发送失败"},
                                  {"reserveInt1", 11}, {"reserveInt2", 12}, {"reserveLonglong1", 13},
                                  {"reserveLonglong2", 14}, {"reserveText1", "备用15"}, {"reserveText2", "备用16"}});
    EXPECT_EQ(storedRow("SELECT * FROM PrivateMessageTable"), messageRow);
    auto loaded = load(ChatTable::PrivateMessageTable, V::dict({{"messageId", 41}}), (PrivateChatMessageModel*)nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::make_tuple(loaded->fromUserId(), loaded->toUserId(), loaded->createTime(), loaded->messageType(),
                              loaded->local(), loaded->soundPlay(), loaded->content(), loaded->sendFailedStr()),
              std::make_tuple(8, 7, 1234, 2, 9, 2, std::optional<std::string>("内容"), std::optional<std::string>("发送失败")));
    // The store does not parse the attachment again, so a dictionary that was written comes back
    // as a text and the reader has to parse it.
    EXPECT_EQ(loaded->excontent(), V(m->excontent().toJSON())) << "the attachment reads back as its JSON text";
    EXPECT_EQ(std::make_tuple(loaded->reserveInt1(), loaded->reserveInt2(), loaded->reserveLonglong1(),
                              loaded->reserveLonglong2(), loaded->reserveText1(), loaded->reserveText2()),
              std::make_tuple(11, 12, 13, 14, std::optional<std::string>("备用15"), std::optional<std::string>("备用16")));

    auto p = peer(8, "小八");
    p->setVipType(3);
    p->setGender(2);
    p->setLableIcon("icon.png");
    p->setIsProve(1);
    reserves(*p, 20);
    ASSERT_EQ(await([&](auto done) { store->addPrivateUserMessageForArray({p}, done); }), std::nullopt);
    EXPECT_EQ(storedRow("SELECT * FROM PrivateUserTable"), p->toDic()) << "the peer's fields are its columns";
    auto loadedPeer = load(ChatTable::PrivateUserTable, V::dict({{"UID", 8}}), (PrivateUserMessageModel*)nullptr);
    ASSERT_TRUE(loadedPeer);
    EXPECT_EQ(loadedPeer->toDic(), p->toDic());

    // A notice row keeps its unread count; a private row's is counted from the pair's messages.
    for (int32_t type : {kChatLinkTypeGroupNotice, kChatLinkTypePrivate}) {
        const int64_t to = type == kChatLinkTypePrivate ? 8 : 12;
        auto l = std::make_shared<ChatLinkModel>();
        l->setMeUID(7);
        l->setLinkNick("对方");
        l->setLinkHead("h.png");
        l->setContentNick("小八");
        l->setContent("最后一条");
        l->setMessageId(41);
        l->setTop(1);
        l->setUnread(4);
        l->setShowPoint(1);
        l->setLocal(1);
        l->setMessageType(2);
        l->setMessageCreateTime(1234);
        l->setLinkType(type);
        l->setLinkToId(to);
        reserves(*l, 30);
        ASSERT_EQ(await([&](auto done) { store->addChatLinkForArray({l}, done); }), std::nullopt);

        // Turns the model's dictionary into the file's row: the head moves to the column linkhead,
        // and the key made of owner and partner is added, such as 7_12. That column is unique,
        // which allows one row per pair. The copy keeps these changes out of the model's own
        // dictionary.
        V expected = l->toDic().mutableCopy();
        expected.erase("linkHead");
        expected.set("linkhead", "h.png");
        expected.set("meUID_LinkToId", "7_" + std::to_string(to));
        if (type == kChatLinkTypePrivate) expected.set("unread", 1);
        EXPECT_EQ(storedRow("SELECT * FROM ChatLinkTable WHERE linkToId = " + std::to_string(to)), expected)
            << "type " << type;
        auto back = row(7, to);
        ASSERT_TRUE(back);
        // Reading back undoes the column spelling and drops the joined key, so the record equals
        // the one written apart from the recounted unread.
        V written = l->toDic().mutableCopy();
        if (type == kChatLinkTypePrivate) written.set("unread", 1);
        EXPECT_EQ(back->toDic(), written) << "type " << type;
    }
}

TEST_F(ChatStoreTest, TextsComeBackAsWrittenWhateverTheyHold) {
    // Quotes, a comment mark and a second statement would change the SQL if a text were pasted
    // into it. Bound as values, they are ordinary characters.
    const std::vector<std::string> texts = {"'", "\"", "') OR 1=1 --", "a'; DROP TABLE PrivateMessageTable; --", "表情[微笑]\n换行"};
    std::vector<MessagePtr> messages;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Times fall as the index rises, 100, 99, 98 and on, so the newest-first page returns the
        // texts in the order of the list.
        auto m = message(static_cast<int64_t>(i + 1), 8, 7, static_cast<int64_t>(100 - i), 0, texts[i]);
        m->setExcontent(texts[i]);
        m->setSendFailedStr(texts[i]);
        messages.push_back(m);
    }
    // The oldest message has neither text nor attachment. It comes last in the page and shows that
    // absence survives the file instead of turning into an empty text.
    messages.push_back(message(99, 8, 7, 1, 0, std::nullopt));
    messages.back()->setExcontent(V());
    ASSERT_EQ(add(messages), std::nullopt);
    auto loaded = page(7, 8, 0, 20);
    ASSERT_EQ(loaded.size(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(loaded[i]->content(), texts[i]);
        EXPECT_EQ(loaded[i]->excontent(), V(texts[i]));
        EXPECT_EQ(loaded[i]->sendFailedStr(), texts[i]);
    }
    EXPECT_FALSE(loaded.back()->content()) << "absent stays absent";
    EXPECT_TRUE(loaded.back()->excontent().isNilOrNull());

    // The same texts as values of the generic calls select and change only what they name.
    ASSERT_EQ(await([&](auto done) { store->addPrivateUserMessageForArray({peer(8, "小八"), peer(9, "小九")}, done); }),
              std::nullopt);
    for (const auto& text : texts) {
        // Each text is first written as a nickname and then used to search for it. The update must
        // change peer 8 alone and the search must find one row, which covers the text both as a
        // new value and in the condition.
        ASSERT_EQ(await([&](auto done) { store->updatePrivateUserMessageForUID(8, V::dict({{"nick", text}}), done); }),
                  std::nullopt);
        std::optional<std::vector<std::shared_ptr<PrivateUserMessageModel>>> found;
        store->loadDatabaseForTableName<PrivateUserMessageModel>(ChatTable::PrivateUserTable, V::dict({{"nick", text}}),
                                                                 [&](auto users, const Error&) { found = users; });
        runUntil([&] { return found.has_value(); });
        ASSERT_EQ(found->size(), 1u) << text;
        EXPECT_EQ(found->front()->UID(), 8);
    }
    EXPECT_EQ(file().query("SELECT nick FROM PrivateUserTable WHERE UID = 9")[0].get("nick").stringValue(), "小九");
    // Five texts and the one empty message make 6, so the table is still there with every row.
    EXPECT_EQ(file().query("SELECT count(*) AS n FROM PrivateMessageTable")[0].get("n").intValue(), 6);
}

TEST_F(ChatStoreTest, ADuplicateFailsItsOwnRowOnlyAndGroupRecordsBecomeTheirRow) {
    ASSERT_EQ(add({message(1, 8, 7, 10, 0, "第一条"), message(2, 8, 7, 20)}), std::nullopt);

    auto group = message(3, 8, 7, 30, 0, "新群");
    group->setMessageType(kChatMessageTypeGroupCreated);
    // The batch mixes three outcomes: id 1 exists already and fails, the group record goes to the
    // conversation list, and id 4 is stored. The call reports an error although part of the batch
    // was written, so an error does not mean that nothing changed.
    EXPECT_EQ(add({message(1, 8, 7, 10, 0, "重复"), group, message(4, 8, 7, 40)}), "插入privateChatMessage失败");
    // The group record's id 3 is not among the messages, and the stored text of id 1 is the first
    // one, not the repeated one.
    EXPECT_THAT(ids(page(7, 8, 0, 20)), ElementsAre(4, 2, 1));
    EXPECT_EQ(page(7, 8, 2, 1)[0]->content(), "第一条");

    // Group records are gathered in one row under partner 5, whoever sent them; here the sender
    // was 8. The row takes the record's text, but its time stays 0 although the message carried
    // 30.
    auto created = row(7, 5);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->linkType(), kChatLinkTypeGroupCreated);
    EXPECT_EQ(created->linkNick(), "创建群组");
    EXPECT_EQ(created->content(), "新群");
    EXPECT_EQ(created->unread(), 1);
    EXPECT_EQ(created->messageCreateTime(), 0);

    // Once read, the row stays read when the same group record comes again; a new one is news.
    ASSERT_EQ(await([&](auto done) {
                  store->updateDatabaseForTableName(ChatTable::ChatLinkTable, V::dict({{"meUID", 7}, {"linkToId", 5}}),
                                                    V::dict({{"unread", 0}}), done);
              }),
              std::nullopt);
    // A repeated group record is no error, unlike a repeated message in this call. It is
    // recognised as the same record, so the unread count set to 0 just before is not raised again.
    EXPECT_EQ(add({group}), std::nullopt);
    EXPECT_EQ(row(7, 5)->unread(), 0);
    auto next = message(5, 8, 7, 50, 0, "又一个群");
    next->setMessageType(kChatMessageTypeGroupCreated);
    EXPECT_EQ(add({next}), std::nullopt);
    EXPECT_EQ(row(7, 5)->content(), "又一个群");
    EXPECT_EQ(row(7, 5)->unread(), 1);
}

// Messages from the server may come again (pushed, then pulled): each is stored once and a repeat
// is no failure, nothing logged; a row the file refuses is logged and comes back not stored.
TEST_F(ChatStoreTest, AMessageArrivingAgainIsKeptOnceWithoutAFailure) {
    using Received = QAVDatabaseUtil::Received;
    // Awaits the call for server messages, which gives one result per message in the order passed,
    // in place of a single error for the batch.
    auto receive = [&](std::vector<MessagePtr> messages) {
        std::optional<std::vector<Received>> got;
        store->addReceivedPrivateChatMessages(std::move(messages), [&](const std::vector<Received>& r) { got = r; });
        runUntil([&] { return got.has_value(); });
        return *got;
    };
    fnd::LogCapture log;
    EXPECT_THAT(receive({message(1, 8, 7, 10, 0, "第一条")}), ElementsAre(Received::Written));
    // Id 2 occurs twice within this one batch. The first is written and the second is already a
    // repeat, so the check must see rows added earlier in the same call.
    EXPECT_THAT(receive({message(1, 8, 7, 10, 0, "又一次"), message(2, 8, 7, 20), message(2, 8, 7, 20)}),
                ElementsAre(Received::StoredBefore, Received::Written, Received::StoredBefore));
    EXPECT_THAT(ids(page(7, 8, 0, 20)), ElementsAre(2, 1));
    EXPECT_EQ(page(7, 8, 1, 1)[0]->content(), "第一条");
    EXPECT_FALSE(log.contains("失败")) << ::testing::PrintToString(log.messages());

    // A trigger belongs to the database file, so one created over this second connection also
    // stops the store's own inserts. It lets a row fail for a reason other than a repeated id.
    ASSERT_TRUE(file().execute("CREATE TRIGGER refuseMessage BEFORE INSERT ON PrivateMessageTable WHEN NEW.messageId = 9 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The refused message comes first, which shows that the one after it is still tried and
    // written.
    EXPECT_THAT(receive({message(9, 8, 7, 30), message(3, 8, 7, 40)}), ElementsAre(Received::NotStored, Received::Written));
    EXPECT_TRUE(log.contains("插入privateChatMessage失败 9"));
    EXPECT_THAT(ids(page(7, 8, 0, 20)), ElementsAre(3, 2, 1));
}

// A file that refuses a row (a trigger here, as a damaged or full file would): the call fails with
// its table's text and the batch's other rows are stored.
TEST_F(ChatStoreTest, ARefusedPeerOrConversationRowFailsTheCallAndKeepsTheOthers) {
    for (const char* table : {"PrivateUserTable", "ChatLinkTable"}) {
        // The two tables name their identifying column differently, so the trigger's condition is
        // put together per table. In both, the value 9 is the one refused.
        const std::string column = std::string(table) == "PrivateUserTable" ? "UID" : "linkToId";
        ASSERT_TRUE(file().execute(std::string("CREATE TRIGGER refuse") + table + " BEFORE INSERT ON " + table + " WHEN NEW." +
                                   column + " = 9 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // The refused peer stands before a null entry and a good peer. The null is passed over, and
    // the peer behind it must still be stored.
    EXPECT_EQ(await([&](auto done) { store->addPrivateUserMessageForArray({peer(9, "小九"), nullptr, peer(8, "小八")}, done); }),
              "插入PrivateUserMessage失败");
    auto link = [](int32_t type, int64_t to) {
        return ChatLinkModel::modelWithDic(V::dict({{"meUID", 7}, {"linkType", type}, {"linkToId", to}}));
    };
    // A private row and a notice row go through different statements.
    for (int32_t type : {kChatLinkTypePrivate, kChatLinkTypeGroupNotice}) {
        // The accepted partner is 10 plus the type, so the two rounds write different rows and the
        // second cannot pass on the first one's row.
        EXPECT_EQ(await([&](auto done) { store->addChatLinkForArray({link(type, 9), link(type, 10 + type)}, done); }),
                  "插入ChatLink失败")
            << "type " << type;
        EXPECT_TRUE(row(7, 10 + type)) << "type " << type;
    }
    const auto peers = file().query("SELECT UID FROM PrivateUserTable");
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(peers[0].get("UID").intValue(), 8);
    EXPECT_FALSE(row(7, 9));
}

TEST_F(ChatStoreTest, UnreadCountsFollowTheRowKind) {
    // Between 7 and 8: two unread, one in each direction, and one read.
    ASSERT_EQ(add({message(1, 8, 7, 10, 0), message(2, 7, 8, 20, 0), message(3, 8, 7, 30, 1), message(4, 8, 9, 40, 0)}),
              std::nullopt);
    ASSERT_EQ(await([&](auto done) { store->addPrivateUserMessageForArray({peer(8, "小八")}, done); }), std::nullopt);

    // A private-chat row is counted from its messages, whatever unread it is given.
    auto link = ChatLinkModel::modelWithDic(V::dict({{"meUID", 7}, {"linkType", 1}, {"linkToId", 8}, {"unread", 99}}));
    ASSERT_EQ(await([&](auto done) { store->addChatLinkForArray({link}, done); }), std::nullopt);
    // Messages 1 and 2 are unread between the pair, in opposite directions, and both count.
    // Message 3 is read and message 4 belongs to another pair, so the count is 2 and the given 99
    // is ignored.
    EXPECT_EQ(row(7, 8)->unread(), 2);

    struct Step {
        int32_t type;
        int64_t to, messageId;
        int32_t unread;
    };
    // A notice row (type 3) grows once per new messageId; a private row is recounted each time.
    const Step steps[] = {{3, 50, 10, 1}, {3, 50, 10, 1}, {3, 50, 11, 2}, {3, 50, 11, 2},
                          {1, 8, 2, 2},   {1, 8, 3, 2},   {1, 8, 4, 2}};
    for (const auto& s : steps) {
        ASSERT_EQ(await([&](auto done) {
                      store->updateChatLinkForMeUID(7, s.type, s.to, V::dict({{"messageId", s.messageId}, {"content", "新消息"}}), done);
                  }),
                  std::nullopt);
        EXPECT_EQ(row(7, s.to)->unread(), s.unread) << "type " << s.type << " message " << s.messageId;
    }

    // Read marking of the pair, then the recount finds none.
    ASSERT_EQ(await([&](auto done) { store->upDateReadStateForSelfUID(7, 8, done); }), std::nullopt);
    // Marking messages as read does not by itself show the conversation's new count here; the row
    // is updated once more so that it is counted again.
    ASSERT_EQ(await([&](auto done) { store->updateChatLinkForMeUID(7, 1, 8, V::dict({{"messageId", 4}}), done); }), std::nullopt);
    EXPECT_EQ(row(7, 8)->unread(), 0);
    EXPECT_EQ(file().query("SELECT status FROM PrivateMessageTable WHERE messageId = 4")[0].get("status").intValue(), 0)
        << "another pair stays unread";
}

TEST_F(ChatStoreTest, NoticeCountIsAnnouncedWithTheOwnersNewestRow) {
    std::vector<V> posts;
    // The token has to stay in scope for the whole test, as it keeps the observer registered.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        kChatLinkNewMessageAndCount, [&](const fnd::Notification& n) { posts.push_back(n.object); });

    // An owner without rows: 0, and without a completion nothing is posted.
    EXPECT_EQ(noticeCount(7), 0);
    store->loadChatLinkUnreadMessageCountForUID(7);
    // This call serves as a barrier: once it has answered, the call before it has been handled
    // too, so the empty list below is not just a matter of looking too early.
    EXPECT_EQ(noticeCount(7), 0);
    EXPECT_TRUE(posts.empty());

    // Two messages from 123 go to user 7 and one goes to 9. The third is the newest of all and
    // would spoil both the count and the latest content if the receiver were not checked.
    ASSERT_EQ(add({message(1, 123, 7, 100), message(2, 123, 7, 200), message(3, 123, 9, 300)}), std::nullopt);
    ASSERT_EQ(await([&](auto done) { store->addPrivateUserMessageForArray({peer(123, "Zarv小秘书")}, done); }), std::nullopt);
    // A second unread row with an older time, 50 against 200. It must stay out of the announced
    // count and must not be chosen as the newest row.
    auto other = ChatLinkModel::modelWithDic(
        V::dict({{"meUID", 7}, {"linkType", 3}, {"linkToId", 60}, {"unread", 5}, {"messageCreateTime", 50}}));
    ASSERT_EQ(await([&](auto done) { store->addChatLinkForArray({other}, done); }), std::nullopt);
    // The upsert writes the notice row and then announces.
    ASSERT_EQ(await([&](auto done) { store->upDateLinkContentForLinkType(1, 123, done); }), std::nullopt);
    // The announcement may come after the completion, so it is awaited separately.
    runUntil([&] { return posts.size() == 1; });
    // The count is 2, from the messages of 123. The announcement also carries the whole newest row
    // as a dictionary, with the nickname taken from the stored peer and the id and time from the
    // latest message.
    EXPECT_EQ(posts[0].get("count").intValue(), 2);
    auto newest = ChatLinkModel::modelWithDic(posts[0].get("chatModel"));
    EXPECT_EQ(newest->linkToId(), 123);
    EXPECT_EQ(newest->messageId(), 2);
    EXPECT_EQ(newest->linkNick(), "Zarv小秘书");
    EXPECT_EQ(newest->messageCreateTime(), 200);

    EXPECT_EQ(noticeCount(7), 2) << "only the notice rows count";
    std::optional<int32_t> all;
    store->loadChatLinkUnreadMessageCountForUID(7, 0, 0, [&](int32_t n) { all = n; });
    runUntil([&] { return all.has_value(); });
    // This total covers both rows, 2 + 5 = 7, and has nothing to do with the owner's id being 7 as
    // well.
    EXPECT_EQ(*all, 7);
    std::optional<std::vector<std::shared_ptr<ChatLinkModel>>> list;
    store->loadChatLinkForUID(7, [&](auto rows, const Error&) { list = rows; });
    runUntil([&] { return list.has_value(); });
    // The list for the owner holds one of the two rows; the type 3 row for partner 60 is not part
    // of it, though the total above counts it.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front()->linkToId(), 123);
}

TEST_F(ChatStoreTest, TypedUpdatesChangeOnlyTheirRows) {
    // The id doubles as the create time. What differs between the messages is the pair of sending
    // state and sound state that the updates select on.
    auto m = [](int64_t id, int local, int sound) {
        auto r = message(id, 8, 7, id);
        r->setLocal(local);
        r->setSoundPlay(sound);
        return r;
    };
    ASSERT_EQ(add({m(1, 1, 2), m(2, 0, 0), m(3, 9, 1), m(4, 1, 0)}), std::nullopt);
    auto link = [](int64_t to, int local) {
        return ChatLinkModel::modelWithDic(V::dict({{"meUID", 7}, {"linkType", 3}, {"linkToId", to}, {"local", local}}));
    };
    ASSERT_EQ(await([&](auto done) { store->addChatLinkForArray({link(20, 1), link(21, 0)}, done); }), std::nullopt);

    for (ChatTable t : {ChatTable::PrivateMessageTable, ChatTable::ChatLinkTable})
        EXPECT_EQ(await([&](auto done) { store->upDateSendingToFailedForTableName(t, done); }), std::nullopt);
    // The user table has no sending state, so the same update fails there and names the table in
    // its error.
    EXPECT_EQ(await([&](auto done) { store->upDateSendingToFailedForTableName(ChatTable::PrivateUserTable, done); }),
              "PrivateUserTable数据修改失败");
    // The order of these two calls matters. The first turns every playing note to played, so
    // message 1 goes from 2 to 1. Message 2 is set to playing afterwards; the other way round it
    // would end as played.
    EXPECT_EQ(await([&](auto done) { store->upDateSoundPlayingToPlayed(done); }), std::nullopt);
    EXPECT_EQ(await([&](auto done) { store->upDateSoundPlayingForMessageId(2, done); }), std::nullopt);

    // Reads a single column as numbers. Each query names it v, which lets one helper serve
    // different columns.
    auto column = [&](const char* sql) {
        std::vector<int64_t> out;
        for (auto& r : file().query(sql)) out.push_back(r.get("v").intValue());
        return out;
    };
    // Messages 1 and 4 were sending and become 9. Message 2 was confirmed and stays 0, and message
    // 3 had already failed.
    EXPECT_THAT(column("SELECT local AS v FROM PrivateMessageTable ORDER BY messageId"), ElementsAre(9, 0, 9, 9));
    EXPECT_THAT(column("SELECT soundPlay AS v FROM PrivateMessageTable ORDER BY messageId"), ElementsAre(1, 2, 1, 0));
    EXPECT_THAT(column("SELECT local AS v FROM ChatLinkTable ORDER BY linkToId"), ElementsAre(9, 0));
}

// Deleting a conversation takes the messages of both directions between the two users, and no
// other conversation's.
TEST_F(ChatStoreTest, DeletingAConversationTakesBothDirectionsOnly) {
    ASSERT_EQ(add({message(1, 8, 7, 10), message(2, 7, 8, 20), message(3, 9, 7, 30), message(4, 7, 9, 40), message(5, 8, 9, 50)}),
              std::nullopt);
    // Deletes as seen from user 7, but message 2, which 7 sent, has to go as well as message 1,
    // which 7 received.
    EXPECT_EQ(await([&](auto done) { store->deletePrivateChatMessageForUID(7, 8, done); }), std::nullopt);
    EXPECT_TRUE(page(7, 8, 0, 20).empty());
    EXPECT_EQ(ids(page(7, 9, 0, 20)), (std::vector<int64_t>{4, 3}));
    std::vector<int64_t> left;
    // The file is read whole because the pages above cover just the conversations of 7. Message 5,
    // between 8 and 9, shares a user with the deleted conversation and must still be there.
    for (auto& r : file().query("SELECT messageId FROM PrivateMessageTable ORDER BY messageId")) left.push_back(r.get("messageId").intValue());
    EXPECT_EQ(left, (std::vector<int64_t>{3, 4, 5}));
}

TEST_F(ChatStoreTest, GenericCallsRefuseWhatIsNoColumnAndNeedTheirDictionaries) {
    ASSERT_EQ(add({message(1, 8, 7, 10), message(2, 8, 7, 20)}), std::nullopt);
    struct Case {
        const char* name;
        V select, edit;
        Error error;
    };
    // A missing dictionary is an argument error, while an empty edit is accepted as an argument
    // and then fails as an update. Keys become part of the SQL and cannot be bound like values, so
    // they must match a real column. That is why "status = 1, content" and "1=1 OR messageId" are
    // refused.
    const Case cases[] = {
        {"no select", V(), V::dict({{"status", 1}}), "传入参数错误"},
        {"no edit", V::dict({{"messageId", 1}}), V(), "传入参数错误"},
        {"unknown edit column", V::dict({{"messageId", 1}}), V::dict({{"status = 1, content", "x"}}), "PrivateMessageTable数据修改失败"},
        {"unknown select column", V::dict({{"1=1 OR messageId", 1}}), V::dict({{"status", 1}}), "PrivateMessageTable数据修改失败"},
        {"a list is no value", V::dict({{"messageId", 1}}), V::dict({{"status", V::array({1})}}), "PrivateMessageTable数据修改失败"},
        {"empty edit", V::dict({{"messageId", 1}}), V::dictionary(), "PrivateMessageTable数据修改失败"},
        {"one row", V::dict({{"messageId", 1}}), V::dict({{"status", 1}, {"content", "改"}}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(await([&](auto done) { store->updateDatabaseForTableName(ChatTable::PrivateMessageTable, c.select, c.edit, done); }),
                  c.error)
            << c.name;
    // Both rows are read after all the cases. If a refused case had changed something without a
    // matching condition, the second row would not still have status 0.
    auto rows = file().query("SELECT status, content FROM PrivateMessageTable ORDER BY messageId");
    EXPECT_EQ(rows[0].get("status").intValue(), 1);
    EXPECT_EQ(rows[0].get("content").stringValue(), "改");
    EXPECT_EQ(rows[1].get("status").intValue(), 0);

    // A load over an unknown column finds nothing; a delete without a select empties the table.
    std::optional<size_t> found;
    store->loadDatabaseForTableName<PrivateChatMessageModel>(ChatTable::PrivateMessageTable, V::dict({{"nosuch", 1}}),
                                                             [&](auto r, const Error&) { found = r.size(); });
    runUntil([&] { return found.has_value(); });
    EXPECT_EQ(*found, 0u);
    // An unknown column must stop the delete. Dropping the unusable condition and going on would
    // leave a delete without any, which empties the table, as the last call shows.
    EXPECT_EQ(await([&](auto done) { store->deleteDatabaseForTableName(ChatTable::PrivateMessageTable, V::dict({{"x", 1}}), done); }),
              "PrivateMessageTable数据删除失败");
    EXPECT_EQ(file().query("SELECT messageId FROM PrivateMessageTable").size(), 2u);
    EXPECT_EQ(await([&](auto done) { store->deleteDatabaseForTableName(ChatTable::PrivateMessageTable, {}, done); }), std::nullopt);
    EXPECT_TRUE(file().query("SELECT messageId FROM PrivateMessageTable").empty());
}

}  // namespace
}  // namespace zarv::test
