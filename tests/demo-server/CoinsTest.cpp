// Coins are earned as the coin rules say: a new post or video post earns its author 10 coins, which
// show at the head of their coin history and in their balance; an edit earns nothing, and nobody
// else's coins move.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "DemoClient.h"
#include "DemoServer.h"

// (Its own namespace: the test files share one unit of the build.)
namespace coins {
namespace {

using json = nlohmann::json;
using namespace demo::test;

TEST(Coins, APostEarnsItsAuthorTheCoinsTheRulesPromise) {
    demo::DemoServer server(demo::DemoServer::Options{demo::DemoServer::defaultDataDir()});
    server.start();
    const auto history = [&](int64_t uid) { return ok(server, get("user/coinDetail.json", {{"start", "0"}, {"size", "20"}}, uid)); };
    const json rules = ok(server, get("user/coinRule.json"));
    ASSERT_NE(rules.dump().find("发布一篇晒物可得10个Zarv币"), std::string::npos);
    const json before = history(kMe);
    const json othersBefore = history(kXiaolin);

    const int64_t tid = ok(server, post("topic/edit.json", {{"title", "周末的手冲"}, {"ti", "1_ZARVT_第一次用细口壶"}}))["tid"];
    json after = history(kMe);
    EXPECT_EQ(after["coin"], before["coin"].get<int64_t>() + 10);
    EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
    EXPECT_EQ(after["datas"][0]["type"], "发布晒物");
    EXPECT_EQ(after["datas"][0]["amount"], 10);
    EXPECT_EQ(after["datas"][0]["flag"], 1);
    EXPECT_GE(after["datas"][0]["ct"].get<int64_t>(), before["datas"][0]["ct"].get<int64_t>());

    // Editing the post earns nothing.
    ok(server, post("topic/edit.json", {{"tid", std::to_string(tid)}, {"title", "周末的手冲（改）"}, {"ti", "1_ZARVT_改过"}}));
    EXPECT_EQ(history(kMe)["coin"], after["coin"]);

    // A video post earns as much.
    ok(server, post("topic/video.json", {{"videomid", "7001"}, {"des", "一分钟的手冲"}}));
    after = history(kMe);
    EXPECT_EQ(after["coin"], before["coin"].get<int64_t>() + 20);
    EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 2);

    EXPECT_EQ(history(kXiaolin), othersBefore);
}

}  // namespace
}  // namespace coins
