// Every record a demo answer names is one the demo holds. A walk starts at the answers the app asks
// for on its tabs and at the page of every record of the seed, opens each record an answer names the
// way the app opens it (a post's page, a goods item's, an item's, a person's, a store's, a circle's,
// a theme's, a campaign's, a tag's posts, a banner's link), and reads each answer it gets in turn,
// until no record is new. Any it cannot open is a fault; so is a goods card that does not show its
// goods as the catalogue has them (title, price, picture) or that opens anything but their page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"
#include "GoodsShown.h"

// (Its own namespace: the test files share one unit of the build.)
namespace record_walk {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using demo::test::kMe;
using demo::test::kMyToken;
using demo::test::pictureName;
using demo::test::priceFen;

json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

std::optional<int64_t> integerOf(const json& o, const char* key) {
    if (!o.is_object() || !o.contains(key)) return std::nullopt;
    const json& v = o[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return std::nullopt;
        return std::stoll(text);
    }
    return std::nullopt;
}

bool isPost(const json& o) {
    return o.is_object() && o.contains("user") && o["user"].is_object() && integerOf(o["user"], "uid") &&
           (o.contains("title") || o.contains("des")) && (integerOf(o, "tid") || integerOf(o, "id"));
}

// The kind of a private message that carries a list of cards.
constexpr int64_t kCardsMessage = 5;

bool isGoodsCard(const json& o) {
    return o.is_object() && o.contains("title") && o["title"].is_string() && o.contains("price") && !o.contains("user") &&
           (integerOf(o, "id") || integerOf(o, "productid"));
}

struct Ask {
    std::string method;
    std::string path;
    httplib::Params params;
    std::string key() const {
        std::string key = method + " " + path;
        for (const auto& [name, value] : params) key += " " + name + "=" + value;
        return key;
    }
};

class RecordWalk {
public:
    RecordWalk(demo::DemoServer& server, const fs::path& data) : server_(server) {
        for (const auto& goods : readJson(data / "seed" / "goods.json")) catalogue_[goods["id"].get<int64_t>()] = goods;
    }

    void get(const std::string& path, httplib::Params params, const std::string& from) { ask({"GET", path, std::move(params)}, from); }
    void post(const std::string& path, httplib::Params params, const std::string& from) { ask({"POST", path, std::move(params)}, from); }

    // Reads every answer asked for, and those of the records they name, until none is new.
    void run() {
        while (!queue_.empty()) {
            const auto [call, from] = queue_.front();
            queue_.pop_front();
            const json envelope = demo::test::send(server_, {call.method, call.path, call.params, kMe, std::string(kMyToken)});
            ++answers_;
            if (!envelope.is_object() || envelope.value("status", 0) != 200) {
                fault(from + " leads to " + call.key() + ", answered " +
                      (envelope.is_object() ? std::to_string(envelope.value("status", 0)) + " " + envelope.value("message", "")
                                            : std::string("no envelope")));
                continue;
            }
            read(envelope["attachment"], "", call.key());
        }
    }

    const std::vector<std::string>& faults() const { return faults_; }
    int answers() const { return answers_; }
    int goodsCards() const { return goodsCards_; }

private:
    void ask(Ask call, const std::string& from) {
        if (asked_.insert(call.key()).second) queue_.emplace_back(std::move(call), from);
    }
    void fault(std::string text) {
        if (faultsSeen_.insert(text).second) faults_.push_back(std::move(text));
    }

