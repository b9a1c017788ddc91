// An item of the demo world is the seed's wherever it shows: its page, its posts, its rankings, the
// goods that offer it and the items a post names.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <utility>

#include "DemoWorld.h"

namespace demo::world {
namespace {

// An item's posts are those about it: that name it by a tag (their own or their photos'), that
// their author linked it to, or through which someone got hooked on it; newest first, in the
// pages the app asks for, and not the same for every item.
TEST_F(DemoWorld, AnItemsPostsAreThoseAboutItNewestFirst) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, int64_t> itemOfTag;
    for (const auto& tag : seed("tags.json"))
        if (tag.contains("item")) itemOfTag[tag["id"].get<int64_t>()] = tag["item"].get<int64_t>();
    std::map<int64_t, std::set<int64_t>> postsOf;
    std::map<int64_t, std::pair<int64_t, int64_t>> newest;  // post: (time, id), the list's order
    std::map<int64_t, json> seedPost;
    std::set<std::vector<int64_t>> wordLists;
    for (const auto& post : seed("posts.json")) {
        const int64_t id = post["id"].get<int64_t>();
        seedPost[id] = post;
        newest[id] = {post["time"].get<int64_t>(), id};
        const auto about = [&](int64_t item) { postsOf[item].insert(id); };
        for (const auto& tag : post.value("tags", json::array()))
            if (itemOfTag.count(tag.get<int64_t>())) about(itemOfTag[tag.get<int64_t>()]);
        for (const auto& tag : post.value("imagetags", json::array()))
            if (itemOfTag.count(tag["id"].get<int64_t>())) about(itemOfTag[tag["id"].get<int64_t>()]);
        for (const auto& item : post.value("items", json::array())) about(item.get<int64_t>());
    }
    for (const auto& hook : seed("hooks.json"))
        if (hook["tid"].get<int64_t>() > 0) postsOf[hook["itemid"].get<int64_t>()].insert(hook["tid"].get<int64_t>());

    // The ids of a list of posts of the record id, read ten at a time, each page counting them all.
    const auto listedInTens = [](const char* path, const char* key, int64_t id, size_t total) {
        std::vector<int64_t> listed;
        for (int start : {0, 10, 20}) {
            const json page = ok(server(), get(path, {{key, std::to_string(id)}, {"start", std::to_string(start)}}));
            EXPECT_EQ(page["total"], total) << path;
            for (const auto& post : page["topics"]) listed.push_back(post["id"].get<int64_t>());
        }
        return listed;
    };
    std::set<std::vector<int64_t>> lists;
    for (const auto& item : seed("items.json")) {
        const int64_t id = item["id"].get<int64_t>();
        SCOPED_TRACE("item " + std::to_string(id) + " " + item["name"].get<std::string>());
        std::vector<int64_t> expected(postsOf[id].begin(), postsOf[id].end());
        std::sort(expected.begin(), expected.end(), [&](int64_t a, int64_t b) { return newest[a] > newest[b]; });
        // The first five, then ten at a time, as the item's page asks.
        std::vector<int64_t> listed;
        for (auto [start, size] : {std::pair{0, 5}, {5, 10}, {15, 10}}) {
            const json page = ok(server(), get("topic/listByArticle.json", {{"articleid", std::to_string(id)},
                                                                           {"start", std::to_string(start)},
                                                                           {"size", std::to_string(size)}}));
            EXPECT_EQ(page["total"], expected.size());
            EXPECT_LE(page["topics"].size(), static_cast<size_t>(size));
            for (const auto& post : page["topics"]) listed.push_back(post["id"].get<int64_t>());
        }
        EXPECT_EQ(listed, expected);
        lists.insert(listed);
        // The item's posts as a list of their own, ten at a time.
        EXPECT_EQ(listedInTens("topic/list.json", "articleid", id, expected.size()), expected);
        // Narrowed to one of its words (a tag its posts carry): those of its posts carrying it.
        std::set<int64_t> words;
        for (int64_t tid : expected)
            for (const auto& tag : seedPost[tid].value("tags", json::array())) words.insert(tag.get<int64_t>());
        for (int64_t word : words) {
            std::vector<int64_t> carrying;
            for (int64_t tid : expected) {
                const auto tags = seedPost[tid].value("tags", json::array());
                if (std::find(tags.begin(), tags.end(), json(word)) != tags.end()) carrying.push_back(tid);
            }
            const json page = ok(server(), get("topic/getByArticleWord.json",
                                               {{"articleid", std::to_string(id)}, {"wordid", std::to_string(word)}, {"start", "0"}}));
            EXPECT_EQ(page["totalt"], carrying.size()) << "word " << word;
            std::vector<int64_t> shown;
            for (const auto& post : page["thm"]) shown.push_back(post["id"].get<int64_t>());
            EXPECT_EQ(shown, carrying) << "word " << word;
            wordLists.insert(shown);
        }
    }
    EXPECT_GT(lists.size(), 5u) << "few items have posts of their own";
    EXPECT_GT(wordLists.size(), 5u) << "few words narrow an item's posts";
    EXPECT_EQ(demo::test::send(server(), get("topic/getByArticleWord.json", {{"articleid", "1002"}, {"wordid", "999999"}}))["status"], 404);
    const json first = ok(server(), get("topic/listByArticle.json", {{"articleid", "1001"}, {"start", "0"}, {"size", "5"}}));
    EXPECT_EQ(first["total"], postsOf[1001].size());
    for (const char* path : {"topic/list.json", "topic/listByArticle.json"})
        EXPECT_EQ(demo::test::send(server(), get(path, {{"articleid", "999999"}}))["status"], 404) << path;

