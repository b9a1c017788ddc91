// The home feed as the state keeps it: what a viewer missed since their last visit, and its pages
// through changes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <utility>

#include "DemoServerState.h"

namespace demo::test {
namespace {

// The missed-posts counts: since the data's visit on a viewer's first feed page, then what was
// missed since that viewer's last first page (whole days gone, the others' posts meanwhile); a
// next page leaves the visit alone.
TEST_F(DemoServerStateTest, TheFeedCountsWhatTheViewerMissedSinceTheirLastVisit) {
    constexpr int64_t kDay = 86400000;
    auto nowMs = std::make_shared<std::atomic<int64_t>>(1900000000000);
    DemoServer::Options options{DemoServer::defaultDataDir()};
    options.clock = [nowMs] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs->load())); };
    options.mediaSource = [this](int64_t mid) { return uploads_->mediaFile(mid); };
    DemoServer server(options);
    server.start();
    server.attach(*uploads_);
    auto missed = [&](int64_t uid, const char* start = "0") {
        const json page = send(server, get("home/home101.json", {{"start", start}, {"size", "20"}}, uid))["attachment"];
        return std::pair{page.value("missdate", int64_t{-1}), page.value("misstopic", int64_t{-1})};
    };
    using Missed = std::pair<int64_t, int64_t>;

    const Missed seed = missed(kMe);
    EXPECT_GT(seed.first, 0);
    EXPECT_GT(seed.second, 0);
    EXPECT_EQ(missed(kMe), Missed(0, 0)) << "a reload greets again";
    EXPECT_EQ(missed(kVisitor), seed) << "another viewer's first visit";

    *nowMs += kDay;
    EXPECT_EQ(missed(kMe), Missed(1, 0));
    // Two and a half days on: the visitor's two posts count for 王小曼, her own does not; a next
    // page neither counts nor moves her visit.
    *nowMs += 2 * kDay + kDay / 2;
    publish(server, "秋天的第一杯咖啡", kVisitor);
    publish(server, "周末的山间小路", kVisitor);
    publish(server, "我的新晒物");
    missed(kMe, "20");
    EXPECT_EQ(missed(kMe), Missed(2, 2));
    EXPECT_EQ(missed(kMe), Missed(0, 0));
}

// The missed posts are those the last first feed page counted: the others' feed posts since the
// viewer's visit before it (the data's, for a first visit), newest first, each once.
TEST_F(DemoServerStateTest, TheMissedPostsAreThoseTheFeedCounted) {
    constexpr int64_t kDay = 86400000;
    auto nowMs = std::make_shared<std::atomic<int64_t>>(1900000000000);
    const auto running = makeServer({}, [nowMs] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs->load())); });
    DemoServer& server = *running;
    const auto counted = [&](int64_t uid) {
        return send(server, get("home/home101.json", {{"start", "0"}, {"size", "20"}}, uid))["attachment"].value("misstopic", int64_t{-1});
    };
    const auto missed = [&](int64_t uid) {
        std::vector<int64_t> ids;
        std::vector<int64_t> times;
        int64_t total = -1;
        for (int start = 0; start < 30; start += 4) {
            const json page = send(server, get("home/miss.json", {{"start", std::to_string(start)}, {"size", "4"}}, uid))["attachment"];
            total = page.value("total", int64_t{-1});
            for (const auto& row : page["datas"]) {
                ids.push_back(row["topic"]["id"].get<int64_t>());
                times.push_back(row["topic"]["time"].get<int64_t>());
                EXPECT_NE(row["topic"]["user"]["uid"], uid) << "their own post";
            }
        }
        EXPECT_EQ(total, static_cast<int64_t>(ids.size()));
        EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << "newest first";
        EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), ids.size()) << "a post twice";
        return ids;
    };
    const int64_t first = counted(kMe);
    EXPECT_GT(first, 3);
    const auto firstMissed = missed(kMe);
    EXPECT_EQ(static_cast<int64_t>(firstMissed.size()), first);
    EXPECT_EQ(missed(kVisitor), firstMissed) << "a viewer who never opened the feed missed the same";

    *nowMs += kDay;
    const int64_t tid = publish(server, "秋天的第一杯咖啡", kVisitor);
    publish(server, "我的新晒物");
    EXPECT_EQ(counted(kMe), 1);
    EXPECT_EQ(missed(kMe), std::vector<int64_t>{tid});
    // A reload has nothing new: nothing counted, nothing listed.
    EXPECT_EQ(counted(kMe), 0);
    EXPECT_TRUE(missed(kMe).empty());
}

// Feed pages asked one after another, again, out of turn and after changes are the same rows as
// the feed read whole at that moment: a page is found from the one before it, and a change to the
// posts (a post, a deletion) moves the pages after it, while a like changes only its counts.
TEST_F(DemoServerStateTest, FeedPagesAreTheFeedsRowsAtTheirOffsetsThroughChanges) {
    constexpr int kSize = 4;
    auto page = [&](int64_t start, int64_t size) {
        return ok(get("home/home101.json", {{"start", std::to_string(start)}, {"size", std::to_string(size)}}));
    };
    auto expectPagesOfTheWholeFeed = [&](std::vector<int64_t> starts) {
        const json whole = page(0, 100);
        const int64_t total = whole["total"];
        ASSERT_LT(total, 100);
        ASSERT_EQ(static_cast<int64_t>(whole["datas"].size()), total);
        for (int64_t start : starts) {
            SCOPED_TRACE("start " + std::to_string(start));
            const json answer = page(start, kSize);
            EXPECT_EQ(answer["total"], total);
            json expected = json::array();
            for (int64_t k = start; k < std::min<int64_t>(start + kSize, total); ++k) expected.push_back(whole["datas"][k]);
            EXPECT_EQ(answer["datas"], expected);
        }
    };
    // In turn, a page again, back, beyond the end, then deep at once.
    expectPagesOfTheWholeFeed({kSize, 2 * kSize, 3 * kSize, 3 * kSize, 4 * kSize, kSize, 5 * kSize, 9 * kSize, 1000});
    expectPagesOfTheWholeFeed({4 * kSize + 3, 5 * kSize + 3, 2});
    // Each change between a page and the next.
    const int64_t tid = publish(*server_, "秋天的第一杯咖啡");
    expectPagesOfTheWholeFeed({2 * kSize, 3 * kSize, 4 * kSize});
    // A post deep in the feed, on a page that was asked before.
    int64_t liked = 0;
    const json whole = page(0, 100);
    for (const auto& row : whole["datas"])
        if (row["f"] == 1) liked = row["topic"]["id"];
    ASSERT_GT(liked, 0);
    ok(post("topic/praise.json", {{"tid", std::to_string(liked)}, {"type", "1"}}));
    expectPagesOfTheWholeFeed({3 * kSize, 4 * kSize, 5 * kSize, 6 * kSize});
    ok(post("topic/del.json", {{"tid", std::to_string(tid)}}));
    expectPagesOfTheWholeFeed({4 * kSize, 5 * kSize});
}

}  // namespace
}  // namespace demo::test
