// The mall of the demo world: its blocks open what they name, goods pages and lists show the seed's
// goods at their prices, and a store shown is a store of the data with its own goods.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "DemoWorld.h"
#include "GoodsShown.h"

namespace demo::world {
namespace {

// A photo theme lists the seed's posts in it, newest first, in the pages of fifteen the app asks
// for; the asker's own posts in it head the first page instead, so that no post is listed twice. A
// video theme's sections hold their posts in their places. An unknown theme is no theme.
// Each of the mall tab's picture blocks opens what it names: a post's page, a theme's or a video
// post's.
TEST_F(DemoWorld, EveryMallBlockOpensThePostOrThemeItNames) {
    using demo::test::get;
    using demo::test::ok;
    int blocks = 0;
    for (int start = 0; start < 40; start += 10) {
        const json page = ok(server(), get("shop/home.json", {{"start", std::to_string(start)}, {"size", "10"}}));
        for (const auto& block : page["datas"]) {
            const std::string id = std::to_string(block["itemid"].get<int64_t>());
            SCOPED_TRACE("block " + std::to_string(block["f"].get<int>()) + " " + id);
            if (block["f"] == 1) ok(server(), get("topic/info.json", {{"tid", id}}));
            if (block["f"] == 2) ok(server(), get("topic/theme.json", {{"themeid", id}}));
            if (block["f"] == 3) {
                const json post = ok(server(), get("topic/vInfo.json", {{"tid", id}}));
                EXPECT_TRUE(post["topic"]["video"].contains("url")) << "a video block opens a post without a video";
            }
            ++blocks;
        }
    }
    EXPECT_GT(blocks, 0);
}

// A goods editorial page's row leading to its item's posts shows the users verified to own the
// item, and counts them; goods whose item nobody is verified to own have no such row.
TEST_F(DemoWorld, AGoodsPagesVerifiedUsersAreTheItemsVerifiedOwners) {
    std::map<int64_t, std::vector<int64_t>> owners;
    for (const auto& user : seed("users.json"))
        for (const auto& owned : user.value("verified", json::array())) owners[owned.get<int64_t>()].push_back(user["uid"].get<int64_t>());
    for (const char* goods : {"3001", "1", "3202"}) {
        SCOPED_TRACE(goods);
        const json page = demo::test::ok(server(), demo::test::get("product/info.json", {{"productid", goods}}));
        const json& pinfo = page["pinfo"];
        const int64_t item = pinfo.value("articleid", int64_t{0});
        std::vector<int64_t> expected = owners[item], shown;
        std::sort(expected.begin(), expected.end());
        for (const auto& user : pinfo.value("users", json::array())) shown.push_back(user["uid"].get<int64_t>());
        EXPECT_EQ(shown, expected);
        if (expected.empty()) {
            EXPECT_FALSE(pinfo.contains("tc"));
        } else {
            EXPECT_EQ(pinfo["tc"], std::to_string(expected.size()) + "位认证用户参与讨论");
        }
    }
    EXPECT_EQ(demo::test::ok(server(), demo::test::get("product/info.json", {{"productid", "3001"}}))["pinfo"]["users"].size(), 2u);
}

// Every goods item's editorial page is its own: its record's title, price, picture and store, the
// item it offers (the item whose goods it is, else one its tags name), its options with their own
// prices, and goods like it (each once, never itself); goods the data does not hold are refused.
TEST_F(DemoWorld, EveryGoodsEditorialPageIsItsOwnRecords) {
    std::map<int64_t, json> stores, items;
    for (const auto& store : seed("stores.json")) stores[store["id"].get<int64_t>()] = store;
    std::map<int64_t, int64_t> itemOfGoods;
    for (const auto& item : seed("items.json"))
        if (item.contains("goods") && !itemOfGoods.count(item["goods"].get<int64_t>()))
            itemOfGoods[item["goods"].get<int64_t>()] = item["id"].get<int64_t>();
    std::map<int64_t, int64_t> itemOfTag;
    for (const auto& tag : seed("tags.json"))
        if (tag.value("item", int64_t{0}) > 0) itemOfTag[tag["id"].get<int64_t>()] = tag["item"].get<int64_t>();
    const auto yuan = [](int64_t fen) {
        return std::to_string(fen / 100) + (fen % 100 ? "." + std::to_string(fen % 100 / 10) + std::to_string(fen % 10) : "") + "元";
    };
    std::set<std::string> bodies;
    for (const auto& goods : seed("goods.json")) {
        const int64_t id = goods["id"].get<int64_t>();
        SCOPED_TRACE("goods " + std::to_string(id) + " " + goods["title"].get<std::string>());
        const json page = demo::test::ok(server(), demo::test::get("product/info.json", {{"productid", std::to_string(id)}}));
        const json& pinfo = page["pinfo"];
        EXPECT_EQ(pinfo["id"], id);
        EXPECT_EQ(pinfo["title"], goods["title"]);
        EXPECT_EQ(pinfo["price"], yuan(goods["price"].get<int64_t>()));
        EXPECT_EQ(pinfo["yprice"], yuan(goods["yprice"].get<int64_t>()));
        const auto at = [](const json& address) { return address.get<std::string>().replace(0, 8, server().baseUrl()); };
        // Its own drawing, at the wide head's shape (750 x 640), not its square picture cut to it.
        EXPECT_EQ(demo::test::pictureName(pinfo["pic"]), demo::test::pictureName(goods["pic"]));
        EXPECT_EQ(pinfo["pic"]["w"].get<int64_t>() * 640, pinfo["pic"]["h"].get<int64_t>() * 750) << pinfo["pic"].dump();
        EXPECT_EQ(pinfo["store"]["name"], stores[goods["storeId"].get<int64_t>()]["name"]);
        EXPECT_EQ(pinfo["store"]["head"]["img"], at(stores[goods["storeId"].get<int64_t>()]["head"]));
        // Goods with options open the store's sheet with them, at their own prices.
        const json& skus = goods["skus"];
        EXPECT_EQ(pinfo["type"], skus.empty() ? 0 : 3);
        std::map<int64_t, int64_t> expectedSkus, shownSkus;
        for (const auto& sku : skus) expectedSkus[sku["id"].get<int64_t>()] = sku["price"].get<int64_t>();
        for (const auto& sku : pinfo["skus"]) shownSkus[sku["id"].get<int64_t>()] = sku["price"].get<int64_t>();
        EXPECT_EQ(shownSkus, expectedSkus);
        int64_t item = itemOfGoods.count(id) ? itemOfGoods[id] : 0;
        for (const auto& tag : goods.value("tags", json::array()))
            if (!item && itemOfTag.count(tag.get<int64_t>())) item = itemOfTag[tag.get<int64_t>()];
        EXPECT_EQ(pinfo.value("articleid", int64_t{0}), item);
        // Every price the body shows is one of the goods it names.
        eachObject(pinfo["ti"], [](const json& o) { return o.contains("product"); }, [&](const json& block) {
            const int64_t shown = block["product"]["id"].get<int64_t>();
            for (const auto& other : seed("goods.json")) {
                if (other["id"] == shown) {
                    EXPECT_EQ(block["product"]["price"], yuan(other["price"].get<int64_t>())) << shown;
                }
            }
        });
        bodies.insert(pinfo["ti"].dump());
        std::set<int64_t> like;
        for (const auto& tile : page["push"]) {
            EXPECT_NE(tile["id"], id);
            EXPECT_TRUE(like.insert(tile["id"].get<int64_t>()).second) << tile["id"];
        }
        EXPECT_EQ(page["push"].size() % 2, 0u);
    }
    EXPECT_EQ(bodies.size(), seed("goods.json").size()) << "goods pages share a body";
    const json page = demo::test::ok(server(), demo::test::get("product/info.json", {{"productid", "3001"}}));
    ASSERT_FALSE(page["push"].empty());
    for (const auto& tile : page["push"]) EXPECT_NE(tile["title"].get<std::string>().find("耳机"), std::string::npos) << tile.dump();
    EXPECT_EQ(demo::test::send(server(), demo::test::get("product/info.json", {{"productid", "999999"}}))["status"], 404);
}

// The goods home lists the mall's goods that can be bought, each once across its pages, at their
// own prices, and counts them.
TEST_F(DemoWorld, TheGoodsHomeListsTheGoodsOnSaleAtTheirPrices) {
    std::map<int64_t, int64_t> expected, listed;
    for (const auto& goods : seed("goods.json"))
        if (goods.value("online", 1) == 1 && !goods["skus"].empty()) expected[goods["id"].get<int64_t>()] = goods["price"].get<int64_t>();
    for (int64_t start = 0; start < 200; start += 10) {
        const json page = demo::test::ok(server(), demo::test::get("product/home.json", {{"type", "1"}, {"start", std::to_string(start)},
                                                                                         {"size", "10"}}));
        EXPECT_EQ(page["total"], expected.size());
        for (const auto& row : page["list"])
            EXPECT_TRUE(listed.emplace(row["id"].get<int64_t>(), row["price"].get<int64_t>()).second) << row["id"];
        if (page["list"].size() < 10) break;
    }
    EXPECT_EQ(listed, expected);
}

// Each category page's grading levels are its own (ids no other category's page names): a level
// lists its category's goods on sale priced in its band, cheapest first, each once across its
// pages at its own price, with the newest post about its item and the count of those posts as the
// item's list of posts has them; an unknown level is refused.
TEST_F(DemoWorld, EachCategorysGradingLevelsListItsGoodsInTheirPriceBands) {
    std::set<int64_t> levelIds;
    int64_t levelsListingGoods = 0;
    for (const auto& category : seed("categories.json")) {
        const int64_t categoryId = category["id"].get<int64_t>();
        const json head = demo::test::ok(server(), demo::test::get("topic/listbyhcid.json", {{"hcid", std::to_string(categoryId)},
                                                                                          {"start", "0"}, {"size", "1"}}));
        for (const auto& level : head.value("grading", json::array())) {
            const int64_t levelId = level["id"].get<int64_t>();
            SCOPED_TRACE(category["name"].get<std::string>() + " › " + level["name"].get<std::string>());
            EXPECT_TRUE(levelIds.insert(levelId).second) << "level " << levelId << " is another category's too";
            json band;
            for (const auto& seeded : category["grading"])
                if (seeded["id"] == levelId) band = seeded;
            ASSERT_TRUE(band.is_object());
            std::vector<std::pair<int64_t, int64_t>> expected;  // price, id
            for (const auto& goods : seed("goods.json")) {
                const int64_t price = goods["price"].get<int64_t>();
                if (goods.value("online", 1) == 1 && !goods["skus"].empty() && goods["category"] == categoryId &&
                    price >= band["from"].get<int64_t>() && price < band["below"].get<int64_t>())
                    expected.emplace_back(price, goods["id"].get<int64_t>());
            }
            std::sort(expected.begin(), expected.end());
            std::vector<std::pair<int64_t, int64_t>> listed;
            for (int64_t start = 0; start < 100; start += 4) {
                const json page = demo::test::ok(server(), demo::test::get("product/byGrading.json", {{"gradingid", std::to_string(levelId)},
                                                                                                  {"start", std::to_string(start)},
                                                                                                  {"size", "4"}}));
                EXPECT_EQ(page["total"], expected.size());
                for (const auto& row : page["ps"]) {
                    const std::string text = row["price"].get<std::string>();
                    listed.emplace_back(std::llround(std::stod(text) * 100), row["id"].get<int64_t>());
                    const json posts = !row.contains("articleid") ? json() : demo::test::ok(server(), demo::test::get("topic/listByArticle.json",
                                                                                {{"articleid", std::to_string(row.value("articleid", int64_t{0}))},
                                                                                 {"start", "0"}, {"size", "1"}}));
                    EXPECT_EQ(row["total"], row.contains("articleid") ? posts["total"] : json(0)) << row["id"];
                    if (row["total"].get<int64_t>() > 0) {
                        EXPECT_EQ(row["topic"]["id"], posts["topics"][0]["id"]) << row["id"];
                    } else {
                        EXPECT_FALSE(row.contains("topic")) << row["id"];
                    }
                }
                if (page["ps"].size() < 4) break;
            }
            EXPECT_EQ(listed, expected);
            if (!expected.empty()) ++levelsListingGoods;
        }
    }
    EXPECT_GE(levelsListingGoods, 4);
    EXPECT_EQ(demo::test::send(server(), demo::test::get("product/byGrading.json", {{"gradingid", "999"}}))["status"], 404);
}

// A goods theme lists the goods the seed names for it, in its order, each once across its pages
// as the store sells them (price, former price, store) with the editor's words on them, counted
// in its total; an unknown theme is refused.
TEST_F(DemoWorld, AGoodsThemeListsItsSeededGoodsAtTheirPrices) {
    std::map<int64_t, json> goodsOf;
    for (const auto& goods : seed("goods.json")) goodsOf[goods["id"].get<int64_t>()] = goods;
    const json themes = seed("goodsThemes.json");
    ASSERT_FALSE(themes.empty());
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme["title"].get<std::string>());
        std::vector<int64_t> expected;
        for (const auto& chosen : theme["goods"]) {
            const int64_t id = chosen["id"].get<int64_t>();
            ASSERT_TRUE(goodsOf.count(id)) << "goods " << id << " is not in the seed";
            if (goodsOf[id].value("online", 1) == 1 && !goodsOf[id]["skus"].empty()) expected.push_back(id);
        }
        EXPECT_GT(expected.size(), 4u);  // more than one page of 4
        std::vector<int64_t> listed;
        for (int64_t start = 0; start < 100; start += 4) {
            const json page = demo::test::ok(server(), demo::test::get("product/theme.json", {{"themeid", std::to_string(theme["id"].get<int64_t>())},
                                                                                           {"start", std::to_string(start)}, {"size", "4"}}));
            EXPECT_EQ(page["theme"]["title"], theme["title"]);
            EXPECT_EQ(page["total"], expected.size());
            for (const auto& row : page["ps"]) {
                const int64_t id = row["id"].get<int64_t>();
                listed.push_back(id);
                const json& goods = goodsOf[id];
                EXPECT_EQ(std::llround(std::stod(row["price"].get<std::string>()) * 100), goods["price"].get<int64_t>()) << id;
                const int64_t former = goods.value("yprice", int64_t{0});
                if (former > goods["price"].get<int64_t>()) {
                    EXPECT_EQ(std::llround(std::stod(row["yprice"].get<std::string>()) * 100), former) << id;
                } else {
                    EXPECT_EQ(row["yprice"], "") << id;
                }
                EXPECT_EQ(row["store"]["id"], goods["storeId"]) << id;
                EXPECT_EQ(row["skus"].size(), goods["skus"].size()) << id;
                for (const auto& chosen : theme["goods"])
                    if (chosen["id"] == id) {
                        EXPECT_EQ(row["reasons"], chosen["reasons"]) << id;
                    }
                // The card is 4:3: the goods' own drawing at that shape, not its square picture cut to it.
                EXPECT_EQ(demo::test::pictureName(row["pic"]), demo::test::pictureName(goods["pic"])) << id;
                EXPECT_EQ(row["pic"]["w"].get<int64_t>() * 3, row["pic"]["h"].get<int64_t>() * 4) << id << " " << row["pic"].dump();
            }
            if (page["ps"].size() < 4) break;
        }
        EXPECT_EQ(listed, expected);
    }
    EXPECT_EQ(demo::test::send(server(), demo::test::get("product/theme.json", {{"themeid", "999"}}))["status"], 404);
}