    // A goods item's posts are those about the items it offers.
    std::map<int64_t, std::set<int64_t>> postsOfGoods;
    for (const auto& item : seed("items.json"))
        if (item.contains("goods")) {
            const auto& about = postsOf[item["id"].get<int64_t>()];
            postsOfGoods[item["goods"].get<int64_t>()].insert(about.begin(), about.end());
        }
    std::set<std::vector<int64_t>> goodsLists;
    for (const auto& goods : seed("goods.json")) {
        const int64_t id = goods["id"].get<int64_t>();
        SCOPED_TRACE("goods " + std::to_string(id) + " " + goods["title"].get<std::string>());
        std::vector<int64_t> expected(postsOfGoods[id].begin(), postsOfGoods[id].end());
        std::sort(expected.begin(), expected.end(), [&](int64_t a, int64_t b) { return newest[a] > newest[b]; });
        const auto listed = listedInTens("topic/listbyProduct.json", "productid", id, expected.size());
        EXPECT_EQ(listed, expected);
        goodsLists.insert(listed);
    }
    EXPECT_GT(goodsLists.size(), 3u) << "few goods have posts of their own";
    EXPECT_EQ(demo::test::send(server(), get("topic/listbyProduct.json", {{"productid", "999999"}}))["status"], 404);
}

// How many users the seed has hooked on each item: the data's figure and its hooks.
std::map<int64_t, int64_t> seededHookedCounts(const json& items, const json& hooks) {
    std::map<int64_t, int64_t> counts;
    for (const auto& item : items) counts[item["id"].get<int64_t>()] = item.value("hooked", int64_t{0});
    for (const auto& hook : hooks) ++counts[hook["itemid"].get<int64_t>()];
    return counts;
}

// An item's page is the item's: its hooked and verified counts are the seed's, its circle is its
// category's, its posts are those about it (as its posts list gives them) and its goods those
// offering it (its own, then those carrying a tag naming it), each list paged to its end once.
TEST_F(DemoWorld, AnItemsPageShowsItsOwnCountsCirclePostsAndGoods) {
    using demo::test::get;
    using demo::test::ok;
    const auto hooked = seededHookedCounts(seed("items.json"), seed("hooks.json"));
    std::map<int64_t, int64_t> circleOf, verified, itemOfTag;
    std::map<int64_t, json> goods;
    for (const auto& category : seed("categories.json"))
        if (category.contains("circle")) circleOf[category["id"].get<int64_t>()] = category["circle"].get<int64_t>();
    for (const auto& user : seed("users.json"))
        for (const auto& item : user.value("verified", json::array())) ++verified[item.get<int64_t>()];
    for (const auto& tag : seed("tags.json"))
        if (tag.contains("item")) itemOfTag[tag["id"].get<int64_t>()] = tag["item"].get<int64_t>();
    for (const auto& g : seed("goods.json")) goods[g["id"].get<int64_t>()] = g;
    const auto onSale = [&](int64_t id) { return goods.count(id) && goods[id].value("online", 1) == 1; };
    std::map<int64_t, int64_t> ownerOf;  // goods: the item whose own goods it is
    for (const auto& item : seed("items.json"))
        if (item.contains("goods")) ownerOf[item["goods"].get<int64_t>()] = item["id"].get<int64_t>();

    std::set<std::vector<int64_t>> goodsLists;
    for (const auto& item : seed("items.json")) {
        const int64_t id = item["id"].get<int64_t>();
        const std::string articleid = std::to_string(id);
        SCOPED_TRACE("item " + articleid + " " + item["name"].get<std::string>());
        const json first = ok(server(), get("article/articlePage.json", {{"articleid", articleid}, {"type", "0"}, {"start", "0"}, {"size", "10"}}));
        EXPECT_EQ(first["am"]["name"], item["name"]);
        EXPECT_EQ(first["am"]["attention"], hooked.at(id));
        EXPECT_EQ(first["am"]["rz"], verified[id]);
        const int64_t category = item["category"].get<int64_t>();
        if (circleOf.count(category)) {
            EXPECT_EQ(first["community"]["id"], circleOf[category]);
        } else {
            EXPECT_FALSE(first.contains("community"));
        }

        // Its own goods, then those carrying a tag naming it that are not another item's own.
        std::vector<int64_t> expectedGoods;
        if (item.contains("goods") && onSale(item["goods"].get<int64_t>())) expectedGoods.push_back(item["goods"].get<int64_t>());
        for (const auto& [gid, g] : goods)
            for (const auto& tag : g.value("tags", json::array()))
                if (itemOfTag.count(tag.get<int64_t>()) && itemOfTag[tag.get<int64_t>()] == id && onSale(gid) &&
                    !(ownerOf.count(gid) && ownerOf[gid] != id) &&
                    std::find(expectedGoods.begin(), expectedGoods.end(), gid) == expectedGoods.end())
                    expectedGoods.push_back(gid);

        const json about = ok(server(), get("topic/listByArticle.json", {{"articleid", articleid}, {"start", "0"}, {"size", "100"}}));
        std::vector<int64_t> expectedPosts;
        for (const auto& post : about["topics"]) expectedPosts.push_back(post["id"].get<int64_t>());
        EXPECT_EQ(first["totalt"], expectedPosts.size());
        EXPECT_EQ(first["totalp"], expectedGoods.size());

        // Each list as the page loads it: ten at a time, until it holds its total.
        std::vector<int64_t> posts, goodsShown;
        for (int64_t start = 0; start < 60; start += 10) {
            const json page = ok(server(), get("article/articlePage.json",
                                               {{"articleid", articleid}, {"type", "1"}, {"start", std::to_string(start)}, {"size", "10"}}));
            for (const auto& post : page["thm"]) posts.push_back(post["id"].get<int64_t>());
            const json goodsPage = ok(server(), get("article/articlePage.json",
                                                    {{"articleid", articleid}, {"type", "2"}, {"start", std::to_string(start)}, {"size", "10"}}));
            for (const auto& row : goodsPage["phm"]) {
                const int64_t gid = row["id"].get<int64_t>();
                goodsShown.push_back(gid);
                EXPECT_EQ(row["title"], goods[gid]["title"]);
                EXPECT_EQ(row["price"], goods[gid]["price"]) << "the goods' own price, in fen";
                // A former price is struck through only above the price.
                if (row.contains("yprice")) {
                    EXPECT_GT(row["yprice"].get<int64_t>(), row["price"].get<int64_t>());
                }
                EXPECT_EQ(row["type"], 1);
            }
        }
        EXPECT_EQ(posts, expectedPosts);
        EXPECT_EQ(goodsShown, expectedGoods);
        goodsLists.insert(goodsShown);
    }
    EXPECT_GT(goodsLists.size(), 5u) << "few items have goods of their own";
    EXPECT_EQ(demo::test::send(server(), get("article/articlePage.json", {{"articleid", "999999"}}))["status"], 404);
}

// The rankings list every item once, the most hooked first, each with the seed's hooked count and
// move; a circle's ranking lists the items of its categories; the recommended items are every
// item once, with the same count.
TEST_F(DemoWorld, TheRankingsAndRecommendationsListEachItemOnceWithItsHookedCount) {
    using demo::test::get;
    using demo::test::ok;
    const json items = seed("items.json");
    const auto hooked = seededHookedCounts(items, seed("hooks.json"));
    std::map<int64_t, json> byId;
    for (const auto& item : items) byId[item["id"].get<int64_t>()] = item;
    // A list read as the app reads it, page by page until it holds its total.
    const auto readAll = [&](const std::string& path, httplib::Params params, const char* rows, const char* totalKey, int size) {
        std::vector<json> all;
        for (int start = 0; start < 400; start += size) {
            params.erase("start");
            params.emplace("start", std::to_string(start));
            params.erase("size");
            params.emplace("size", std::to_string(size));
            const json page = ok(server(), get(path, params));
            EXPECT_LE(page[rows].size(), static_cast<size_t>(size));
            for (const auto& row : page[rows]) all.push_back(row);
            if (static_cast<int64_t>(all.size()) >= page[totalKey].get<int64_t>()) break;
        }
        return all;
    };
    const auto ids = [](const std::vector<json>& rows) {
        std::vector<int64_t> out;
        for (const auto& row : rows) out.push_back(row["id"].get<int64_t>());
        return out;
    };
    const auto checkRanking = [&](const std::vector<json>& rows, const std::set<int64_t>& expected) {
        const auto listed = ids(rows);
        EXPECT_EQ(std::set<int64_t>(listed.begin(), listed.end()), expected);
        EXPECT_EQ(listed.size(), expected.size()) << "an item listed twice";
        for (size_t i = 0; i < rows.size(); ++i) {
            const int64_t id = listed[i];
            EXPECT_EQ(rows[i]["name"], byId[id]["name"]);
            EXPECT_EQ(rows[i]["n"], hooked.at(id)) << id;
            EXPECT_EQ(rows[i]["ud"], byId[id].value("trend", 0)) << id;
            if (i > 0) {
                EXPECT_GE(rows[i - 1]["n"].get<int64_t>(), rows[i]["n"].get<int64_t>()) << "not the most hooked first at " << i;
            }
        }
    };

    std::set<int64_t> every;
    for (const auto& [id, item] : byId) every.insert(id);
    checkRanking(readAll("article/toxicallrank.json", {}, "toxic", "dwtotal", 20), every);

    std::map<int64_t, std::set<int64_t>> ofCircle;
    for (const auto& category : seed("categories.json"))
        if (category.contains("circle"))
            for (const auto& item : items)
                if (item["category"] == category["id"]) ofCircle[category["circle"].get<int64_t>()].insert(item["id"].get<int64_t>());
    for (const auto& circle : seed("circles.json")) {
        const int64_t id = circle["id"].get<int64_t>();
        SCOPED_TRACE("circle " + std::to_string(id));
        checkRanking(readAll("article/toxicrank.json", {{"commid", std::to_string(id)}}, "toxic", "dwtotal", 20), ofCircle[id]);
    }
    EXPECT_EQ(demo::test::send(server(), get("article/toxicrank.json", {{"commid", "999"}}))["status"], 404);

    // The recommended page asks for six, then nine at a time.
    const auto recommended = readAll("article/push.json", {}, "as", "total", 9);
    const auto listed = ids(recommended);
    EXPECT_EQ(std::set<int64_t>(listed.begin(), listed.end()), every);
    EXPECT_EQ(listed.size(), every.size()) << "an item listed twice";
    for (const auto& row : recommended) EXPECT_EQ(row["attention"], hooked.at(row["id"].get<int64_t>()));
}

// The item a goods page offers to hook is the one it sells; the items a post's editor starts with
// are those its author linked; a circle's card is the circle's.
TEST_F(DemoWorld, TheItemOfAGoodsAndTheItemsOfAPostAreTheSeeds) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, json> items;
    std::map<int64_t, int64_t> itemOfGoods;
    for (const auto& item : seed("items.json")) {
        items[item["id"].get<int64_t>()] = item;
        if (item.contains("goods") && !itemOfGoods.count(item["goods"].get<int64_t>()))
            itemOfGoods[item["goods"].get<int64_t>()] = item["id"].get<int64_t>();
    }
    for (const auto& [goods, item] : itemOfGoods) {
        const json answer = ok(server(), get("article/getByProduct", {{"productid", std::to_string(goods)}}));
        EXPECT_EQ(answer["article"]["id"], item) << "goods " << goods;
        EXPECT_EQ(answer["article"]["name"], items[item]["name"]) << "goods " << goods;
    }
    EXPECT_EQ(demo::test::send(server(), get("article/getByProduct", {{"productid", "999999"}}))["status"], 404);

