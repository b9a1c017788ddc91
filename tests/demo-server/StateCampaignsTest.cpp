// Campaign entries as the app sends them, with their likes and replies.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DemoServerState.h"

namespace demo::test {
namespace {

TEST_F(DemoServerStateTest, AVideoPostHasItsVideoAndCoverAndAnEntryIsTheUsersOwn) {
    const int64_t video = uploads_->storeFile("....ftypqt  a clip");
    const int64_t cover = uploads_->storeFile(pngHead(240, 240) + "cover");
    json answer = ok(post("topic/video.json", {{"videomid", std::to_string(video)}, {"videopic", std::to_string(cover)},
                                               {"des", "清晨的海边"}, {"tabids", "21"}, {"articleid", ""}}));
    const int64_t tid = answer["tid"];
    const json page = ok(get("topic/vInfo.json", {{"tid", std::to_string(tid)}}));
    EXPECT_EQ(page["topic"]["des"], "清晨的海边");
    EXPECT_EQ(page["topic"]["video"]["url"], server_->baseUrl() + "media/" + std::to_string(video));
    EXPECT_EQ(page["topic"]["video"]["pic"]["w"], 240);
    EXPECT_EQ(feedPostIds(*server_)[0], tid);

    // The own entry is the seed's until she sends another; whoever has none is shown none (the app
    // takes one as its own entry already sent).
    EXPECT_EQ(ok(get("act/home.json", {{"actid", "91"}}))["me"]["id"], 9100);
    ok(post("act/join.json", {{"actid", "91"}, {"mid", std::to_string(cover)}, {"c", "我的春日好物"}}));
    const json campaign = ok(get("act/home.json", {{"actid", "91"}}));
    EXPECT_EQ(campaign["me"]["c"], "我的春日好物");
    EXPECT_EQ(campaign["me"]["user"]["uid"], kMe);
    EXPECT_FALSE(ok(get("act/home.json", {{"actid", "91"}}, kVisitor)).contains("me"));
    EXPECT_FALSE(ok(get("act/home.json", {{"actid", "91"}}, kXiaolin)).contains("me"));
    // The entry's own page, to anyone.
    const json entry = ok(get("act/joininfo.json", {{"joinid", std::to_string(campaign["me"]["id"].get<int64_t>())}}, kVisitor));
    EXPECT_EQ(entry["info"]["c"], "我的春日好物");
    EXPECT_EQ(entry["info"]["user"]["uid"], kMe);
    EXPECT_EQ(entry["info"]["pic"], server_->baseUrl() + "media/" + std::to_string(cover));
    EXPECT_EQ(entry["replytotal"], 0);
    EXPECT_TRUE(entry["reply"].empty());
    // A video entry, as the app sends it: the video by `video`, no photo.
    const json joined = ok(post("act/join.json", {{"actid", "91"}, {"mid", "0"}, {"video", std::to_string(video)}, {"c", "海边的视频"}}));
    const json videoEntry = ok(get("act/joininfo.json", {{"joinid", std::to_string(joined["joinid"].get<int64_t>())}}));
    EXPECT_EQ(videoEntry["info"]["video"]["url"], server_->baseUrl() + "media/" + std::to_string(video));
    EXPECT_EQ(videoEntry["info"]["c"], "海边的视频");
}

// A like, a reply and a reply's deletion on a campaign entry change what its page and the
// campaign's page show; a like is taken back (type 2) and counts once however often it is sent;
// only a reply's writer deletes it; an entry or reply the state does not hold is refused.
TEST_F(DemoServerStateTest, AnEntrysLikesAndRepliesShowOnItsPageAndTheCampaigns) {
    const auto entry = [&](int64_t uid = kMe) { return ok(get("act/joininfo.json", {{"joinid", "9101"}, {"start", "0"}, {"size", "40"}}, uid)); };
    const auto listed = [&] {
        const json page = ok(get("act/home.json", {{"actid", "91"}, {"start", "0"}, {"size", "40"}}));
        for (const auto& row : page["datas"])
            if (row["id"] == 9101) return row;
        return json();
    };
    const json before = entry();
    const int64_t likes = before["info"]["praise"], replies = before["replytotal"];
    EXPECT_EQ(before["praise"], 0);
    EXPECT_EQ(listed()["praise"], likes);

    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "1"}}));
    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "1"}}));
    EXPECT_EQ(entry()["praise"], 1);
    EXPECT_EQ(entry(kXiaolin)["praise"], 0) << "another user's page shows her like as his";
    EXPECT_EQ(entry()["info"]["praise"], likes + 1);
    EXPECT_EQ(listed()["praise"], likes + 1);
    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "1"}}, kXiaolin));
    EXPECT_EQ(entry()["info"]["praise"], likes + 2);
    ok(post("act/praise.json", {{"joinid", "9101"}, {"type", "2"}}));
    EXPECT_EQ(entry()["praise"], 0);
    EXPECT_EQ(listed()["praise"], likes + 1);

    // A reply, and a reply to it by another user.
    const json sent = ok(post("act/addReply.json", {{"joinid", "9101"}, {"c", "杯子的釉色真好看"}}));
    const std::string replyId = std::to_string(sent["reply"]["id"].get<int64_t>());
    ok(post("act/addReply.json", {{"joinid", "9101"}, {"pid", replyId}, {"c", "同款，用了一冬天"}}, kXiaolin));
    json page = entry();
    EXPECT_EQ(page["replytotal"], replies + 2);
    EXPECT_EQ(page["info"]["reply"], replies + 2);
    EXPECT_EQ(listed()["reply"], replies + 2);
    ASSERT_EQ(page["reply"].size(), static_cast<size_t>(replies + 2));
    const json mine = page["reply"][replies], his = page["reply"][replies + 1];
    EXPECT_EQ(mine["c"], "杯子的釉色真好看");
    EXPECT_EQ(mine["user"]["uid"], kMe);
    EXPECT_EQ(his["user"]["uid"], kXiaolin);
    EXPECT_EQ(his["tc"], "杯子的釉色真好看");
    EXPECT_EQ(his["touser"]["uid"], kMe);

    // Only its writer deletes a reply.
    EXPECT_EQ(send(post("act/delReply.json", {{"joinid", "9101"}, {"replyid", replyId}}, kXiaolin))["status"], 403);
    EXPECT_EQ(entry()["replytotal"], replies + 2);
    ok(post("act/delReply.json", {{"joinid", "9101"}, {"replyid", replyId}}));
    page = entry();
    EXPECT_EQ(page["replytotal"], replies + 1);
    EXPECT_EQ(listed()["reply"], replies + 1);
    for (const auto& reply : page["reply"]) EXPECT_NE(reply["c"], "杯子的釉色真好看");
    EXPECT_EQ(send(post("act/delReply.json", {{"joinid", "9101"}, {"replyid", replyId}}))["status"], 404) << "deleted twice";
    EXPECT_EQ(send(post("act/addReply.json", {{"pid", replyId}, {"c", "回复已删的回复"}}))["status"], 404);

    // Entries the state does not hold, and a like of no kind.
    EXPECT_EQ(send(post("act/praise.json", {{"joinid", "999999"}, {"type", "1"}}))["status"], 404);
    EXPECT_EQ(send(post("act/addReply.json", {{"joinid", "999999"}, {"c", "你好"}}))["status"], 404);
    EXPECT_EQ(send(post("act/praise.json", {{"joinid", "9101"}, {"type", "3"}}))["status"], 400);
    EXPECT_EQ(send(post("act/addReply.json", {{"joinid", "9101"}, {"c", ""}}))["status"], 400);
}

}  // namespace
}  // namespace demo::test