// The mall tab's blocks load to their end page by page, none twice; the feed's category cards are
// the seed's categories.
TEST_F(DemoWorld, TheMallTabPagesItsBlocksAndTheFeedsCardsAreTheCategories) {
    using demo::test::get;
    using demo::test::ok;
    std::vector<std::string> blocks;
    int64_t total = -1;
    for (int64_t start = 0; total < 0 || start < total; start += 10) {
        const json page = ok(server(), get("shop/home.json", {{"start", std::to_string(start)}, {"size", "10"}}));
        total = page["total"].get<int64_t>();
        for (const auto& block : page["datas"]) blocks.push_back(block.dump());
        ASSERT_LT(start, 100);
    }
    EXPECT_GT(total, 10);
    EXPECT_EQ(blocks.size(), static_cast<size_t>(total));
    EXPECT_EQ(std::set<std::string>(blocks.begin(), blocks.end()).size(), blocks.size()) << "a block shown twice";

    std::vector<std::string> cards, categories;
    const json feed = ok(server(), get("home/home101.json", {{"start", "0"}, {"size", "20"}}));
    for (const auto& card : feed["cards"])
        cards.push_back(card["id"].dump() + card["name"].get<std::string>());
    for (const auto& category : seed("categories.json")) categories.push_back(category["id"].dump() + category["name"].get<std::string>());
    EXPECT_EQ(cards, categories);
}

