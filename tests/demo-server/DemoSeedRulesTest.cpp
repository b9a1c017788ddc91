// Rules of the demo's seed that a shopper or a campaign's reader would notice broken: a set costs
// at least its dearest part and less than its parts together, two goods of one kind are never sold
// at one pair of prices, stock differs from goods to goods and from variant to variant, and a
// campaign of a season shows entries (their words, their replies, their entrants' names) of that
// season only, and an editors' list holds what its words promise.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DemoServer.h"
#include "GoodsShown.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

json readJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

class DemoSeedRulesTest : public ::testing::Test {
protected:
    fs::path data = demo::DemoServer::defaultDataDir();
    json goods = readJson(data / "seed/goods.json");

    std::map<int64_t, json> goodsById() const {
        std::map<int64_t, json> byId;
        for (const auto& g : goods) byId[g["id"].get<int64_t>()] = g;
        return byId;
    }
};

// A set (a goods that names its parts) costs at least as much as the dearest part alone, and less
// than its parts bought one by one; every variant of the set as well.
TEST_F(DemoSeedRulesTest, ASetCostsAtLeastItsDearestPartAndLessThanItsParts) {
    const auto byId = goodsById();
    int sets = 0;
    for (const auto& set : goods) {
        if (!set.contains("parts")) continue;
        ++sets;
        const std::string title = set["title"].get<std::string>();
        int64_t dearest = 0, together = 0;
        for (const auto& part : set["parts"]) {
            const auto found = byId.find(part.get<int64_t>());
            ASSERT_NE(found, byId.end()) << title << " names goods " << part << ", which the seed lacks";
            EXPECT_NE(found->first, set["id"].get<int64_t>()) << title << " names itself as a part";
            const int64_t price = found->second["price"].get<int64_t>();
            dearest = std::max(dearest, price);
            together += price;
        }
        std::vector<int64_t> prices{set["price"].get<int64_t>()};
        for (const auto& sku : set["skus"]) prices.push_back(sku["price"].get<int64_t>());
        for (const int64_t price : prices) {
            EXPECT_GE(price, dearest) << title << " costs less than its dearest part alone";
            EXPECT_LT(price, together) << title << " costs as much as its parts bought one by one, or more";
        }
    }
    EXPECT_GE(sets, 2) << "the pour-over set and the starter set name their parts";
}

// Goods of one kind (the kind their picture draws: two kettles, two pairs of headphones) are
// different products and carry prices of their own: never the same price and list price.
TEST_F(DemoSeedRulesTest, TwoGoodsOfOneKindAreNeverSoldAtOnePairOfPrices) {
    std::map<std::pair<std::string, std::pair<int64_t, int64_t>>, std::string> seen;  // kind, prices -> title
    for (const auto& g : goods) {
        std::string kind = demo::test::pictureName(g["pic"]);
        kind = kind.substr(0, kind.find_last_of('-'));
        const auto prices = std::make_pair(g["price"].get<int64_t>(), g["yprice"].get<int64_t>());
        const std::string title = g["title"].get<std::string>();
        const auto [at, fresh] = seen.emplace(std::make_pair(kind, prices), title);
        EXPECT_TRUE(fresh) << "\"" << title << "\" and \"" << at->second << "\" (" << kind << ") are both sold at "
                           << prices.first << " / " << prices.second;
    }
}

// What a store's tiles show as stock is each goods' own: no store shows one figure on every tile,
// and a goods sold in several variants does not hold the same number of each.
TEST_F(DemoSeedRulesTest, StockDiffersFromGoodsToGoodsAndFromVariantToVariant) {
    std::map<int64_t, std::set<int64_t>> storeFigures;
    std::map<int64_t, int> storeGoods;
    for (const auto& g : goods) {
        if (g["skus"].empty()) continue;
        int64_t total = 0;
        std::set<int64_t> variants;
        for (const auto& sku : g["skus"]) {
            total += sku["reserve"].get<int64_t>();
            variants.insert(sku["reserve"].get<int64_t>());
        }
        if (g["skus"].size() > 1) {
            EXPECT_GT(variants.size(), 1u) << g["title"].get<std::string>() << " holds " << *variants.begin() << " of every variant";
        }
        const int64_t store = g["storeId"].get<int64_t>();
        storeFigures[store].insert(total);
        ++storeGoods[store];
    }
    for (const auto& [store, figures] : storeFigures) {
        if (storeGoods[store] > 1) {
            EXPECT_GT(figures.size(), 1u) << "every goods of store " << store << " shows 库存：" << *figures.begin();
        }
    }
}

// The season a text names (春, 夏, 秋 or 冬 as 日, 天 or 季), or none.
std::vector<std::string> seasonsNamed(const std::string& text) {
    std::vector<std::string> named;
    for (const char* season : {"春", "夏", "秋", "冬"})
        for (const char* as : {"日", "天", "季"})
            if (text.find(std::string(season) + as) != std::string::npos) {
                named.push_back(season);
                break;
            }
    return named;
}

