// Items as the app changes them: hooked by a user, and added by name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DemoServerState.h"

namespace demo::test {
namespace {

// Each operation on items that changes the state, with the read that shows it.
TEST_F(DemoServerStateTest, EachOperationOnItemsChangesWhatItsReadReturns) {
    const std::vector<Operation> cases = {
        {"a hooked item leads the Me page's items; the answer counts and pictures the user's items",
         get("user/myPage.json"), post("article/attention.json", {{"articleid", "1001"}, {"type", "1"}, {"tid", "20101"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["articles"][0]["a"]["id"], 1001);
             EXPECT_EQ(after["articles"][0]["tid"], 20101);
             EXPECT_EQ(answer["attachment"]["c"], after["total"]);
             ASSERT_EQ(answer["attachment"]["articles"].size(), 3u);
             EXPECT_EQ(answer["attachment"]["articles"][0]["id"], 1001);
             EXPECT_FALSE(answer["attachment"]["articles"][0]["head"].get<std::string>().empty());
         }},
    };
    expectEachChangesItsRead(cases);
}

// Hooking an item counts at once wherever the item shows: its page (and the hooker's mark on it),
// the rankings and the recommended items; taking it back takes the count back.
TEST_F(DemoServerStateTest, HookingAnItemCountsOnItsPageAndInItsRankings) {
    const std::string item = "1053";  // 营地灯, the least hooked of 露营俱乐部's items
    const auto rankedCount = [&](const Query& ranking) -> int64_t {
        const json rows = ok(ranking)["toxic"];
        for (const auto& row : rows)
            if (row["id"] == std::stoll(item)) return row["n"].get<int64_t>();
        return -1;
    };
    const auto recommendedCount = [&]() -> int64_t {
        const json rows = ok(get("article/push.json", {{"start", "0"}, {"size", "100"}}))["as"];
        for (const auto& row : rows)
            if (row["id"] == std::stoll(item)) return row["attention"].get<int64_t>();
        return -1;
    };
    const Query page = get("article/articlePage.json", {{"articleid", item}});
    const Query all = get("article/toxicallrank.json", {{"start", "0"}, {"size", "100"}});
    const Query ofCircle = get("article/toxicrank.json", {{"commid", "17"}, {"start", "0"}, {"size", "100"}});
    const json before = ok(page);
    ASSERT_EQ(before["flag"], 1);
    const int64_t count = before["am"]["attention"].get<int64_t>();
    EXPECT_EQ(rankedCount(all), count);
    EXPECT_EQ(rankedCount(ofCircle), count);

    ok(post("article/attention.json", {{"articleid", item}, {"type", "1"}}));
    const json after = ok(page);
    EXPECT_EQ(after["flag"], 2);
    EXPECT_EQ(after["am"]["attention"], count + 1);
    EXPECT_EQ(rankedCount(all), count + 1);
    EXPECT_EQ(rankedCount(ofCircle), count + 1);
    EXPECT_EQ(recommendedCount(), count + 1);
    EXPECT_EQ(ok(get("article/articlePage.json", {{"articleid", item}}, kVisitor))["flag"], 1) << "another user's hook";

    ok(post("article/attention.json", {{"articleid", item}, {"type", "2"}}));
    EXPECT_EQ(ok(page)["am"]["attention"], count);
    EXPECT_EQ(ok(page)["flag"], 1);
}

// An item a user adds is an item of the state: its page answers, the names a post links find it,
// and adding a name the state holds answers that item instead of a second one.
TEST_F(DemoServerStateTest, AnAddedItemIsTheStatesAndOneNameIsOneItem) {
    const json added = ok(post("article/addArticle.json", {{"name", "  竹制桌面书立 "}}));
    const int64_t id = added["articleid"].get<int64_t>();
    EXPECT_EQ(added["id"], id);
    EXPECT_EQ(added["name"], "竹制桌面书立");
    const json page = ok(get("article/articlePage.json", {{"articleid", std::to_string(id)}}));
    EXPECT_EQ(page["am"]["name"], "竹制桌面书立");
    EXPECT_EQ(page["am"]["attention"], 0);
    EXPECT_EQ(page["totalt"], 0);
    const json found = ok(get("article/official.json", {{"name", "书立"}}));
    ASSERT_EQ(found["article"].size(), 1u);
    EXPECT_EQ(found["article"][0]["id"], id);

    EXPECT_EQ(ok(post("article/addArticle.json", {{"name", "竹制桌面书立"}}))["id"], id);
    EXPECT_EQ(ok(post("article/addArticle.json", {{"name", "营地灯"}}))["id"], 1053);
    EXPECT_EQ(send(post("article/addArticle.json", {{"name", "  "}}))["status"], 400);
    EXPECT_EQ(ok(get("article/official.json", {{"name", "书立"}}))["article"].size(), 1u);
}

}  // namespace
}  // namespace demo::test