    size_t linking = 0;
    for (const auto& post : seed("posts.json")) {
        std::vector<int64_t> expected, listed;
        for (const auto& item : post.value("items", json::array()))
            if (items.count(item.get<int64_t>())) expected.push_back(item.get<int64_t>());
        const json answer = ok(server(), get("topic/topicAllArticle.json", {{"tid", std::to_string(post["id"].get<int64_t>())}}));
        for (const auto& item : answer) {
            listed.push_back(item["id"].get<int64_t>());
            EXPECT_EQ(item["name"], items[item["id"].get<int64_t>()]["name"]);
        }
        EXPECT_EQ(listed, expected) << "post " << post["id"];
        linking += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(linking, 3u);
    EXPECT_EQ(demo::test::send(server(), get("topic/topicAllArticle.json", {{"tid", "999999"}}))["status"], 404);

    for (const auto& circle : seed("circles.json")) {
        const json card = ok(server(), get("topic/rzappend.json", {{"commid", std::to_string(circle["id"].get<int64_t>())}}));
        EXPECT_EQ(card["name"], circle["name"]);
        EXPECT_EQ(card["pic"], std::regex_replace(circle["head"].get<std::string>(), std::regex("\\{\\{base\\}\\}"), server().baseUrl()));
    }
    EXPECT_EQ(demo::test::send(server(), get("topic/rzappend.json", {{"commid", "999"}}))["status"], 404);
}

// The goods of a word on an item's page are those carrying the word's tag or one under it (for
// no word, the item's goods and those whose tags name it), at their own prices, each once across
// the pages, and counted.
TEST_F(DemoWorld, AnItemWordsGoodsAreTheGoodsCarryingItsTag) {
    std::map<int64_t, int64_t> parentOf, itemOfTag;
    for (const auto& tag : seed("tags.json")) {
        parentOf[tag["id"].get<int64_t>()] = tag.value("parent", int64_t{0});
        itemOfTag[tag["id"].get<int64_t>()] = tag.value("item", int64_t{0});
    }
    std::map<int64_t, int64_t> goodsOfItem;
    for (const auto& item : seed("items.json")) goodsOfItem[item["id"].get<int64_t>()] = item.value("goods", int64_t{0});
    struct Case {
        int64_t word, item;
    };
    for (const Case c : {Case{301, 1002}, Case{302, 1001}, Case{502, 1002}, Case{0, 1001}}) {
        SCOPED_TRACE("word " + std::to_string(c.word) + " of item " + std::to_string(c.item));
        std::map<int64_t, std::string> expected;
        for (const auto& goods : seed("goods.json")) {
            bool carries = goodsOfItem[c.item] == goods["id"] && c.word == 0;
            for (const auto& tag : goods.value("tags", json::array())) {
                const int64_t t = tag.get<int64_t>();
                carries = carries || (c.word > 0 ? t == c.word || parentOf[t] == c.word : itemOfTag[t] == c.item);
            }
            const int64_t fen = goods["price"].get<int64_t>();
            if (carries)
                expected[goods["id"].get<int64_t>()] =
                    std::to_string(fen / 100) + (fen % 100 ? "." + std::to_string(fen % 100 / 10) + std::to_string(fen % 10) : "") + "元";
        }
        std::map<int64_t, std::string> listed;
        int64_t total = -1;
        for (int64_t start = 0; start < 100; start += 10) {
            const json page = demo::test::ok(server(), demo::test::get("product/getByArticleWord.json",
                                                                       {{"wordid", std::to_string(c.word)},
                                                                        {"articleid", std::to_string(c.item)},
                                                                        {"start", std::to_string(start)},
                                                                        {"size", "10"}}));
            total = page["totalp"].get<int64_t>();
            for (const auto& row : page["phm"])
                EXPECT_TRUE(listed.emplace(row["id"].get<int64_t>(), row["price"].get<std::string>()).second) << row["id"];
            if (page["phm"].size() < 10) break;
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(total, static_cast<int64_t>(expected.size()));
    }
}

}  // namespace
}  // namespace demo::world
