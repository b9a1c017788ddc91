// People as the app changes them: follows, a profile and private messages, their counts, and what
// the message centre counts for them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>

#include "DemoServerState.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/Value.h"

namespace demo::test {
namespace {

// Each operation on people (a follow, a profile, a private message) that changes the state, with
// the read that shows it.
TEST_F(DemoServerStateTest, EachOperationOnPeopleChangesWhatItsReadReturns) {
    const std::vector<Operation> cases = {
        {"a follow is a fan more and shows on the page", get("user/hisPage.json", {{"touid", "2104"}}),
         post("care/edit.json", {{"touid", "2104"}, {"status", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["huinfo"]["fans"], before["huinfo"]["fans"].get<int64_t>() + 1);
             EXPECT_EQ(before["huinfo"]["isCare"], 0);
             EXPECT_EQ(after["huinfo"]["isCare"], 1);
         }},
        {"an unfollow leaves the follows list", get("care/list.json", {{"touid", std::to_string(kMe)}}),
         post("care/edit.json", {{"touid", "1002"}, {"status", "0"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["datas"], "uid"), 1002));
             EXPECT_FALSE(contains(ids(after["datas"], "uid"), 1002));
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
         }},
        {"a profile edit shows on the Me page", get("user/myPage.json"),
         post("user/edit.json", {{"nick", "小曼的日常"}, {"gender", "2"}, {"birthday", "1993-10-01"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(before["uinfo"]["nick"], "王小曼");
             EXPECT_EQ(after["uinfo"]["nick"], "小曼的日常");
             EXPECT_EQ(after["uinfo"]["birthday"], "1993-10-01");
         }},
        {"a private message waits for its receiver", get("ptpmsg/getOfflineMessage.json", {}, kVisitor),
         post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kVisitor)}, {"content", "你好呀"}, {"type", "1"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["ptpmsgtotal"], before["ptpmsgtotal"].get<int64_t>() + 1);
             EXPECT_GT(answer["attachment"]["msgid"].get<int64_t>(), 0);
         }},
    };
    expectEachChangesItsRead(cases);
}

// Every user's fans and follows counts, wherever a user's record carries them, are the lengths of
// the fans and follows lists; a follow moves both sides.
TEST_F(DemoServerStateTest, EveryUsersCountsAreTheLengthsOfTheirLists) {
    const auto listLength = [&](const char* path, int64_t uid) {
        const json page = ok(get(path, {{"touid", std::to_string(uid)}, {"start", "0"}, {"size", "100"}}));
        EXPECT_EQ(page["total"], page["datas"].size()) << path << " " << uid;
        return page["datas"].size();
    };
    const auto expectCountsOfTheLists = [&](const std::string& when) {
        for (const int64_t uid : {int64_t{7}, int64_t{123}, int64_t{1001}, int64_t{1002}, int64_t{1003}, int64_t{1004},
                                  int64_t{1005}, int64_t{1006}, int64_t{1007}, int64_t{1008}, int64_t{2101}, int64_t{2102},
                                  int64_t{2103}, int64_t{2104}, int64_t{2105}, int64_t{100086}, int64_t{200731}, kMe}) {
            const json info = ok(get("user/hisPage.json", {{"touid", std::to_string(uid)}}))["huinfo"];
            ASSERT_EQ(info["uid"], uid) << when;
            EXPECT_EQ(info["fans"], listLength("care/fans.json", uid)) << when << ": fans of " << uid;
            EXPECT_EQ(info["care"], listLength("care/list.json", uid)) << when << ": follows of " << uid;
        }
        const json mine = ok(get("user/myPage.json"))["uinfo"];
        EXPECT_EQ(mine["fans"], listLength("care/fans.json", kMe)) << when;
        EXPECT_EQ(mine["care"], listLength("care/list.json", kMe)) << when;
    };
    expectCountsOfTheLists("seeded");
    // 小鹿爱数码 has fans, and the account does not follow him yet: following him adds her.
    const json author = ok(get("user/hisPage.json", {{"touid", "1001"}}))["huinfo"];
    EXPECT_GT(author["fans"].get<int64_t>(), 0);
    EXPECT_EQ(author["isCare"], 0);
    ok(post("care/edit.json", {{"touid", "1001"}, {"status", "1"}}));
    ok(post("care/edit.json", {{"touid", "1004"}, {"status", "0"}}));
    expectCountsOfTheLists("after a follow and an unfollow");
    EXPECT_EQ(ok(get("care/fans.json", {{"touid", "1001"}}))["datas"][0]["uid"], kMe);
}

// The message centre counts, for whoever asks, the likes and replies they received since they last
// opened those lists (the seed says when that was), the notices since they last opened the centre
// and the private messages waiting; opening a list leaves nothing of it to count, and what others do
// next counts again.
TEST_F(DemoServerStateTest, TheMessageCentreCountsWhatTheAskerReceivedAndHasNotSeen) {
    // A clock that never reads the same millisecond twice: what happens after a look is later than it.
    server_ = makeServer({}, [tick = std::make_shared<std::atomic<int64_t>>(0)] {
        return std::chrono::system_clock::now() + std::chrono::milliseconds(++*tick);
    });
    struct Counts {
        int64_t praise, reply, notices, waiting;
    };
    const auto countsOf = [&](int64_t uid) {
        const json centre = ok(get("msg/home.json", {{"start", "0"}, {"size", "20"}, {"f", "0"}}, uid));
        EXPECT_FALSE(centre["datas"].empty()) << "the notices are everyone's";
        return Counts{centre["tpraise"], centre["tpreply"], centre["pmsg"], centre["ptpmsg"]};
    };
    const auto expectCounts = [&](int64_t uid, Counts want, const std::string& when) {
        const Counts got = countsOf(uid);
        EXPECT_EQ(got.praise, want.praise) << uid << " " << when;
        EXPECT_EQ(got.reply, want.reply) << uid << " " << when;
        EXPECT_EQ(got.notices, want.notices) << uid << " " << when;
        EXPECT_EQ(got.waiting, want.waiting) << uid << " " << when;
    };
    // 王小曼 has 3 likes and 2 answers to her replies she has not seen, and 4 messages wait for her;
    // 小林 has 2 likes and a reply on his newest post; the visitor has posts of no one's interest.
    expectCounts(kMe, {3, 2, 0, 4}, "seeded");
    expectCounts(kXiaolin, {2, 1, 0, 0}, "seeded");
    expectCounts(kVisitor, {0, 0, 0, 4}, "seeded");

    // Her lists hold every like and reply she received, the newest first; opening them sees them.
    json likes = ok(get("topic/bePraise.json", {{"start", "0"}, {"size", "100"}}));
    const json more = ok(get("topic/bePraise.json", {{"start", "100"}, {"size", "100"}}));
    for (const auto& like : more["bePra"]) likes["bePra"].push_back(like);
    EXPECT_EQ(likes["total"], likes["bePra"].size());
    EXPECT_GT(likes["bePra"].size(), 3u);
    for (const auto& like : likes["bePra"]) {
        EXPECT_NE(like["users"][0]["uid"], kMe);
        const json page = ok(get("topic/info.json", {{"tid", std::to_string(like["beReplyModel"]["tid"].get<int64_t>())}}));
        EXPECT_EQ(page["topic"]["user"]["uid"], kMe) << "a like of someone else's post";
    }
    const json replies = ok(get("reply/replyme.json", {{"start", "0"}, {"size", "100"}}));
    EXPECT_EQ(replies["total"], replies["myReply"].size());
    for (const auto& reply : replies["myReply"]) {
        EXPECT_NE(reply["user"]["uid"], kMe);
        EXPECT_EQ(reply["touser"]["uid"], kMe) << reply.dump();
    }
    expectCounts(kMe, {0, 0, 0, 4}, "after opening her lists");
    expectCounts(kXiaolin, {2, 1, 0, 0}, "after she opened hers");

    // 小林 likes her post and answers her reply: they count; his own doings count nothing for him.
    const int64_t herPost = likes["bePra"][0]["beReplyModel"]["tid"];
    const int64_t herReply = replies["myReply"][0]["pid"];
    ok(post("topic/praise.json", {{"tid", std::to_string(herPost)}, {"type", "1"}}, kXiaolin));
    ok(post("reply/add.json", {{"pid", std::to_string(herReply)}, {"c", "周末一起去看看？"}}, kXiaolin));
    expectCounts(kMe, {1, 1, 0, 4}, "after 小林 liked and answered");
    expectCounts(kXiaolin, {2, 1, 0, 0}, "after he liked and answered");
    EXPECT_EQ(ok(get("reply/replyme.json", {{"start", "0"}, {"size", "1"}}))["myReply"][0]["c"], "周末一起去看看？");

    // Messages fetched wait no more.
    ok(post("ptpmsg/getMsg.json"));
    expectCounts(kMe, {1, 0, 0, 0}, "after reading the new reply and fetching her messages");
}

// The run numbers its messages below the data's; a run that used every such number goes on above
// them all, each message its own id, each delivered.
TEST_F(DemoServerStateTest, SendingGoesOnOnceTheRunsMessageIdsAreUsedUp) {
    const auto dir = tempDir() / "state";
    server_ = makeServer(dir);
    server_.reset();
    {
        auto db = fnd::SqliteDatabase::open(dir / "state.sqlite");
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("INSERT INTO messages(id, uid, touid, tp, c, exc, time) VALUES(989999, ?, ?, 1, '早', '', 0)",
                                {fnd::Value(kMe), fnd::Value(kXiaolin)}));
    }
    server_ = makeServer(dir);
    std::vector<int64_t> sent;
    for (const char* text : {"第一条", "第二条", "第三条"})
        sent.push_back(ok(post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kXiaolin)}, {"content", text}, {"type", "1"}}))["msgid"]);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(std::adjacent_find(sent.begin(), sent.end()), sent.end()) << "two messages share an id";
    EXPECT_GT(sent.front(), 990104) << "above every id of the data";
    std::vector<std::string> arrived;
    const json fetched = ok(get("ptpmsg/getMsg.json", {}, kXiaolin));
    for (const auto& m : fetched["datas"]) arrived.push_back(m["c"]);
    for (const char* text : {"第一条", "第二条", "第三条"})
        EXPECT_NE(std::find(arrived.begin(), arrived.end(), text), arrived.end()) << text;
}

}  // namespace
}  // namespace demo::test