// A campaign whose title names a season (晒出你的冬日好物) holds entries of that season: no entry's
// words, no reply to it and no entrant's name speaks of another one.
TEST_F(DemoSeedRulesTest, ASeasonsCampaignHoldsEntriesOfThatSeasonOnly) {
    const json act = readJson(data / "act/home.json")["attachment"]["act"];
    const auto titleSeasons = seasonsNamed(act["title"].get<std::string>());
    ASSERT_EQ(titleSeasons.size(), 1u) << act["title"];
    const std::string season = titleSeasons.front();

    std::map<int64_t, std::string> nicks;
    for (const auto& user : readJson(data / "seed/users.json")) nicks[user["uid"].get<int64_t>()] = user["nick"].get<std::string>();
    std::set<int64_t> entries;
    std::vector<std::pair<std::string, std::string>> texts;  // where, what
    for (const auto& entry : readJson(data / "seed/entries.json")) {
        if (entry["actid"] != act["id"]) continue;
        const int64_t id = entry["id"].get<int64_t>();
        entries.insert(id);
        texts.push_back({"entry " + std::to_string(id), entry["c"].get<std::string>()});
        texts.push_back({"the entrant of " + std::to_string(id), nicks.at(entry["uid"].get<int64_t>())});
    }
    for (const auto& reply : readJson(data / "seed/entryReplies.json"))
        if (entries.count(reply["joinid"].get<int64_t>()))
            texts.push_back({"reply " + std::to_string(reply["id"].get<int64_t>()), reply["c"].get<std::string>()});
    ASSERT_FALSE(entries.empty());
    for (const auto& [where, text] : texts)
        for (const auto& named : seasonsNamed(text)) EXPECT_EQ(named, season) << where << ": " << text;
}

// The number a list's words give its goods ("12件好物", "这七样"); nothing where they give none.
std::optional<int64_t> countPromised(const std::string& text) {
    static const std::vector<std::pair<std::string, int64_t>> numerals = {
        {"十二", 12}, {"十一", 11}, {"十", 10}, {"九", 9}, {"八", 8}, {"七", 7}, {"六", 6}, {"五", 5}, {"四", 4}, {"三", 3}, {"两", 2}};
    for (const std::string unit : {"件", "样"}) {
        for (size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at + 1)) {
            size_t start = at;
            while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
            if (start < at) return std::stoll(text.substr(start, at - start));
            for (const auto& [word, n] : numerals)
                if (at >= word.size() && text.compare(at - word.size(), word.size(), word) == 0) return n;
        }
    }
    return std::nullopt;
}

// An editors' list (web/lists.json) holds what its words promise: every kind of thing its
// introduction, its words or a card's note names is the kind of one of its goods (by their titles),
// and a number of goods it gives is the number it holds.
TEST_F(DemoSeedRulesTest, AnEditorsListHoldsWhatItsWordsPromise) {
    // Kinds a list's words might name, each by the words a goods' title names it with.
    const std::vector<std::pair<std::string, std::vector<std::string>>> kinds = {
        {"帐篷", {"帐篷"}}, {"炉子", {"炉"}}, {"睡袋", {"睡袋"}},   {"防潮垫", {"防潮垫"}}, {"椅", {"椅"}},
        {"桌", {"桌"}},     {"灯", {"灯"}},   {"壶", {"壶"}},       {"杯", {"杯"}},         {"音箱", {"音箱"}},
        {"磨豆", {"磨豆机"}}, {"滤纸", {"滤纸"}}, {"豆子", {"咖啡豆"}}, {"耳机", {"耳机"}},   {"相机", {"相机"}},
    };
    const auto byId = goodsById();
    const json lists = readJson(data / "web/lists.json")["attachment"];
    ASSERT_FALSE(lists.empty());
    for (const auto& [name, list] : lists.items()) {
        SCOPED_TRACE(name);
        std::string titles;
        int64_t held = 0;
        std::vector<std::string> words;
        for (const auto& text : list.value("intro", json::array())) words.push_back(text.get<std::string>());
        for (const auto& text : list.value("words", json::array())) words.push_back(text.get<std::string>());
        for (const auto& entry : list["goods"]) {
            const auto found = byId.find(entry["id"].get<int64_t>());
            ASSERT_NE(found, byId.end()) << entry["id"];
            titles += found->second["title"].get<std::string>() + "\n";
            ++held;
            words.push_back(entry.value("note", ""));
        }
        for (const auto& text : words) {
            for (const auto& [named, shown] : kinds) {
                if (text.find(named) == std::string::npos) continue;
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& w) { return titles.find(w) != std::string::npos; }))
                    << "\"" << text << "\" names " << named << ", which none of its goods is";
            }
            if (const auto promised = countPromised(text)) {
                EXPECT_EQ(*promised, held) << text;
            }
        }
    }
}

}  // namespace
