// Stores and goods as the app changes them: followed stores, favourite goods and goods selling
// below a price the user saw.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DemoServerState.h"

namespace demo::test {
namespace {

// Each operation on stores and goods that changes the state, with the read that shows it.
TEST_F(DemoServerStateTest, EachOperationOnStoresAndGoodsChangesWhatItsReadReturns) {
    const std::vector<Operation> cases = {
        {"a followed store leads the user's stores, with its goods and the viewer's follow",
         get("store/list.json", {{"touid", std::to_string(kMe)}}), post("store/edit.json", {{"storeid", "23"}, {"status", "1"}}),
         [](const json& before, const json& after, const json& answer) {
             EXPECT_FALSE(contains(ids(before["datas"]), 23));
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() + 1);
             EXPECT_EQ(after["datas"][0]["id"], 23);
             EXPECT_EQ(after["datas"][0]["name"], "光影相机馆");
             EXPECT_EQ(after["datas"][0]["isCare"], 1);
             EXPECT_GT(after["datas"][0]["productCount"].get<int64_t>(), 0);
             EXPECT_EQ(answer["message"], "关注成功");
         }},
        {"a store's home says whether the viewer follows it", get("store/home.json", {{"storeid", "21"}}),
         post("store/edit.json", {{"storeid", "21"}, {"status", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(before["store"]["isCare"], 0);
             EXPECT_EQ(after["store"]["isCare"], 1);
             EXPECT_EQ(after["store"]["name"], "Zarv自营旗舰店");
         }},
        {"an unfollowed store leaves the user's stores", get("store/list.json", {{"touid", std::to_string(kMe)}}),
         post("store/edit.json", {{"storeid", "12"}, {"status", "0"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_TRUE(contains(ids(before["datas"]), 12));
             EXPECT_FALSE(contains(ids(after["datas"]), 12));
             EXPECT_EQ(after["total"], before["total"].get<int64_t>() - 1);
         }},
        {"a favourite goods leads the goods favourites", get("product/myCollect.json"),
         post("product/collect.json", {{"productid", "3202"}, {"type", "1"}}),
         [](const json& before, const json& after, const json&) {
             EXPECT_EQ(after["ptotal"], before["ptotal"].get<int64_t>() + 1);
             EXPECT_EQ(after["ps"][0]["id"], 3202);
             EXPECT_EQ(after["ps"][0]["channel"], "Zarv自营旗舰店");  // where it is sold, as the row shows it
         }},
    };
    expectEachChangesItsRead(cases);
}

// A user's cheaper goods are theirs alone: the goods in their favourites or that they opened
// which are on sale below their former price, each once across the pages, counted; an opened goods item
// joins them, and only for whoever opened it.
TEST_F(DemoServerStateTest, AUsersCheaperGoodsAreTheirFavouritesAndOpenedGoodsSellingBelowTheirFormerPrice) {
    const auto cheaper = [&](int64_t uid) {
        std::vector<int64_t> listed;
        int64_t total = -1;
        for (int64_t start = 0; start < 40; start += 2) {
            const json page = ok(get("product/mycheap.json", {{"start", std::to_string(start)}, {"size", "2"}}, uid));
            total = page["ptotal"].get<int64_t>();
            for (const auto& row : page["ps"]) {
                EXPECT_NE(row["yprice"], "") << row.dump();
                listed.push_back(row["id"].get<int64_t>());
            }
            if (page["ps"].size() < 2) break;
        }
        EXPECT_EQ(static_cast<int64_t>(listed.size()), total);
        std::vector<int64_t> sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a goods item twice";
        return sorted;
    };
    // The seed's goods favourites of 王小曼, both on offer.
    EXPECT_EQ(cheaper(kMe), (std::vector<int64_t>{3002, 3003}));
    EXPECT_EQ(cheaper(kXiaolin), std::vector<int64_t>{});
    for (const char* goods : {"3202", "3401", "3202"}) ok(post("product/browse.json", {{"productid", goods}}));
    EXPECT_EQ(cheaper(kMe), (std::vector<int64_t>{3002, 3003, 3202, 3401}));
    EXPECT_EQ(cheaper(kXiaolin), std::vector<int64_t>{});
    // Goods off sale (3005) are no offer.
    ok(post("product/collect.json", {{"productid", "3006"}, {"type", "1"}}, kXiaolin));
    ok(post("product/browse.json", {{"productid", "3005"}}, kXiaolin));
    EXPECT_EQ(cheaper(kXiaolin), std::vector<int64_t>{3006});
    EXPECT_EQ(send(post("product/browse.json", {{"productid", "999999"}}))["status"], 404);
}

}  // namespace
}  // namespace demo::test
