// The home feed's rows of other kinds than posts name what they show, and show it as the state has
// it: a goods card its goods (title, store, price, former price, picture) with the item they offer
// under it and the face of the newest post about that item, a goods strip its goods theme's title
// and first goods in the theme's order, a posts strip its posts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"
#include "GoodsShown.h"

// (Its own namespace: the test files share one unit of the build.)
namespace feed_rows {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using demo::test::get;
using demo::test::ok;
using demo::test::pictureName;

json seed(const char* table) {
    std::ifstream in(demo::DemoServer::defaultDataDir() / "seed" / table, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

std::map<int64_t, json> byId(const json& records, const char* key = "id") {
    std::map<int64_t, json> out;
    for (const auto& record : records) out[record[key].get<int64_t>()] = record;
    return out;
}

std::string yuan(int64_t fen) {
    std::string text = std::to_string(fen / 100);
    if (fen % 100) text += "." + std::to_string(fen % 100 / 10) + std::to_string(fen % 10);
    return text + "元";
}

TEST(FeedRows, ShowTheGoodsThemesAndPostsTheyNameAsTheStateHasThem) {
    demo::DemoServer server(demo::DemoServer::Options{demo::DemoServer::defaultDataDir()});
    server.start();
    const std::string base = server.baseUrl();
    const auto address = [&](const json& seeded) {
        std::string text = seeded.get<std::string>();
        return text.replace(text.find("{{base}}"), 8, base);
    };
    const auto goods = byId(seed("goods.json"));
    const auto stores = byId(seed("stores.json"));
    const auto themes = byId(seed("goodsThemes.json"));
    const auto posts = byId(seed("posts.json"));
    std::map<int64_t, json> itemOfGoods;
    for (const auto& item : seed("items.json"))
        if (item.contains("goods")) itemOfGoods[item["goods"].get<int64_t>()] = item;

    // What the seed's feed names, row kind by row kind, in its order.
    std::map<int, std::vector<json>> named;
    for (const auto& insert : seed("feed.json")) named[insert["row"]["f"].get<int>()].push_back(insert["row"]);
    std::map<int, std::vector<json>> shown;
    json page;
    for (int64_t start = 0; start == 0 || start < page["total"].get<int64_t>(); start += 20) {
        page = ok(server, get("home/home101.json", {{"start", std::to_string(start)}, {"size", "20"}}));
        for (const auto& row : page["datas"]) shown[row["f"].get<int>()].push_back(row);
    }

    ASSERT_EQ(shown[3].size(), named[3].size());
    ASSERT_FALSE(named[3].empty());
    for (size_t i = 0; i < named[3].size(); ++i) {
        const int64_t id = named[3][i]["product"]["id"];
        SCOPED_TRACE("goods card " + std::to_string(id));
        ASSERT_TRUE(goods.count(id));
        const json& record = goods.at(id);
        const json& card = shown[3][i]["product"];
        EXPECT_EQ(card["id"], id);
        EXPECT_EQ(card["title"], record["title"]);
        EXPECT_EQ(card["channel"], stores.at(record["storeId"].get<int64_t>())["name"]);
        EXPECT_EQ(card["price"], yuan(record["price"]));
        EXPECT_EQ(card.value("yprice", ""), record["yprice"] > record["price"] ? yuan(record["yprice"]) : "");
        EXPECT_EQ(card["pic"]["img"], address(record["pic"]["img"]));
        // Its goods open their page, as the catalogue's goods do.
        EXPECT_EQ(card["target"], 0);
        // Under it, the item it offers, with the face of the newest post about the item.
        ASSERT_TRUE(itemOfGoods.count(id)) << "the feed's goods offer an item of their own";
        const json& item = itemOfGoods.at(id);
        EXPECT_EQ(card["article"]["id"], item["id"]);
        EXPECT_NE(card["article"]["tc"].get<std::string>().find(item["name"].get<std::string>()), std::string::npos);
        const json newest = ok(server, get("topic/listByArticle.json", {{"articleid", item["id"].dump()}, {"start", "0"}, {"size", "1"}}));
        ASSERT_FALSE(newest["topics"].empty());
        EXPECT_EQ(card["article"]["head"], newest["topics"][0]["user"]["head"]);
    }

    ASSERT_EQ(shown[4].size(), named[4].size());
    ASSERT_FALSE(named[4].empty());
    for (size_t i = 0; i < named[4].size(); ++i) {
        const int64_t themeId = named[4][i]["ptheme"]["pt"]["id"];
        SCOPED_TRACE("goods strip of theme " + std::to_string(themeId));
        ASSERT_TRUE(themes.count(themeId));
        const json& strip = shown[4][i]["ptheme"];
        EXPECT_EQ(strip["pt"]["id"], themeId);
        EXPECT_EQ(strip["pt"]["title"], themes.at(themeId)["title"]);
        // The theme's first goods, in its order; the more tile opens the theme for the rest.
        const json theme = ok(server, get("product/theme.json", {{"themeid", std::to_string(themeId)}, {"start", "0"}, {"size", "20"}}));
        ASSERT_GT(theme["ps"].size(), strip["ps"].size());
        ASSERT_GE(strip["ps"].size(), 4u);
        for (size_t k = 0; k < strip["ps"].size(); ++k) {
            const json& tile = strip["ps"][k];
            EXPECT_EQ(tile["id"], theme["ps"][k]["id"]) << "tile " << k;
            EXPECT_EQ(tile["title"], theme["ps"][k]["title"]) << "tile " << k;
            EXPECT_EQ(tile["price"], theme["ps"][k]["price"]) << "tile " << k;
            // The same drawing: the strip's square tile, the theme's 4:3 card.
            EXPECT_EQ(pictureName(tile["pic"]), pictureName(theme["ps"][k]["pic"])) << "tile " << k;
        }
    }

    ASSERT_EQ(shown[6].size(), named[6].size());
    ASSERT_FALSE(named[6].empty());
    for (size_t i = 0; i < named[6].size(); ++i) {
        const json& strip = shown[6][i]["ts"];
        ASSERT_EQ(strip.size(), named[6][i]["ts"].size());
        for (size_t k = 0; k < strip.size(); ++k) {
            const int64_t tid = named[6][i]["ts"][k];
            ASSERT_TRUE(posts.count(tid)) << "the strip names post " << tid;
            EXPECT_EQ(strip[k]["id"], tid);
            EXPECT_EQ(strip[k]["title"], posts.at(tid)["title"]);
            EXPECT_EQ(strip[k]["user"]["uid"], posts.at(tid)["uid"]);
        }
    }
}

}  // namespace
}  // namespace feed_rows