TEST_F(DemoWorld, EveryStoreShownIsAStoreOfTheDataWithItsIdAndLogo) {
    std::map<std::string, json> stores;  // name -> seed record
    for (const auto& store : seed("stores.json")) stores[store["name"].get<std::string>()] = store;
    const auto isStore = [](const json& o) { return o.is_object() && o.contains("store") && o["store"].is_object(); };
    int shown = 0;
    for (const auto& file : staticFiles())
        eachObject(file.body, isStore, [&](const json& owner) {
            const json& store = owner["store"];
            if (!store.contains("name")) return;
            ++shown;
            const std::string name = store["name"].get<std::string>();
            ASSERT_TRUE(stores.count(name)) << file.name << " shows the store " << name << ", which the data does not hold";
            const json& seeded = stores.at(name);
            if (store.contains("id")) {
                EXPECT_EQ(store["id"], seeded["id"]) << file.name << ": " << name << "'s id";
            }
            if (store.contains("head")) {
                const json& head = store["head"];
                EXPECT_EQ(head.is_object() ? head.value("img", "") : head.get<std::string>(), seeded["head"].get<std::string>())
                    << file.name << ": " << name << "'s logo";
            }
        });
    EXPECT_GT(shown, 0) << "the static answers show stores";
}

// A store's home is the asked store of the seed with its own goods sold here (those with options:
// each opens the mall's goods page), page by page to the end, none twice, as many as its count; an
// unknown store is refused.
TEST_F(DemoWorld, AStoresHomeIsThatStoreWithItsOwnGoods) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, std::map<int64_t, std::string>> goodsOf;  // store -> goods -> title
    for (const auto& goods : seed("goods.json"))
        if (!goods["skus"].empty()) goodsOf[goods["storeId"].get<int64_t>()][goods["id"].get<int64_t>()] = goods["title"];
    for (const auto& store : seed("stores.json")) {
        const int64_t id = store["id"].get<int64_t>();
        SCOPED_TRACE("store " + std::to_string(id));
        const auto& goods = goodsOf[id];
        std::vector<int64_t> listed;
        for (int64_t start = 0; start == 0 || start < static_cast<int64_t>(goods.size()); start += 10) {
            const json page = ok(server(), get("store/home.json", {{"storeid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "10"}}));
            EXPECT_EQ(page["store"]["id"], id);
            EXPECT_EQ(page["store"]["name"], store["name"]);
            EXPECT_EQ(page["total"], goods.size());
            EXPECT_EQ(page["store"]["productCount"], goods.size());
            for (const auto& row : page["datas"]) {
                const int64_t shown = row["id"].get<int64_t>();
                listed.push_back(shown);
                ASSERT_TRUE(goods.count(shown)) << "goods " << shown << " is not the store's";
                EXPECT_EQ(row["title"], goods.at(shown));
            }
        }
        std::vector<int64_t> expected;
        for (const auto& [goodsId, title] : goods) expected.push_back(goodsId);
        EXPECT_EQ(listed, expected);
    }
    const json unknown = demo::test::send(server(), get("store/home.json", {{"storeid", "99"}, {"start", "0"}, {"size", "10"}}));
    EXPECT_EQ(unknown["status"], 404);
}

}  // namespace
}  // namespace demo::world
