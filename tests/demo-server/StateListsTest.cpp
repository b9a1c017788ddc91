// The state's lists: paged at their offsets through changes to their order, filtered by a search's
// keyword, and the community tab's lists of the state's posts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DemoServerState.h"

namespace demo::test {
namespace {

// Lists in each order (newest first, oldest first, ties by an id that rises) paged one after
// another, again and out of turn are the list read whole.
TEST_F(DemoServerStateTest, ListPagesAreTheListsRowsAtTheirOffsets) {
    struct Case {
        Query call;
        const char* list;
    };
    const Case cases[] = {
        {get("care/list.json", {{"touid", std::to_string(kMe)}}), "datas"},
        {get("care/fans.json", {{"touid", std::to_string(kMe)}}), "datas"},
        {get("reply/list.json", {{"tid", "20102"}}), "reply"},
        {{"GET", "reply/myReply.json", {}, 1001, std::string("session-of-1001")}, "myReply"},
        {get("sorder/my.json", {{"type", "0"}}), "orders"},
        {get("topic/myTopic.json"), "myTopic"},
        {get("tab/home2160.json", {{"type", "0"}}), "datas"},
        {get("tab/home2160.json", {{"type", "2"}}), "datas"},
        {get("tab/home.json", {{"tabid", "1"}}), "list"},
        {get("comm/home.json", {{"type", "1"}}), "tdatas"},
        {get("tab/darenList.json"), "datas"},
        {get("tab/seach.json", {{"c", "的"}}), "datas"},
        {get("product/byClassly.json"), "ps"},
        {get("article/push.json"), "as"},
        {get("article/toxicrank.json", {{"commid", "11"}}), "toxic"},
        {get("article/official.json"), "article"},
        {get("tag/official.json"), "ts"},
        {get("topic/themeList.json"), "ts"},
        {get("topic/theme.json", {{"themeid", "601"}}, kVisitor), "ts"},
        {get("act/joininfo.json", {{"joinid", "9101"}}), "reply"},
    };
    server_->addSession("session-of-1001", 1001);  // 小鹿爱数码, whose replies are many
    constexpr int64_t kSize = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.path + (c.call.params.empty() ? "" : " " + c.call.params.begin()->second));
        auto page = [&](int64_t start, int64_t size) {
            Query call = c.call;
            call.params.emplace("start", std::to_string(start));
            call.params.emplace("size", std::to_string(size));
            return ok(call)[c.list];
        };
        const json whole = page(0, 100);
        const int64_t count = static_cast<int64_t>(whole.size());
        ASSERT_GT(count, 2 * kSize);
        std::vector<int64_t> starts;
        for (int64_t start = kSize; start <= count; start += kSize) starts.push_back(start);
        for (int64_t start : {kSize, count - 2, 2 * kSize, int64_t{1}}) starts.push_back(start);
        for (int64_t start : starts) {
            SCOPED_TRACE("start " + std::to_string(start));
            json expected = json::array();
            for (int64_t k = start; k < std::min(start + kSize, count); ++k) expected.push_back(whole[k]);
            EXPECT_EQ(page(start, kSize), expected);
        }
    }
}

