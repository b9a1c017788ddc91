/*
 * Drives the private message pull through the real operation queue and store against a scripted
 * server, then checks how many fetches went out, which rows were stored and how often row updates
 * were announced. A test scripts the replies, calls pull(), and waits with settle(), which ends in
 * a trip through the store queue so that late work can still show. Request counts and rowUpdates
 * run on for the whole test, so a test with several pulls compares against running totals or a
 * saved count. Replies have to be scripted before the pull that should receive them.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "App/AppShell.h"
#include "AppTest.h"
#include "Message/ChatLinkModel.h"
#include "Message/MessageInfoOperation.h"
#include "Message/MessagePageMainViewController.h"
#include "Message/PrivateChatOperation.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/LogCapture.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OperationQueue.h"
#include "foundation/SqliteDatabase.h"

namespace zarv::test {
namespace {

using demo::Reply;
using ::testing::ElementsAre;
using Error = std::optional<std::string>;

// The time rises with the id: id 3 gives ct 1718601000003, so a message with a higher id is also
// the later one.
nlohmann::json serverMessage(int64_t id, int64_t from, int64_t to, const std::string& text) {
    return {{"msgid", id}, {"uid", from}, {"touid", to}, {"tp", 1}, {"c", text}, {"ct", 1718601000000 + id}};
}

// Pulls against the demo server as the signed-in user 7. Counts ChatLinkUpDateNotification.
class MessagePullTest : public AppTest {
protected:
    // The base class sets up first, since storing the user and observing rely on the environment
    // it prepares.
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        observer_ = fnd::NotificationCenter::defaultCenter().addObserver(kChatLinkUpDateNotification,
                                                                         [this](const fnd::Notification&) { ++rowUpdates; });
    }
    // The callback captures this, so the token is dropped before the base class takes the
    // environment down.
    void TearDown() override {
        observer_ = {};
        AppTest::TearDown();
    }
    void pull() { fnd::OperationQueue::mainQueue()->addOperation(PrivateChatOperation::newOperation(AppEnvironment::top())); }
    // Lets every reply, store step and queued batch run out: each pull batch is sent as soon as
    // the reply before it is read, so a further fetch would be counted by now. A cycle is over
    // once its last reply is read and its batch stored.
    void settle(size_t fetches) {
        // fetches is the total since the test began, not the number for the latest pull. The
        // comparison is >=, so one fetch too many still ends the wait and is then reported by the
        // caller's exact check.
        runUntil([&] {
            return sentCount("ptpmsg/getMsg.json") >= fetches && server.requestCount("ptpmsg/getMsg.json") >= fetches &&
                   sent().unanswered() == 0;
        });
        fence();
    }
    // A round trip through the store queue after everything queued so far.
    void fence() {
        runUntilIdle();
        // The count itself is not used. The optional only tells that the callback has run, which a
        // plain number could not do when the count is 0.
        std::optional<int32_t> done;
        AppEnvironment::current().chatStore()->loadChatLinkOnly123UnreadMessageCountForUID(7, [&](int32_t n) { done = n; });
        runUntil([&] { return done.has_value(); });
        runUntilIdle();
    }
    // Reads the database file directly rather than through the store. The ordering by linkToId is
    // what lets a test address rows by index.
    std::vector<fnd::Value> rows() {
        return fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())
            ->query("SELECT linkToId, content, unread, messageId FROM ChatLinkTable WHERE meUID = 7 ORDER BY linkToId");
    }
    int rowUpdates = 0;

private:
    fnd::ObserverToken observer_;
};

TEST_F(MessagePullTest, ABatchFromTwoSendersStoresItsMessagesAndRefreshesTwoRows) {
    auto store = AppEnvironment::current().chatStore();
    // Both peers are known; one message of the batch was delivered before by the push channel.
    std::optional<Error> ready;
    auto known = [](int64_t uid, const char* nick) {
        auto p = std::make_shared<PrivateUserMessageModel>();
        p->setUID(uid);
        p->setNick(nick);
        return p;
    };
    // Error is itself optional, so ready has two layers: the outer one says the callback ran, the
    // inner one holds an error if there was one. The wait therefore ends on success and on failure
    // alike.
    store->addPrivateUserMessageForArray({known(123, "Zarv小秘书"), known(55, "小五")}, [&](const Error& e) { ready = e; });
    runUntil([&] { return ready.has_value(); });
    // Without the reset the next wait would return at once on the first callback's result.
    ready.reset();
    store->addPrivateChatMessageForArray({PrivateChatMessageModel::modelWithSeverDic(fnd::Value::fromJSON(serverMessage(2, 55, 7, "早").dump()))},
                                         [&](const Error& e) { ready = e; });
    runUntil([&] { return ready.has_value(); });

    server.replyOnce("ptpmsg/getMsg.json",
                     Reply::envelope(200, "", {{"datas", {serverMessage(1, 123, 7, "欢迎"), serverMessage(2, 55, 7, "早"),
                                                          serverMessage(3, 123, 7, "有问题随时找我")}},
                                               {"total", 0}}));
    pull();
    settle(1);
    // Each refresh is a chain of store steps; a third would run beside the two.
    runUntil([&] { return rowUpdates >= 2; });
    // The wait above returns at the second update, so these extra trips give a third one time to
    // arrive before the exact check.
    fence();
    fence();
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 1u);
    EXPECT_EQ(lastSent("ptpmsg/getMsg.json")->method, "POST");
    EXPECT_EQ(rowUpdates, 2);
    auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].get("linkToId").intValue(), 55);
    // Message 2 is the only one from 55 and was stored beforehand, so its second delivery must
    // leave unread at 1. Messages 1 and 3 are from 123, which gives unread 2 and the content of
    // message 3.
    EXPECT_EQ(r[0].get("unread").intValue(), 1);
    EXPECT_EQ(r[1].get("linkToId").intValue(), 123);
    EXPECT_EQ(r[1].get("content").stringValue(), "有问题随时找我");
    EXPECT_EQ(r[1].get("messageId").intValue(), 3);
    EXPECT_EQ(r[1].get("unread").intValue(), 2);
    EXPECT_EQ(sentCount("user/getUsers.json"), 0u) << "both peers were stored";
}

TEST_F(MessagePullTest, BatchesAreFetchedWhileTheServerReportsMoreUntilTheCycleEnds) {
    const nlohmann::json oneMessage = nlohmann::json::array({serverMessage(9, 55, 7, "在吗")});
    struct Case {
        const char* name;
        std::vector<Reply> replies;  // the last one answers every further fetch
        size_t fetches;
    };
    // A refused reply ends the cycle although it carries total 3. The last two cases pin the
    // limits when total never falls: 20 fetches with no messages, 100 when each reply brings one.
    const std::vector<Case> cases = {
        {"none left", {Reply::envelope(200, "", {{"datas", oneMessage}, {"total", 0}})}, 1},
        {"more without messages, then none",
         {Reply::envelope(200, "", {{"total", 3}}), Reply::envelope(200, "", {{"datas", oneMessage}, {"total", 0}})}, 2},
        {"a failed fetch ends the cycle", {Reply::envelope(200, "", {{"total", 3}}), Reply::httpError(500)}, 2},
        {"a refused fetch ends the cycle", {Reply::envelope(500, "服务器繁忙", {{"total", 3}})}, 1},
        {"more reported forever without messages", {Reply::envelope(200, "", {{"total", 3}})}, 20},
        {"more reported forever", {Reply::envelope(200, "", {{"datas", oneMessage}, {"total", 3}})}, 100},
    };
    // Sent requests before the current case. With the expected fetches it goes 0, 1, 3, 5, 6, 26.
    size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReplies("ptpmsg/getMsg.json");
        // Queues all replies but the last. With a single reply the loop does nothing and the
        // standing reply below answers everything; the list must not be empty.
        for (size_t i = 0; i + 1 < c.replies.size(); ++i) server.replyOnce("ptpmsg/getMsg.json", c.replies[i]);
        server.reply("ptpmsg/getMsg.json", c.replies.back());
        pull();
        settle(before + c.fetches);
        newOverlayTexts();
        EXPECT_EQ(sentCount("ptpmsg/getMsg.json") - before, c.fetches);
        before = sentCount("ptpmsg/getMsg.json");
    }
}

TEST_F(MessagePullTest, PullsAskedForWhileOneRunsJoinItAndALaterOneFetchesAgain) {
    server.reply("ptpmsg/getMsg.json",
                 Reply::envelope(200, "", {{"datas", {serverMessage(1, 55, 7, "早"), serverMessage(2, 55, 7, "在吗")}}, {"total", 0}}));
    fnd::LogCapture log;
    // Keeps the first fetch unanswered, so the cycle is certain to be running when the next two
    // pulls are queued.
    server.hold("ptpmsg/getMsg.json");
    pull();
    runUntil([&] { return server.heldCount("ptpmsg/getMsg.json") == 1; });
    pull();
    pull();
    runUntilIdle();
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 1u);
    server.release("ptpmsg/getMsg.json");
    settle(1);
    auto stored = fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query("SELECT messageId FROM PrivateMessageTable");
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_FALSE(log.contains("UNIQUE constraint failed"));

    // The cycle is over once its batch is stored: the next pull fetches, and its batch goes
    // through the store, which keeps what it holds already once and calls that no failure.
    const int updates = rowUpdates;
    pull();
    settle(2);
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 2u);
    // Both messages are already stored, yet the repeated batch is still expected to announce a row
    // update.
    runUntil([&] { return rowUpdates > updates; });
    EXPECT_EQ(fnd::SqliteDatabase::open(QAVDatabaseUtil::dbFilePath())->query("SELECT messageId FROM PrivateMessageTable").size(), 2u);
    EXPECT_FALSE(log.contains("插入privateChatMessage失败"));
}

TEST_F(MessagePullTest, APullAskedForWhileTheLastBatchIsStoredRunsOnceItIsStored) {
    server.reply("ptpmsg/getMsg.json", Reply::envelope(200, "", {{"datas", {serverMessage(1, 55, 7, "早")}}, {"total", 0}}));
    // Holds the store's queue, so that the cycle's last batch waits there after its reply is read.
    struct Gate {
        std::promise<void> promise;
        bool open = false;
        void release() {
            if (!open) promise.set_value();
            open = true;
        }
        ~Gate() { release(); }
    } gate;
    AppEnvironment::current().chatStore()->databaseMessageQueue()->async([held = gate.promise.get_future().share()] { held.wait(); });
    pull();
    // settle() cannot be used here: its trip through the store queue would not finish while the
    // gate is closed.
    runUntil([&] { return server.requestCount("ptpmsg/getMsg.json") == 1 && sent().unanswered() == 0; });
    runUntilIdle();
    pull();
    runUntilIdle();
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 1u) << "the reply is read but its batch not stored: the cycle still runs";

    gate.release();
    // No new pull is queued here; the second fetch comes from the one asked for while the gate was
    // closed.
    settle(2);
    EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), 2u);
}

TEST_F(MessagePullTest, WaitingMessagesReportedByTheServerStartOnePull) {
    struct Case {
        const char* path;
        Reply reply;
        size_t pulls;
    };
    // The offline count first, then the message centre's home reply.
    const std::vector<Case> cases = {
        {"ptpmsg/getOfflineMessage.json", Reply::envelope(200, "", {{"ptpmsgtotal", 0}}), 0},
        {"ptpmsg/getOfflineMessage.json", Reply::envelope(200, "", {{"ptpmsgtotal", 3}}), 1},
        {"msg/home.json", Reply::envelope(200, "", {{"tpraise", 0}, {"ptpmsg", 0}}), 0},
        {"msg/home.json", Reply::envelope(200, "", {{"tpraise", 0}, {"ptpmsg", 3}}), 1},
    };
    // With total 0 a pull costs exactly one fetch, so fetches can be counted as pulls.
    server.reply("ptpmsg/getMsg.json", Reply::envelope(200, "", {{"total", 0}}));
    size_t pulls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " pulls " + std::to_string(c.pulls));
        server.replyOnce(c.path, c.reply);
        // Taken before the request is triggered, because each path occurs in two cases and its
        // count carries over.
        const size_t asked = sentCount(c.path);
        if (std::string(c.path) == "msg/home.json") AppShell::messageCentre()->loadUnReadCount();
        else fnd::OperationQueue::mainQueue()->addOperation(MessageInfoOperation::newOperation(AppEnvironment::top()));
        runUntil([&] { return server.requestCount(c.path) == asked + 1; });
        pulls += c.pulls;
        // The running total goes 0, 1, 1, 2. Where no pull is expected the count is already met,
        // and the store trip inside settle() gives an unwanted fetch time to show.
        settle(pulls);
        EXPECT_EQ(sentCount("ptpmsg/getMsg.json"), pulls);
    }
}

}  // namespace
}  // namespace zarv::test
