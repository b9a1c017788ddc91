// An item's page groups what relates to it by its words (the seed's): for each word, the first posts
// about the item carrying it and the first goods of the word, each with its count, as the lists its
// more buttons open have them; a word with none of a kind shows no group of that kind, and an item
// without words shows none.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"

// (Its own namespace: the test files share one unit of the build.)
namespace item_word_groups {
namespace {

using json = nlohmann::json;
using demo::test::get;
using demo::test::ok;

constexpr size_t kShown = 3;

std::vector<int64_t> ids(const json& list) {
    std::vector<int64_t> out;
    for (const auto& record : list) out.push_back(record["id"].get<int64_t>());
    return out;
}

std::vector<int64_t> first(std::vector<int64_t> list) {
    if (list.size() > kShown) list.resize(kShown);
    return list;
}

TEST(ItemWordGroups, AreTheFirstRecordsOfTheListsTheirMoreButtonsOpen) {
    demo::DemoServer server(demo::DemoServer::Options{demo::DemoServer::defaultDataDir()});
    server.start();
    std::ifstream in(demo::DemoServer::defaultDataDir() / "seed" / "items.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const json items = json::parse(text.str());

    size_t postGroups = 0, goodsGroups = 0, wordsWithoutPosts = 0;
    bool moreThanShown = false;
    for (const auto& item : items) {
        const std::string id = item["id"].dump();
        SCOPED_TRACE("item " + id + " " + item["name"].get<std::string>());
        const json page = ok(server, get("article/articlePage.json", {{"articleid", id}, {"type", "0"}, {"start", "0"}, {"size", "10"}}));
        std::vector<int64_t> postWords, goodsWords;
        for (const auto& word : item.value("words", json::array())) {
            const std::string wordid = word.dump();
            const json posts =
                ok(server, get("topic/getByArticleWord.json", {{"articleid", id}, {"wordid", wordid}, {"start", "0"}, {"size", "10"}}));
            const json goods = ok(server, get("product/getByArticleWord.json", {{"wordid", wordid}, {"start", "0"}, {"size", "10"}}));
            if (!posts["thm"].empty()) postWords.push_back(word);
            else ++wordsWithoutPosts;
            if (!goods["phm"].empty()) goodsWords.push_back(word);
            for (const auto& group : page["othert"])
                if (group["word"]["id"] == word) {
                    EXPECT_EQ(ids(group["thm"]), first(ids(posts["thm"]))) << "word " << wordid;
                    EXPECT_EQ(group["totalt"], posts["totalt"]) << "word " << wordid;
                    moreThanShown = moreThanShown || group["totalt"].get<size_t>() > group["thm"].size();
                }
            for (const auto& group : page["otherp"])
                if (group["word"]["id"] == word) {
                    EXPECT_EQ(ids(group["phm"]), first(ids(goods["phm"]))) << "word " << wordid;
                    EXPECT_EQ(group["totalp"], goods["totalp"]) << "word " << wordid;
                    moreThanShown = moreThanShown || group["totalp"].get<size_t>() > group["phm"].size();
                }
        }
        // Each word once, in the item's order, and only those with records of the kind.
        std::vector<int64_t> shownPostWords, shownGoodsWords;
        for (const auto& group : page["othert"]) {
            shownPostWords.push_back(group["word"]["id"]);
            EXPECT_FALSE(group["word"]["name"].get<std::string>().empty());
        }
        for (const auto& group : page["otherp"]) shownGoodsWords.push_back(group["word"]["id"]);
        EXPECT_EQ(shownPostWords, postWords);
        EXPECT_EQ(shownGoodsWords, goodsWords);
        postGroups += shownPostWords.size();
        goodsGroups += shownGoodsWords.size();
    }
    // The seed gives words whose groups show on both tabs, one with more than a group shows and one
    // with goods but no posts about the item.
    EXPECT_GT(postGroups, 2u);
    EXPECT_GT(goodsGroups, 2u);
    EXPECT_TRUE(moreThanShown);
    EXPECT_GT(wordsWithoutPosts, 0u);
}

}  // namespace
}  // namespace item_word_groups
