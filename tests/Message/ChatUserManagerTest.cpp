/*
 * Checks the peer cache end to end: a lookup that misses sends one request, the reply is stored,
 * announced and copied into the conversation row, and later lookups are answered at once. The
 * fixture writes each announcement into `events` together with what the database row held at that
 * moment, so the tests verify order as well as content. Replies and writes arrive asynchronously,
 * so the tests wait on a condition before they assert results.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "AppTest.h"
#include "Message/ChatLinkModel.h"
#include "Message/ChatUserManager.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SqliteDatabase.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;
using Error = std::optional<std::string>;

// The peer cache against the demo server, whose user list holds "Zarv小秘书" (123) and "咖啡因少女"
// (1003). What the cache announces is written down in order.
class ChatUserManagerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The same id 7 is the meUID in chatRow's query and in the row seeded by the first test.
        storeUser(7);
        cache = AppEnvironment::current().chatUsers();
        auto& centre = fnd::NotificationCenter::defaultCenter();
        // 999 is absent from the demo list and 0 is no real peer, so an entry for either would
        // reveal a peer announced by mistake.
        for (int64_t uid : {int64_t{0}, int64_t{123}, int64_t{1003}, int64_t{999}})
            tokens_.push_back(centre.addObserver(ChatUserManager::notificationNameForUID(uid), [this](const fnd::Notification& n) {
                events.push_back(n.name + " " + n.object.get("nick").stringValue());
                // The row is read inside the handler, which captures its state at the time of the
                // announcement rather than at the end of the test.
                auto row = chatRow(n.object.get("UID").intValue());
                events.push_back(!row.isNil() ? "row " + row.get("linkNick").stringValue() : "no row");
            }));
        tokens_.push_back(centre.addObserver(kChatLinkUpDateNotification, [this](const fnd::Notification&) {
            // This handler looks only at 123's row, so an update caused by another peer is also
            // logged with 123's nick.
            auto row = chatRow(123);
            events.push_back("ChatLinkUpDateNotification " + (!row.isNil() ? row.get("linkNick").stringValue() : std::string()));
        }));
    }
    void TearDown() override {
        // The observers capture `this` and write to `events`, so their tokens go before the rest
        // is torn down.
        tokens_.clear();
        cache.reset();
        AppTest::TearDown();
    }
    // Gives a nil Value when account 7 has no row for the peer, so callers test isNil before
    // reading columns.
    fnd::Value chatRow(int64_t to) {
        auto rows = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
                        ->query("SELECT linkNick, linkhead, contentNick FROM ChatLinkTable WHERE meUID = 7 AND linkToId = ?", {to});
        return rows.empty() ? fnd::Value() : rows.front();
    }
    std::vector<int64_t> storedPeers() {
        std::vector<int64_t> out;
        for (auto& r : fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query("SELECT UID FROM PrivateUserTable ORDER BY UID"))
            out.push_back(r.get("UID").intValue());
        return out;
    }
    // A round trip through the store queue after everything queued so far.
    void fence() {
        // Pending callbacks run first because they may queue store work; the count loaded next is
        // ignored, only its arrival matters.
        runUntilIdle();
        std::optional<int32_t> done;
        AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(7, [&](int32_t n) { done = n; });
        runUntil([&] { return done.has_value(); });
        runUntilIdle();
    }

    std::shared_ptr<ChatUserManager> cache;
    std::vector<std::string> events;

private:
    std::vector<fnd::ObserverToken> tokens_;
};

TEST_F(ChatUserManagerTest, APeerIsFetchedOnceStoredCopiedIntoItsRowAndThenAnsweredAtOnce) {
    // The conversation row exists without the peer's nick.
    auto row = ChatLinkModel::modelWithDic(fnd::Value::dict({{"meUID", 7}, {"linkType", 1}, {"linkToId", 123}}));
    // Error is itself optional, so the outer optional tells that the callback ran, even when it
    // carried no error.
    std::optional<Error> written;
    AppEnvironment::current().chatStore()->addChatLinkForArray({row}, [&](const Error& e) { written = e; });
    runUntil([&] { return written.has_value(); });

    // Holding the reply keeps the first request in flight while the second lookup is made.
    server.hold("user/getUsers.json");
    EXPECT_FALSE(cache->needLoadPrivateUserID(123));
    EXPECT_FALSE(cache->needLoadPrivateUserID(123));
    runUntil([&] { return server.heldCount("user/getUsers.json") == 1; });
    EXPECT_EQ(sentCount("user/getUsers.json"), 1u);
    auto request = server.lastRequest("user/getUsers.json");
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->param("touids"), "123");
    EXPECT_TRUE(events.empty());

    server.release("user/getUsers.json");
    runUntil([&] { return events.size() == 3; });
    // The empty nick after "row " shows that the peer is announced before its nick reaches the
    // conversation row; the link update follows once it has.
    EXPECT_THAT(events, ElementsAre("RequsetPrivateUserNotiNotification_123 Zarv小秘书", "row ",
                                    "ChatLinkUpDateNotification Zarv小秘书"));
    auto stored = chatRow(123);
    EXPECT_EQ(stored.get("contentNick").stringValue(), "Zarv小秘书");
    EXPECT_EQ(stored.get("linkhead").stringValue(), server.baseUrl() + "pic/head/u6.png");
    EXPECT_THAT(storedPeers(), ElementsAre(123));

    auto peer = cache->needLoadPrivateUserID(123);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->nick(), "Zarv小秘书");
    EXPECT_EQ(peer->gender(), 2);
    // The reply's record of the asked id is the one taken, wherever it stands in the list.
    EXPECT_FALSE(cache->needLoadPrivateUserID(1003));
    // Three more entries make six: the peer's announcement, "no row" since 1003 has no
    // conversation, and the link update.
    runUntil([&] { return events.size() == 6; });
    EXPECT_EQ(events.back(), "ChatLinkUpDateNotification Zarv小秘书");
    EXPECT_EQ(cache->needLoadPrivateUserID(1003)->nick(), "咖啡因少女");
    EXPECT_EQ(sentCount("user/getUsers.json"), 2u);
}

TEST_F(ChatUserManagerTest, AFailedRequestIsAskedAgainAndAReplyWithoutThePeerWaitsAMinute) {
    struct Case {
        const char* name;
        Reply reply;
        // True where the server answers with code 200 but without the peer, false where the
        // request itself fails.
        bool pausesForAMinute;
    };
    const std::vector<Case> cases = {
        {"network failure", Reply::closeConnection(), false},
        {"server refusal", Reply::envelope(500, "服务器繁忙"), false},
        {"empty list", Reply::envelope(200, "", nlohmann::json::array()), true},
        {"only other users", Reply::envelope(200, "", nlohmann::json::array({{{"uid", 1003}, {"nick", "咖啡因少女"}}})), true},
        {"no list", Reply::envelope(200, "", {{"uid", 999}, {"nick", "不是列表"}}), true},
    };
    // Runs on across the cases because the sent count does too: each case adds two, so the five
    // end at ten.
    size_t asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first ask gets this reply; the second falls through to the demo list.
        server.replyOnce("user/getUsers.json", c.reply);
        EXPECT_FALSE(cache->needLoadPrivateUserID(999));
        ++asked;
        // No event is expected here, so the end of the request is seen by the pending list
        // becoming empty.
        runUntil([&] { return cache->loadPrivateUserArr().empty(); });
        fence();
        newOverlayTexts();
        // Nothing stored or announced, no peer with id 0.
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(storedPeers().empty());
        EXPECT_TRUE(cache->loadOverPrivateUserArr().empty());

        EXPECT_FALSE(cache->needLoadPrivateUserID(999));
        if (c.pausesForAMinute) {
            EXPECT_EQ(sentCount("user/getUsers.json"), asked);
            // One second short of the pause the id is still held back; the remaining second lets
            // the next lookup send.
            advance(ChatUserManager::kMissingPeerPause - std::chrono::seconds(1));
            EXPECT_FALSE(cache->needLoadPrivateUserID(999));
            EXPECT_EQ(sentCount("user/getUsers.json"), asked);
            advance(std::chrono::seconds(1));
            EXPECT_FALSE(cache->needLoadPrivateUserID(999));
        }
        // Asked again: the demo list has no 999 either, so that ask pauses the id in its turn.
        EXPECT_EQ(sentCount("user/getUsers.json"), ++asked);
        runUntil([&] { return cache->loadPrivateUserArr().empty(); });
        fence();
        // Lets the pause from the second ask run out, or the next case's first lookup would send
        // nothing.
        advance(ChatUserManager::kMissingPeerPause);
    }
}

}  // namespace
}  // namespace zarv::test
