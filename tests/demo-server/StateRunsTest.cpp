// A run of the state: kept in a folder across runs or started from the seed, its times moved to the
// run's, and a scripted reply over it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DemoServerState.h"

namespace demo::test {
namespace {

// A server stopped and started again on its state folder has what the user did: a post, an
// order, a follow, a cart line and the visit of the feed; without a folder it starts from the seed.
TEST_F(DemoServerStateTest, AStateFolderKeepsWhatTheUserDidAcrossRunsAndNoFolderStartsFromTheSeed) {
    struct Run {
        fs::path folder;
        bool seesTheFirstRun;
    };
    const fs::path kept = tempDir() / "state";
    const Run runs[] = {{kept, true}, {{}, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.folder.empty() ? "without a state folder" : "with a state folder");
        int64_t tid = 0, order = 0, line = 0;
        {
            auto first = makeServer(run.folder);
            tid = publish(*first, "带回家的海边石头");
            order = send(*first, post("order/affirm.json", {{"productid", "3004"}, {"num", "1"}, {"takeoverid", "71"},
                                                            {"colorid", "16"}, {"standardid", "0"}}))["attachment"]["orderid"];
            EXPECT_EQ(send(*first, post("care/edit.json", {{"touid", "2104"}, {"status", "1"}}))["status"], 200);
            line = send(*first, post("buycar/edit.json", {{"storeid", "21"}, {"productid", "3202"}, {"pnum", "2"},
                                                          {"skuId", "4613"}}))["attachment"]["id"];
            const json visit = send(*first, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
            EXPECT_GT(visit.value("missdate", int64_t{0}), 0) << "the seed's counts on the first visit";
        }
        auto second = makeServer(run.folder);
        // The visit: seen again at once, nothing was missed since.
        const json feed = send(*second, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
        EXPECT_EQ(feed.value("missdate", int64_t{-1}) == 0 && feed.value("misstopic", int64_t{-1}) == 0, run.seesTheFirstRun)
            << feed.value("missdate", int64_t{-1}) << " days, " << feed.value("misstopic", int64_t{-1}) << " posts";
        std::vector<int64_t> posts;
        for (const auto& row : feed["datas"])
            if (row["f"] == 1) posts.push_back(row["topic"]["id"]);
        EXPECT_EQ(contains(posts, tid), run.seesTheFirstRun);
        const json orders = send(*second, get("sorder/my.json", {{"type", "1"}}))["attachment"]["orders"];
        EXPECT_EQ(contains(ids(orders, "orderid"), order), run.seesTheFirstRun);
        const json follows = send(*second, get("care/list.json", {{"touid", std::to_string(kMe)}}))["attachment"]["datas"];
        EXPECT_EQ(contains(ids(follows, "uid"), 2104), run.seesTheFirstRun);
        const json cart = send(*second, get("buycar/myBuyCar.json"))["attachment"]["datas"];
        std::vector<int64_t> lines;
        for (const auto& store : cart)
            for (const auto& product : store["products"]) lines.push_back(product.value("buyCarId", int64_t{0}));
        EXPECT_EQ(contains(lines, line), run.seesTheFirstRun);
        // A post published now gets an id of its own, whatever the earlier run left.
        if (run.seesTheFirstRun) {
            EXPECT_NE(publish(*second, "第二次"), tid);
        }
    }
}

TEST_F(DemoServerStateTest, AScriptedReplyWinsOverTheState) {
    server_->reply("topic/praise.json", demo::Reply::envelope(500, "点赞失败"));
    const int64_t before = ok(get("topic/info.json", {{"tid", "20101"}}))["topic"]["praise"];
    EXPECT_EQ(send(post("topic/praise.json", {{"tid", "20101"}, {"type", "1"}}))["message"], "点赞失败");
    EXPECT_EQ(ok(get("topic/info.json", {{"tid", "20101"}}))["topic"]["praise"], before);
    // A handler that only looks leaves the answer to the state.
    server_->onRequest("topic/praise.json", [](const demo::Request&) { return demo::Reply::fromData(); });
    ok(post("topic/praise.json", {{"tid", "20101"}, {"type", "1"}}));
    EXPECT_EQ(ok(get("topic/info.json", {{"tid", "20101"}}))["topic"]["praise"], before + 1);
}

// The data's times move to the run: a run on another day sees the same ages.
TEST_F(DemoServerStateTest, TheDatasTimesAreRelativeToTheRun) {
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1900000000000));
    DemoServer::Options options{DemoServer::defaultDataDir()};
    options.clock = [now] { return now; };
    DemoServer later(options);
    later.start();
    const int64_t nowMs = 1900000000000;
    // A category's page, and the state's seeded feed.
    const json list = send(later, get("topic/listbyhcid.json", {{"hcid", "1"}}))["attachment"];
    int64_t newest = 0;
    for (const auto& row : list["datas"])
        if (row.contains("topic")) newest = std::max(newest, row["topic"].value("time", int64_t{0}));
    EXPECT_LE(newest, nowMs);
    EXPECT_GT(newest, nowMs - 30LL * 86400000);
    const json feed = send(later, get("home/home101.json", {{"start", "0"}, {"size", "20"}}))["attachment"];
    const int64_t first = feed["datas"][0]["topic"]["time"];
    EXPECT_LT(first, nowMs);
    EXPECT_GT(first, nowMs - 3600000);  // "…分钟前"
}

}  // namespace
}  // namespace demo::test
