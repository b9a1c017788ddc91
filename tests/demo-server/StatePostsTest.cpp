// Posts as the app changes them: likes, favourites and replies, published posts in the lists of
// their tags, items, theme and author, and a video post's cover.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "DemoServerState.h"

namespace demo::test {
namespace {

// Each operation on posts and their replies that changes the state, with the read that shows it.
TEST_F(DemoServerStateTest, EachOperationOnPostsChangesWhatItsReadReturns) {
    auto topicPage = get("topic/info.json", {{"tid", "20103"}});
    const std::vector<Operation> cases = {
        {"a like counts and marks the post liked", topicPage, post("topic/praise.json", {{"tid", "20103"}, {"type", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["topic"]["praise"], before["topic"]["praise"].get<int64_t>() + 1);
             EXPECT_EQ(before["praise"]["ispraise"], 0);
             EXPECT_EQ(after["praise"]["ispraise"], 1);
             EXPECT_EQ(after["praise"]["users"][0]["uid"], kMe);
         }},
        {"an unlike takes it back", topicPage, post("topic/praise.json", {{"tid", "20103"}, {"type", "2"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["topic"]["praise"], before["topic"]["praise"].get<int64_t>() - 1);
             EXPECT_EQ(after["praise"]["ispraise"], 0);
         }},
        {"a liked post leads the likes list", get("topic/myCollOrPar.json", {{"type", "2"}}),
         post("topic/praise.json", {{"tid", "20108"}, {"type", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["myPra"][0]["id"], 20108);
         }},
        {"a favourite leads the favourites and marks the post", get("topic/myCollOrPar.json", {{"type", "1"}}),
         post("topic/collect.json", {{"tid", "20104"}, {"type", "1"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["myColle"][0]["id"], 20104);
             EXPECT_EQ(answer["message"], "收藏成功");
         }},
        {"a reply is the last of the post's replies", get("reply/list.json", {{"tid", "20103"}, {"start", "0"}, {"size", "100"}}),
         post("reply/add.json", {{"tid", "20103"}, {"c", "灯罩是什么材质？"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["reply"].back()["c"], "灯罩是什么材质？");
             EXPECT_EQ(after["reply"].back()["user"]["nick"], "王小曼");
         }},
        {"a reply to a reply names whom it answers", get("reply/myReply.json"),
         post("reply/add.json", {{"pid", "2010102"}, {"c", "同问"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["myReply"][0]["c"], "同问");
             EXPECT_EQ(after["myReply"][0]["topicBeReplyModel"]["tid"], 20101);
             EXPECT_FALSE(after["myReply"][0]["tc"].get<std::string>().empty());
         }},
        {"deleting one's reply takes it off the post", get("reply/list.json", {{"tid", "20102"}, {"size", "100"}}),
         post("reply/del.json", {{"replyid", "2600001"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
             EXPECT_FALSE(contains(ids(after["reply"]), 2600001));
         }},
    };
    expectEachChangesItsRead(cases);
}

// The tags the app puts on a post's cover before publishing it are the post's as a seeded post's
// are: on its picture, and carried into its tags' lists, its items' lists and its page's items.
TEST_F(DemoServerStateTest, APublishedPostsPhotoTagsPutItInTheirTagsAndItemsLists) {
    const std::string picture = pngHead(640, 480) + "tagged";
    uploads_->storeFile(picture);
    const int64_t mid = ok(get(demo::UploadService::kAllInOnePath,
                               {{"sha1", fnd::Digest::sha1Hex(picture)}, {"size", std::to_string(picture.size())}, {"suffix", "png"}}))["mid"];
    ok(post("tag/editPicTag.json", {{"mid", std::to_string(mid)}, {"tags", "降噪耳机_120_80_1,我家的＿小角落_30_200_2"}}));
    const int64_t tid = ok(post("topic/edit.json", {{"title", "耳机放在窗台上"},
                                                   {"ti", "1_ZARVT_窗台上的耳机_ZARVTC_2_ZARVT_" + std::to_string(mid)},
                                                   {"type", "1"},
                                                   {"tabids", "1"},
                                                   {"firstpic", std::to_string(mid)}}))["tid"];
    // 降噪耳机 is tag 302, naming the item 1001.
    const json tagged = ok(get("topic/listbytagid.json", {{"tagid", "302"}, {"start", "0"}, {"size", "10"}}));
    ASSERT_FALSE(tagged["topics"].empty());
    EXPECT_EQ(tagged["topics"][0]["id"], tid);
    const json about = ok(get("topic/listByArticle.json", {{"articleid", "1001"}, {"start", "0"}, {"size", "5"}}));
    EXPECT_EQ(about["topics"][0]["id"], tid);
    const json page = ok(get("topic/info.json", {{"tid", std::to_string(tid)}}));
    const json& tags = page["topic"]["imagetags"];
    ASSERT_EQ(tags.size(), 2u) << page["topic"].dump();
    EXPECT_EQ(tags[0], json({{"id", 302}, {"name", "降噪耳机"}, {"left", 120}, {"top", 80}, {"type", 1}}));
    EXPECT_EQ(tags[1], json({{"name", "我家的＿小角落"}, {"left", 30}, {"top", 200}, {"type", 2}})) << "a name no tag has";
    EXPECT_EQ(page["articleds"][0]["a"]["id"], 1001) << "its photo tag's item first";
    // Tags that do not read are refused, and a picture without tags publishes a post without any.
    for (const char* bad : {"降噪耳机_1_2", "_1_2_1", "降噪耳机_a_2_1"})
        EXPECT_EQ(send(post("tag/editPicTag.json", {{"mid", std::to_string(mid)}, {"tags", bad}}))["status"], 400) << bad;
    const int64_t plain = publish(*server_, "没有标签的一篇");
    EXPECT_TRUE(ok(get("topic/info.json", {{"tid", std::to_string(plain)}}))["topic"]["imagetags"].empty());
}

// A post written from a photo theme's page joins the theme: first among its author's own there,
// first in the theme's list for everyone else; a deleted one leaves it.
TEST_F(DemoServerStateTest, APostPublishedIntoAThemeLeadsItsList) {
    const auto theme = [&](int64_t uid) {
        return ok(get("topic/theme.json", {{"themeid", "82"}, {"start", "0"}, {"size", "15"}}, uid));
    };
    const json before = theme(kXiaolin);
    const size_t ownBefore = theme(kMe)["myLast"].size();
    const int64_t tid = publish(*server_, "雪地里的第一顶帐篷", kMe, {{"themeid", "82"}});
    const json mine = theme(kMe);
    ASSERT_EQ(mine["myLast"].size(), ownBefore + 1);
    EXPECT_EQ(mine["myLast"][0]["id"], tid);
    EXPECT_EQ(mine["total"], theme(kVisitor)["total"].get<int64_t>() - static_cast<int64_t>(ownBefore) - 1) << "hers are not listed twice";
    const json others = theme(kXiaolin);
    EXPECT_EQ(others["ts"][0]["id"], tid);
    EXPECT_EQ(others["ts"][0]["title"], "雪地里的第一顶帐篷");
    EXPECT_EQ(others["total"], before["total"].get<int64_t>() + 1);
    // Into a theme that is none, or a video theme, it is published all the same, in no theme.
    publish(*server_, "没有专题的一篇", kMe, {{"themeid", "701"}});
    publish(*server_, "也没有专题的一篇", kMe, {{"themeid", "999"}});
    EXPECT_EQ(theme(kMe)["myLast"].size(), ownBefore + 1);
    ok(post("topic/del.json", {{"tid", std::to_string(tid)}}));
    EXPECT_EQ(theme(kXiaolin)["ts"], before["ts"]);
}

TEST_F(DemoServerStateTest, PublishedPostsLeadTheFeedAndTheirAuthorsListsUntilDeleted) {
    const auto feedBefore = feedPostIds(*server_);
    const int64_t total = ok(get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["total"];
    const json authorBefore = ok(get("user/hisPage.json", {{"touid", "200852"}}));
    const int64_t first = publish(*server_, "秋天的第一杯咖啡");
    const int64_t second = publish(*server_, "周末的山间小路");
    ASSERT_GT(second, first);

    // Newest first, ahead of the data's posts; the rows of other kinds keep their places.
    const json page = ok(get("home/home101.json", {{"start", "0"}, {"size", "20"}}));
    EXPECT_EQ(page["total"], total + 2);
    EXPECT_EQ(page["datas"][0]["topic"]["id"], second);
    EXPECT_EQ(page["datas"][1]["topic"]["id"], first);
    EXPECT_EQ(page["datas"][2]["f"], 2);
    EXPECT_EQ(page["datas"][0]["topic"]["user"]["nick"], "王小曼");
    EXPECT_EQ(page["datas"][3]["topic"]["id"], feedBefore[0]);

    // "我的晒物", a search for its words and its own page with the picture uploaded for it.
    const json mine = ok(get("topic/myTopic.json"));
    EXPECT_EQ(mine["myTopic"][0]["id"], second);
    // The author's page counts them among the posts; its hooked items stay as they were.
    const json author = ok(get("user/hisPage.json", {{"touid", "200852"}}));
    EXPECT_EQ(author["hisTopic"][0]["id"], second);
    EXPECT_EQ(author["totalW"], authorBefore["totalW"].get<int64_t>() + 2);
    EXPECT_EQ(author["total"], authorBefore["total"]);
    EXPECT_EQ(ids(ok(get("home/seach.json", {{"c", "第一杯咖啡"}}))["tdatas"]), std::vector<int64_t>{first});
    const json own = ok(get("topic/info.json", {{"tid", std::to_string(first)}}));
    EXPECT_EQ(own["topic"]["imageText"][1]["c"], "秋天的第一杯咖啡");
    const json picture = own["topic"]["imageText"][0]["pic"];
    EXPECT_EQ(picture["w"], 640);
    EXPECT_EQ(picture["h"], 480);
    httplib::Client client("127.0.0.1", server_->port());
    auto bytes = client.Get("/" + picture["img"].get<std::string>().substr(server_->baseUrl().size()));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(bytes->body, pngHead(640, 480) + "秋天的第一杯咖啡");

    // An edit keeps its place; a deletion takes it everywhere.
    ok(post("topic/edit.json", {{"tid", std::to_string(first)}, {"title", "秋天的第一杯手冲"}, {"ti", "1_ZARVT_改过"}}));
    EXPECT_EQ(ok(get("topic/info.json", {{"tid", std::to_string(first)}}))["topic"]["imageText"][0]["c"], "秋天的第一杯手冲");
    ok(post("topic/del.json", {{"tids", std::to_string(first) + "," + std::to_string(second)}}));
    EXPECT_EQ(feedPostIds(*server_), feedBefore);
    EXPECT_FALSE(contains(ids(ok(get("topic/myTopic.json"))["myTopic"]), first));
    EXPECT_EQ(send(get("topic/info.json", {{"tid", std::to_string(first)}}))["status"], 404);
}

// A published post counts its pictures as a seeded post does, its cover among them: the count its
// card shows in the author's list is the pictures its page shows.
TEST_F(DemoServerStateTest, APublishedPostsPictureCountIncludesItsCover) {
    struct Case {
        const char* title;
        bool cover;
        int photos;
        int64_t picnum;
    };
    for (const Case& c : {Case{"一张封面两张照片", true, 2, 3}, Case{"一张封面三张照片", true, 3, 4},
                          Case{"只有一张封面", true, 0, 1}, Case{"没有封面的两张照片", false, 2, 2}}) {
        SCOPED_TRACE(c.title);
        std::string body = std::string("1_ZARVT_") + c.title + "的正文";
        for (int i = 0; i < c.photos; ++i)
            body += "_ZARVTC_2_ZARVT_" + std::to_string(upload(*server_, pngHead(640, 480) + c.title + std::to_string(i)));
        httplib::Params params{{"title", c.title}, {"ti", body}, {"type", "1"}, {"tabids", "21"}};
        if (c.cover) params.insert({"firstpic", std::to_string(upload(*server_, pngHead(750, 640) + c.title))});
        const int64_t tid = ok(post("topic/edit.json", params))["tid"];

        const json mine = ok(get("topic/myTopic.json"))["myTopic"];
        ASSERT_FALSE(mine.empty());
        EXPECT_EQ(mine[0]["id"], tid);
        EXPECT_EQ(mine[0]["picnum"], c.picnum);
        const json page = ok(get("topic/info.json", {{"tid", std::to_string(tid)}}));
        int64_t shown = 0;
        for (const auto& block : page["topic"]["imageText"])
            if (block["t"] == 2) ++shown;
        EXPECT_EQ(shown, c.picnum);
    }
}

// A video post of the data has no pictures: its cover stands for it wherever a list shows the
// post's picture (its author's posts, and the replies to it in both reply lists).
TEST_F(DemoServerStateTest, AVideoPostWithoutPicturesIsListedWithItsCover) {
    auto endsWithCover = [](const json& pic) {
        const std::string img = pic.value("img", std::string());
        return img.size() >= 16 && img.compare(img.size() - 16, 16, "pic/video/v3.png") == 0;
    };
    ok(post("reply/add.json", {{"tid", "22001"}, {"c", "在哪里露营的？"}}));
    const json author = ok(get("user/hisPage.json", {{"touid", "1001"}}));
    const auto card = std::find_if(author["hisTopic"].begin(), author["hisTopic"].end(),
                                   [](const json& p) { return p.value("id", int64_t{0}) == 22001; });
    ASSERT_NE(card, author["hisTopic"].end());
    EXPECT_TRUE(endsWithCover((*card)["pic"])) << card->dump();
    ASSERT_EQ((*card)["pics"].size(), 1u) << card->dump();
    EXPECT_TRUE(endsWithCover((*card)["pics"][0])) << card->dump();
    const json mine = ok(get("reply/myReply.json"))["myReply"][0]["topicBeReplyModel"];
    EXPECT_EQ(mine["tid"], 22001);
    EXPECT_TRUE(endsWithCover(mine["firstpic"])) << mine.dump();
    const json listed = ok(get("user/hisPage.json", {{"touid", std::to_string(kMe)}}))["hisReply"][0]["topicBeReplyModel"];
    EXPECT_EQ(listed["tid"], 22001);
    EXPECT_TRUE(endsWithCover(listed["firstpic"])) << listed.dump();
}

}  // namespace
}  // namespace demo::test