// Lists in an order that counts rows of other tables (a post's likes, the hooks through it, a
// user's fans), paged through, then paged again once that order has changed, are the list read
// whole at that moment.
TEST_F(DemoServerStateTest, ListPagesFollowChangesToWhatTheirOrderCounts) {
    const int64_t people[] = {7, 123, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 2101, 2102};
    for (int64_t uid : people) server_->addSession("session-of-" + std::to_string(uid), uid);
    struct Case {
        Query list;
        const char* rows;
        const char* id;
        // What one person does to lift the row of the id.
        std::function<Query(const std::string& id)> lift;
    };
    const Case cases[] = {
        {get("tab/home2160.json", {{"type", "0"}}), "datas", "id",
         [](const std::string& id) { return post("topic/praise.json", {{"tid", id}, {"type", "1"}}); }},
        {get("tab/home2160.json", {{"type", "2"}}), "datas", "id",
         [](const std::string& id) { return post("article/attention.json", {{"articleid", "1001"}, {"type", "1"}, {"tid", id}}); }},
        {get("tab/darenList.json"), "datas", "uid",
         [](const std::string& id) { return post("care/edit.json", {{"touid", id}, {"status", "1"}}); }},
    };
    constexpr int64_t kSize = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.path + (c.list.params.empty() ? "" : " type " + c.list.params.begin()->second));
        auto page = [&](int64_t start, int64_t size) {
            Query call = c.list;
            call.params.emplace("start", std::to_string(start));
            call.params.emplace("size", std::to_string(size));
            return ok(call)[c.rows];
        };
        auto position = [&](const json& rows, int64_t id) {
            for (size_t k = 0; k < rows.size(); ++k)
                if (rows[k][c.id] == id) return static_cast<int64_t>(k);
            return int64_t{-1};
        };
        const json before = page(0, 100);
        const int64_t count = static_cast<int64_t>(before.size());
        ASSERT_GT(count, 3 * kSize);
        for (int64_t start = 0; start < count; start += kSize) page(start, kSize);
        const int64_t lifted = before.back()[c.id];
        for (int64_t uid : people) {
            if (uid == lifted) continue;
            Query lift = c.lift(std::to_string(lifted));
            lift.uid = uid;
            lift.token = "session-of-" + std::to_string(uid);
            ok(lift);
        }
        const json after = page(0, 100);
        ASSERT_EQ(static_cast<int64_t>(after.size()), count);
        // The last row rose past a page's start at least.
        EXPECT_LE(position(after, lifted), count - 1 - kSize);
        // Back from the end, where the pages asked last left their keys.
        for (int64_t start = (count - 1) / kSize * kSize; start >= 0; start -= kSize) {
            SCOPED_TRACE("start " + std::to_string(start));
            json expected = json::array();
            for (int64_t k = start; k < std::min(start + kSize, count); ++k) expected.push_back(after[k]);
            EXPECT_EQ(page(start, kSize), expected);
        }
    }
}

// A search filters by its keyword: posts by title or text, goods by title, people by nickname,
// official item and tag names by name.
TEST_F(DemoServerStateTest, SearchesFilterByTheirKeyword) {
    struct Case {
        Query call;
        const char* list;
        const char* field;
        const char* keyword;
        size_t atLeast;
    };
    const Case cases[] = {
        {get("product/seach.json", {{"c", "相机"}, {"f", "0"}}), "ps", "title", "相机", 4},
        {get("home/seach.json", {{"c", "相机"}, {"type", "0"}}), "pdatas", "title", "相机", 4},
        {get("home/seach.json", {{"c", "耳机"}, {"type", "0"}}), "tdatas", "title", "耳机", 1},
        {get("user/seach.json", {{"c", "耳机"}}), "datas", "nick", "耳机", 1},
        {get("tab/seach.json", {{"c", "咖啡"}}), "datas", "title", "咖啡", 1},
        {get("product/seach.json", {{"c", "%"}, {"f", "0"}}), "ps", "title", "%", 0},
        {get("article/official.json", {{"name", "相机"}}), "article", "name", "相机", 3},
        {get("article/official.json", {{"name", "qy24"}}), "article", "name", "QY24", 1},
        {get("tag/official.json", {{"name", "相机"}}), "ts", "name", "相机", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.path + " " + c.keyword);
        const json found = ok(c.call)[c.list];
        EXPECT_GE(found.size(), c.atLeast);
        for (const auto& item : found) {
            const std::string text = item[c.field].get<std::string>() + item.value("c", std::string());
            EXPECT_NE(text.find(c.keyword), std::string::npos) << text;
        }
    }
}