    // The pages that open each kind of record, as the app asks for them.
    void openPost(int64_t tid, bool video, const std::string& from) {
        get("topic/info.json", {{"tid", std::to_string(tid)}, {"banner", "0"}}, from);
        if (video) get("topic/vInfo.json", {{"tid", std::to_string(tid)}, {"banner", "0"}}, from);
        get("reply/list.json", {{"tid", std::to_string(tid)}, {"start", "0"}, {"size", "20"}}, from);
    }
    // sold: the goods are opened on the mall's page of goods it sells whatever they are (a store's
    // goods, the other goods of a goods page's store).
    void openGoods(int64_t id, const std::string& from, bool sold = false) {
        const std::string productid = std::to_string(id);
        get("product/info.json", {{"productid", productid}}, from);
        // The mall's page of goods it sells (with options); the others are sold elsewhere.
        const auto goods = catalogue_.find(id);
        if (sold || (goods != catalogue_.end() && !goods->second.value("skus", json::array()).empty()))
            get("product/info1698.json", {{"productid", productid}}, from);
        get("pa/list.json", {{"productid", productid}, {"start", "0"}, {"size", "10"}}, from);
        get("topic/listbyProduct.json", {{"productid", productid}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openItem(int64_t id, const std::string& from) {
        get("article/articlePage.json", {{"articleid", std::to_string(id)}, {"type", "0"}, {"start", "0"}, {"size", "10"}}, from);
        get("topic/listByArticle.json", {{"articleid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openUser(int64_t uid, const std::string& from) {
        const std::string touid = std::to_string(uid);
        get("user/hisPage.json", {{"touid", touid}, {"start", "0"}, {"size", "10"}}, from);
        get("care/fans.json", {{"touid", touid}, {"start", "0"}, {"size", "20"}}, from);
        get("care/list.json", {{"touid", touid}, {"start", "0"}, {"size", "20"}}, from);
    }
    void openStore(int64_t id, const std::string& from) {
        get("store/home.json", {{"storeid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openCircle(int64_t id, const std::string& from) {
        get("comm/info.json", {{"commid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openTag(int64_t id, const std::string& from) {
        get("topic/listbytagid.json", {{"tagid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openCategory(int64_t id, const std::string& from) {
        get("tab/home.json", {{"tabid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
        get("topic/listbyhcid.json", {{"hcid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openGoodsTheme(int64_t id, const std::string& from) {
        get("product/theme.json", {{"themeid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }
    void openPostTheme(int64_t id, const std::string& from) {
        get("topic/theme.json", {{"themeid", std::to_string(id)}, {"start", "0"}, {"size", "15"}}, from);
    }
    void openVideoTheme(int64_t id, const std::string& from) {
        get("topic/vtheme.json", {{"themeid", std::to_string(id)}, {"start", "0"}, {"size", "20"}}, from);
    }
    void openTour(int64_t id, const std::string& from) { get("tour/getTourInfo.json", {{"productid", std::to_string(id)}}, from); }
    void openCampaign(int64_t id, const std::string& from) {
        get("act/home.json", {{"actid", std::to_string(id)}, {"start", "0"}, {"size", "10"}}, from);
    }

public:
    // Every record of the seed, opened as its pages are.
    void openSeed(const fs::path& data) {
        const auto each = [&](const std::string& table, const char* key, auto open) {
            const std::string from = "seed/" + table;
            for (const auto& record : readJson(data / "seed" / table)) open(record[key].get<int64_t>(), from);
        };
        for (const auto& post : readJson(data / "seed" / "posts.json"))
            openPost(post["id"].get<int64_t>(), post.value("type", 1) == 4, "seed/posts.json");
        each("goods.json", "id", [&](int64_t id, const std::string& from) { openGoods(id, from); });
        each("items.json", "id", [&](int64_t id, const std::string& from) { openItem(id, from); });
        each("users.json", "uid", [&](int64_t id, const std::string& from) { openUser(id, from); });
        each("stores.json", "id", [&](int64_t id, const std::string& from) { openStore(id, from); });
        each("circles.json", "id", [&](int64_t id, const std::string& from) { openCircle(id, from); });
        each("tags.json", "id", [&](int64_t id, const std::string& from) { openTag(id, from); });
        each("categories.json", "id", [&](int64_t id, const std::string& from) { openCategory(id, from); });
        each("goodsThemes.json", "id", [&](int64_t id, const std::string& from) { openGoodsTheme(id, from); });
        each("tours.json", "id", [&](int64_t id, const std::string& from) { openTour(id, from); });
        for (const auto& theme : readJson(data / "seed" / "themes.json")) {
            if (theme.value("video", false)) openVideoTheme(theme["id"].get<int64_t>(), "seed/themes.json");
            else openPostTheme(theme["id"].get<int64_t>(), "seed/themes.json");
        }
    }

private:
    void checkGoodsCard(const json& card, const std::string& where, bool sold) {
        ++goodsCards_;
        const int64_t id = integerOf(card, "id").value_or(integerOf(card, "productid").value_or(0));
        const std::string title = card["title"].get<std::string>();
        const std::string named = where + " shows goods " + std::to_string(id) + " \"" + title + "\"";
        // A trial's sign-up, not goods of the mall.
        if (integerOf(card, "target") == 1 && integerOf(card, "type") == 2) {
            openTour(id, where);
            return;
        }
        const auto found = catalogue_.find(id);
        if (found == catalogue_.end()) {
            fault(named + ", which the catalogue does not hold");
            return;
        }
        const json& goods = found->second;
        if (title != goods["title"].get<std::string>()) fault(named + " under another title than its own, \"" + goods["title"].get<std::string>() + "\"");
        if (!card.contains("pic")) fault(named + " without its picture");
        else if (pictureName(card["pic"]) != pictureName(goods["pic"]))
            fault(named + " with the picture " + pictureName(card["pic"]) + ", not its own " + pictureName(goods["pic"]));
        // A line of the cart or of an order shows the price of its option, or what was paid.
        if (!card.contains("skuId") && !card.contains("skuid") && priceFen(card) != goods["price"].get<int64_t>())
            fault(named + " at " + card["price"].dump() + ", not its price " + std::to_string(goods["price"].get<int64_t>()) + " fen");
        if (integerOf(card, "target") == 1 && integerOf(card, "type") == 0)
            fault(named + " that opens a web page or another shop, not its own page");
        openGoods(id, where, sold);
    }

    void read(const json& node, const std::string& key, const std::string& where) {
        if (node.is_array()) {
            for (const auto& value : node) read(value, key, where);
            return;
        }
        if (!node.is_object()) return;
        if (isPost(node)) {
            openPost(integerOf(node, "tid").value_or(integerOf(node, "id").value_or(0)), integerOf(node, "type") == 4, where);
        } else if (isGoodsCard(node) && key != "pinfo") {
            // (A goods page's own record is no card: goods sold elsewhere buy there.) A store's
            // goods and the goods page's other goods of its store open the page of goods sold.
            checkGoodsCard(node, where, key == "pproduct" || where.starts_with("GET store/home.json"));
        }
        if (const auto uid = integerOf(node, "uid"); uid && *uid > 0 && (node.contains("nick") || node.contains("head")))
            openUser(*uid, where);
        const auto id = integerOf(node, "id");
        if (id && *id > 0) {
            if (key == "as" || key == "toxic" || key == "a" || key == "am" || key == "article") openItem(*id, where);
            if (key == "community" || key == "comm") openCircle(*id, where);
            if (key == "store") openStore(*id, where);
            if (key == "imagetags" || key == "tabs") openTag(*id, where);
            if (key == "cards") openCategory(*id, where);
            if (key == "grading") get("product/byGrading.json", {{"gradingid", std::to_string(*id)}, {"start", "0"}, {"size", "10"}}, where);
            if (key == "pt" || key == "ptheme") openGoodsTheme(*id, where);
            if (key == "act") openCampaign(*id, where);
        }
        // The item a goods record offers.
        if (const auto item = integerOf(node, "articleid"); item && *item > 0) openItem(*item, where);
        for (const char* field : {"storeId", "storeid"})
            if (const auto store = integerOf(node, field); store && *store > 0) openStore(*store, where);
        // A banner or a notice: its type and item, as the banner router reads them.
        if (node.contains("item") && integerOf(node, "type")) banner(*integerOf(node, "type"), node["item"], where);
        // A message of cards: each card opens its `info` as the banner router opens its `type`.
        if (integerOf(node, "tp") == kCardsMessage && node.contains("exc") && node["exc"].is_string()) {
            const json cards = json::parse(node["exc"].get<std::string>(), nullptr, false);
            if (!cards.is_array()) fault(where + " sends a message of cards that do not read: " + node["exc"].get<std::string>());
            for (const auto& card : cards.is_array() ? cards : json::array())
                if (card.is_object() && card.contains("info")) banner(integerOf(card, "type").value_or(-1), card["info"], where);
        }
        // A goods page's related posts name them by id.
        if (key == "ptopic" && id && !isPost(node)) openPost(*id, integerOf(node, "type") == 4, where);
        // A block of the mall tab: its picture opens a post, a post theme or a video post.
        if (node.contains("itemid") && node.contains("f") && node.contains("pic")) {
            const int64_t item = integerOf(node, "itemid").value_or(0);
            switch (integerOf(node, "f").value_or(0)) {
            case 1: openPost(item, false, where); break;
            case 2: openPostTheme(item, where); break;
            case 3: openPost(item, true, where); break;
            default: break;
            }
        }
        for (const auto& [k, value] : node.items()) read(value, k, where);
    }

    void banner(int64_t type, const json& item, const std::string& where) {
        const int64_t id = integerOf(json{{"item", item}}, "item").value_or(0);
        const std::string from = where + " (a banner of type " + std::to_string(type) + ")";
        switch (type) {
        case 1: openGoodsTheme(id, from); break;
        case 2: openPost(id, false, from); break;
        case 4: openTag(id, from); break;
        case 5: openPostTheme(id, from); break;
        case 6: openGoods(id, from); break;
        case 8: openItem(id, from); break;
        case 9: openCampaign(id, from); break;
        case 10: openPost(id, true, from); break;
        case 13: openVideoTheme(id, from); break;
        default: break;
        }
    }

    demo::DemoServer& server_;
    std::map<int64_t, json> catalogue_;
    std::deque<std::pair<Ask, std::string>> queue_;
    std::set<std::string> asked_;
    std::vector<std::string> faults_;
    std::set<std::string> faultsSeen_;
    int answers_ = 0;
    int goodsCards_ = 0;
};

// What the app asks for from its tabs and the pages a signed-in person opens from them.
void askTheTabs(RecordWalk& walk) {
    const auto page = [](httplib::Params params, int start, int size) {
        params.emplace("start", std::to_string(start));
        params.emplace("size", std::to_string(size));
        return params;
    };
    for (int start = 0; start < 60; start += 20) walk.get("home/home101.json", page({}, start, 20), "the home tab");
    walk.get("home/miss.json", page({}, 0, 10), "the home tab");
    for (int start = 0; start < 40; start += 10) walk.get("shop/home.json", page({}, start, 10), "the mall tab");
    for (const char* type : {"1", "2"}) {
        walk.get("tab/home2160.json", page({{"tabid", "0"}, {"type", type}}, 0, 10), "the show tab");
        walk.get("comm/home.json", page({{"type", type}}, 0, 10), "the circle tab");
    }
    walk.get("tab/cares.json", page({}, 0, 10), "the show tab");
    walk.get("tab/darenList.json", page({}, 0, 20), "the show tab");
    walk.get("tab/list.json", {}, "the categories");
    walk.get("topic/themeList.json", page({}, 0, 10), "the show tab");
    walk.get("product/home.json", page({{"type", "0"}}, 0, 10), "the mall tab");
    walk.get("article/push.json", page({}, 0, 20), "the recommended items");
    walk.get("article/toxicallrank.json", page({}, 0, 20), "the weekly ranking");
    walk.get("user/myPage.json", {}, "the me tab");
    walk.get("user/coinDetail.json", page({}, 0, 20), "the me tab");
    walk.get("msg/home.json", page({{"f", "1"}}, 0, 20), "the message centre");
    walk.get("reply/replyme.json", page({}, 0, 20), "the message centre");
    walk.get("topic/bePraise.json", page({}, 0, 20), "the message centre");
    walk.post("ptpmsg/getMsg.json", {}, "the message centre");
    for (const char* type : {"0", "1", "2", "3"}) walk.get("sorder/my.json", page({{"type", type}}, 0, 10), "the orders");
    walk.get("buycar/myBuyCar.json", page({}, 0, 10), "the cart");
    walk.get("product/myCollect.json", page({}, 0, 10), "the me tab");
    walk.get("product/mycheap.json", page({}, 0, 10), "the me tab");
    for (const char* type : {"1", "2"}) walk.get("topic/myCollOrPar.json", page({{"type", type}}, 0, 10), "the me tab");
    walk.get("topic/myTopic.json", page({}, 0, 10), "the me tab");
    walk.get("reply/myReply.json", page({}, 0, 10), "the me tab");
    walk.get("article/getMore.json", page({{"touid", std::to_string(kMe)}}, 0, 21), "the me tab");
    walk.get("store/list.json", page({{"touid", std::to_string(kMe)}}, 0, 10), "the me tab");
}

TEST(DemoRecords, EveryRecordAnAnswerNamesOpens) {
    const fs::path data = ZARV_DEMO_DATA_DIR;
    demo::DemoServer server(demo::DemoServer::Options{data});
    server.start();
    RecordWalk walk(server, data);
    askTheTabs(walk);
    walk.openSeed(data);
    walk.run();
    std::string all;
    for (const auto& fault : walk.faults()) all += "\n  " + fault;
    EXPECT_TRUE(walk.faults().empty()) << walk.faults().size() << " records do not open:" << all;
    EXPECT_GT(walk.answers(), 500);
    EXPECT_GT(walk.goodsCards(), 100);
}

}  // namespace
}  // namespace record_walk