// The community tab's lists are the state's posts: 最新 leads with a post published a moment ago, as the
// home feed does; 热门 holds the same posts, the most liked, replied and favoured first; a tag of its
// head (the community search's buttons) holds the posts carrying it, as the tag's own list does; 关注
// holds the posts of the people the viewer follows, and following someone brings theirs in.
TEST_F(DemoServerStateTest, TheCommunityListsAreTheStatesPosts) {
    const auto list = [&](int64_t type, int64_t tag = 0) {
        return ok(get("tab/home2160.json", {{"type", std::to_string(type)}, {"tabid", std::to_string(tag)},
                                            {"start", "0"}, {"size", "100"}}));
    };
    const json newest = list(1);
    EXPECT_EQ(newest["total"], newest["datas"].size());
    EXPECT_GT(newest["datas"].size(), 30u);
    for (size_t i = 1; i < newest["datas"].size(); ++i)
        EXPECT_GE(newest["datas"][i - 1]["ct"].get<int64_t>(), newest["datas"][i]["ct"].get<int64_t>()) << "最新 out of order at " << i;
    const json hot = list(0);
    EXPECT_EQ(hot["total"], newest["total"]);
    const auto heat = [](const json& post) { return post["praise"].get<int64_t>() + post["reply"].get<int64_t>() + post["collect"].get<int64_t>(); };
    for (size_t i = 1; i < hot["datas"].size(); ++i) EXPECT_GE(heat(hot["datas"][i - 1]), heat(hot["datas"][i])) << "热门 out of order at " << i;
    EXPECT_FALSE(hot["daren"].empty());
    EXPECT_FALSE(hot["tabs"].empty());
    EXPECT_FALSE(hot["ads"].empty()) << "the data's banners";
    const int64_t tag = hot["tabs"][0]["id"].get<int64_t>();
    const json tagged = list(1, tag);
    EXPECT_GT(tagged["total"].get<int64_t>(), 0);
    EXPECT_LT(tagged["total"].get<int64_t>(), newest["total"].get<int64_t>());
    EXPECT_EQ(tagged["total"], tagged["datas"].size());
    EXPECT_EQ(ids(tagged["datas"]),
              ids(ok(get("topic/listbytagid.json", {{"tagid", std::to_string(tag)}, {"start", "0"}, {"size", "100"}}))["topics"]));

    const int64_t tid = publish(*server_, "今天的手冲，豆子换成了耶加雪菲");
    const json after = list(1);
    EXPECT_EQ(after["total"], newest["total"].get<int64_t>() + 1);
    EXPECT_EQ(after["datas"][0]["id"], tid) << "a post just published is first in 最新";
    EXPECT_EQ(list(0)["total"], after["total"]);

    // 关注: 爱摄影的小林's posts come in once she follows him, newest first.
    const auto followedIds = [&] { return ids(ok(get("tab/cares.json", {{"start", "0"}, {"size", "100"}}))["datas"]); };
    const auto before = followedIds();
    const std::vector<int64_t> his = {22111, 22110};
    for (int64_t post : his) EXPECT_FALSE(contains(before, post));
    ok(post("care/edit.json", {{"touid", std::to_string(kXiaolin)}, {"status", "1"}}));
    const auto now = followedIds();
    EXPECT_EQ(now.size(), before.size() + his.size());
    for (int64_t post : his) EXPECT_TRUE(contains(now, post));
    EXPECT_LT(std::find(now.begin(), now.end(), 22111) - now.begin(), std::find(now.begin(), now.end(), 22110) - now.begin());

    // 中Zarv: the posts about the items she is hooked on; another's new post about one lights the
    // tab's dot until she opens it.
    const auto hookedIds = [&] { return ids(ok(get("comm/home.json", {{"type", "2"}, {"start", "0"}, {"size", "100"}}))["tdatas"]); };
    const auto dot = [&] { return ok(get("msg/home.json", {{"start", "0"}, {"size", "20"}}))["zdnew"].get<int64_t>(); };
    EXPECT_FALSE(contains(hookedIds(), 20901)) << "a post about an item she is not hooked on";
    ok(post("article/attention.json", {{"articleid", "1002"}, {"type", "1"}}));
    for (int64_t about : {20102, 20901, 22000, 30001}) EXPECT_TRUE(contains(hookedIds(), about)) << about;
    EXPECT_EQ(dot(), 0);
    const json hisPost = ok(post("topic/edit.json", {{"title", "山岚手冲壶的第一壶"}, {"type", "1"}, {"articleid", "1002"}}, kXiaolin));
    EXPECT_EQ(hookedIds().front(), hisPost["tid"]);
    EXPECT_EQ(dot(), 1);
    ok(post("comm/cleanzdnew.json"));
    EXPECT_EQ(dot(), 0);

    // A circle's page: a post just published in its category is first under the pinned ones; a
    // pinned post its author deletes leaves the circle's notices.
    const auto circlePage = [&](const char* circle) {
        return ok(get("comm/info.json", {{"commid", circle}, {"start", "0"}, {"size", "10"}}));
    };
    const json coffee = ok(post("topic/edit.json", {{"title", "换了新滤杯"}, {"ti", "1_ZARVT_正文"}, {"type", "1"}, {"tabids", "4"}}));
    EXPECT_EQ(circlePage("12")["topics"][0]["id"], coffee["tid"]);
    EXPECT_EQ(ids(circlePage("15")["top"]), std::vector<int64_t>{22073});
    ok(post("topic/del.json", {{"tid", "22073"}}));
    EXPECT_TRUE(circlePage("15")["top"].empty());
}

}  // namespace
}  // namespace demo::test
