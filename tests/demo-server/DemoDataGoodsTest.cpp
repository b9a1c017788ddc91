// The demo data must read as one world: a goods item that several files show is the seed's record
// (goods.json with its store in stores.json) wherever it appears, the demo's brands are its own, and
// each store and person of the seed has a picture of its own.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DemoServer.h"
#include "GoodsShown.h"
#include "media/ImageDecoder.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using demo::test::pictureName;
using demo::test::priceFen;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The data folder's text files: the JSON envelopes (with or without the extension) and the web pages.
std::vector<fs::path> textFiles(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext == ".json" || ext == ".html" || ext == ".txt" || ext.empty()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Shown {
    std::string file;
    std::string picture;
    std::optional<int64_t> price;
    std::optional<std::string> store;
    std::optional<int64_t> stock;
};

struct Seed {
    json goods;
    std::map<int64_t, std::string> storeNames;
};

Seed loadSeed(const fs::path& data) {
    Seed seed{json::parse(readFile(data / "seed/goods.json")), {}};
    for (const auto& store : json::parse(readFile(data / "seed/stores.json")))
        seed.storeNames[store["id"].get<int64_t>()] = store["name"].get<std::string>();
    return seed;
}

// Every goods block (an object with a title and a price) the static files hold, by title.
void collect(const json& node, const std::string& file, const Seed& seed, std::map<std::string, std::vector<Shown>>& out) {
    if (node.is_object()) {
        if (node.contains("title") && node["title"].is_string() && node.contains("price")) {
            Shown shown{file, node.contains("pic") ? pictureName(node["pic"]) : std::string(), priceFen(node), {}, {}};
            if (node.contains("store") && node["store"].is_object() && node["store"].contains("name"))
                shown.store = node["store"]["name"].get<std::string>();
            else if (node.contains("storeId") && node["storeId"].is_number_integer() &&
                     seed.storeNames.count(node["storeId"].get<int64_t>()))
                shown.store = seed.storeNames.at(node["storeId"].get<int64_t>());
            for (const char* key : {"reserve", "stock"})
                if (node.contains(key) && node[key].is_number_integer()) shown.stock = node[key].get<int64_t>();
            out[node["title"].get<std::string>()].push_back(shown);
        }
        for (const auto& [key, value] : node.items()) collect(value, file, seed, out);
    } else if (node.is_array()) {
        for (const auto& value : node) collect(value, file, seed, out);
    }
}

class DemoDataGoodsTest : public ::testing::Test {
protected:
    fs::path data = demo::DemoServer::defaultDataDir();

    // Every goods block of the data's JSON files but those of `skipped`, by title.
    std::map<std::string, std::vector<Shown>> goodsShown(const Seed& seed, const std::string& skipped = {}) const {
        std::map<std::string, std::vector<Shown>> shown;
        for (const auto& path : textFiles(data)) {
            const std::string file = fs::relative(path, data).string();
            if (file == skipped || path.extension() == ".html" || path.extension() == ".txt") continue;
            const json parsed = json::parse(readFile(path), nullptr, false);
            if (!parsed.is_discarded()) collect(parsed, file, seed, shown);
        }
        return shown;
    }
};

TEST_F(DemoDataGoodsTest, GoodsShownInSeveralFilesAgreeWithEachOtherAndWithTheSeed) {
    const Seed seed = loadSeed(data);
    std::map<std::string, Shown> record;
    for (const auto& goods : seed.goods) {
        int64_t stock = 0;
        for (const auto& sku : goods["skus"]) stock += sku.value("reserve", int64_t{0});
        Shown shown{"seed/goods.json", pictureName(goods["pic"]), goods["price"].get<int64_t>(),
                    seed.storeNames.at(goods["storeId"].get<int64_t>()), {}};
        if (!goods["skus"].empty()) shown.stock = stock;
        const std::string title = goods["title"].get<std::string>();
        ASSERT_FALSE(record.count(title)) << "two seed goods are both named " << title;
        record[title] = shown;
    }

    const auto shown = goodsShown(seed, "seed/goods.json");

    for (const auto& [title, copies] : shown) {
        const Shown first = record.count(title) ? record.at(title) : copies.front();
        for (const auto& copy : copies) {
            SCOPED_TRACE(title + " in " + copy.file + " (against " + first.file + ")");
            if (!copy.picture.empty() && !first.picture.empty()) {
                EXPECT_EQ(copy.picture, first.picture);
            }
            if (copy.price && first.price) {
                EXPECT_EQ(*copy.price, *first.price);
            }
            if (!record.count(title)) continue;
            if (copy.store) {
                EXPECT_EQ(*copy.store, *first.store);
            }
            if (copy.stock && first.stock) {
                EXPECT_EQ(*copy.stock, *first.stock);
            }
        }
    }
}

// The goods pictures are drawn by kind and named after it (pic/goods/earbuds-0.png): goods whose
// title names a kind that looks unlike its neighbours (earbuds beside over-ear headphones, a
// travel cup beside a cup on its saucer, an instant camera beside a rangefinder, a dripper beside
// a kettle) show a picture of that kind in every file that lists them.
TEST_F(DemoDataGoodsTest, GoodsWhoseTitleNamesAKindShowAPictureOfThatKind) {
    const std::vector<std::pair<std::string, std::string>> kinds = {  // word of the title, picture kind
        {"真无线", "earbuds"}, {"豆豆", "earbuds"}, {"头戴", "headphones"},
        {"便携咖啡杯", "tumbler"}, {"冲锋衣", "jacket"}, {"T恤", "shirt"}, {"折叠椅", "chair"}, {"音箱", "speaker"},
        // A dripper sold on its own has words after its name; a set lists it between others (细口壶+滤杯+分享壶).
        {"一次成像", "instant"}, {"滤杯 ", "dripper"}};
    const Seed seed = loadSeed(data);
    const auto shown = goodsShown(seed);
    std::map<std::string, int> checked;
    for (const auto& [title, copies] : shown) {
        const std::string& named = title;
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&named](const auto& entry) { return named.find(entry.first) != std::string::npos; });
        if (kind == kinds.end()) continue;
        for (const auto& copy : copies) {
            // Pictures drawn by hand for one record (item/i4.png) are named by number, not by kind.
            const auto dash = copy.picture.find_last_of('-');
            if (dash == std::string::npos) continue;
            EXPECT_EQ(copy.picture.substr(0, dash), kind->second) << title << " in " << copy.file;
            ++checked[kind->first];
        }
    }
    for (const auto& [word, kind] : kinds) EXPECT_GT(checked[word], 0) << "no goods named with " << word << " (" << kind << ")";
}

// A goods picture of a kind stands for one product, and one product is one goods record: every
// goods block that shows a picture names the same product at one price, so that one pair of
// headphones is never two makers' goods at two prices, nor one kettle, coffee set or candle two goods
// side by side. A colour or an edition is an option of the record, never a record of its own: no
// seed goods is named as another one followed by more words ("… 标准版", "… 曜石黑").
TEST_F(DemoDataGoodsTest, EachGoodsPictureIsOneProductAndEachProductOneRecord) {
    const Seed seed = loadSeed(data);
    const auto shown = goodsShown(seed);
    std::map<std::string, std::map<std::string, std::vector<Shown>>> byPicture;  // picture -> title -> blocks
    for (const auto& [title, copies] : shown)
        for (const auto& copy : copies) {
            // Pictures drawn by hand for one record (item/i4.png) are named by number, not by kind.
            if (copy.picture.find('-') != std::string::npos) byPicture[copy.picture][title].push_back(copy);
        }
    for (const auto& [picture, titles] : byPicture) {
        SCOPED_TRACE(picture);
        std::string named;
        for (const auto& [title, copies] : titles) named += " \"" + title + "\" (" + copies.front().file + ")";
        EXPECT_EQ(titles.size(), 1u) << "one picture for" << named;
        std::optional<int64_t> price;
        for (const auto& [title, copies] : titles)
            for (const auto& copy : copies) {
                if (!copy.price) continue;
                if (!price) price = copy.price;
                EXPECT_EQ(*copy.price, *price) << title << " in " << copy.file;
            }
    }

    std::vector<std::string> titles;
    for (const auto& goods : seed.goods) titles.push_back(goods["title"].get<std::string>());
    for (const auto& shorter : titles)
        for (const auto& longer : titles)
            EXPECT_FALSE(longer != shorter && longer.rfind(shorter + " ", 0) == 0)
                << "\"" << longer << "\" is \"" << shorter << "\" again: its words belong among the options";
}

TEST_F(DemoDataGoodsTest, PriceNormalisationReadsEveryFormTheFilesUse) {
    EXPECT_EQ(priceFen(json{{"price", 26800}, {"type", 1}}), 26800);
    EXPECT_EQ(priceFen(json{{"price", 26800}}), 26800);
    EXPECT_EQ(priceFen(json{{"price", 268}, {"type", 0}}), 26800);
    EXPECT_EQ(priceFen(json{{"price", "268元"}, {"type", 3}}), 26800);
    EXPECT_EQ(priceFen(json{{"price", "129.50"}}), 12950);
    EXPECT_EQ(priceFen(json{{"price", "免费"}}), std::nullopt);
    EXPECT_EQ(pictureName(json{{"img", "{{base}}pic/goods/kettle-1-750x640.png"}}), "kettle-1");
    EXPECT_EQ(pictureName(json("{{base}}pic/item/camera-2.png")), "camera-2");
}

// Well-known makers of phones, cameras, audio, home appliances, coffee gear and sports goods, their
// trade names that stand for a kind of thing or a colour, couriers, phone carriers and the
// shopping centres that addresses name. The demo's goods, brands, models, stores, couriers, the
// simulated phone's carrier and its people's addresses are invented; none of these may appear in
// its data.
const std::vector<std::string> kRealMakers = {
    "apple", "iphone", "ipad", "airpods", "macbook", "samsung", "huawei", "freebuds", "xiaomi", "redmi",
    "oppo", "vivo", "oneplus", "realme", "google pixel", "sony", "canon", "nikon", "fujifilm", "leica",
    "olympus", "panasonic", "lumix", "gopro", "insta360", "dji", "hasselblad", "ricoh", "polaroid", "instax",
    "kodak", "ilford", "sigma", "tamron", "bose", "beats", "sennheiser", "jbl", "akg", "audio-technica", "ath-m50",
    "edifier", "marshall", "harman", "bang & olufsen", "beoplay", "anker", "dyson", "philips", "midea", "haier",
    "gree", "roborock", "ecovacs", "supor", "joyoung", "delonghi", "nespresso", "hario",
    "kalita", "timemore", "comandante", "nike", "adidas", "puma", "asics", "new balance", "lining",
    "anta", "decathlon", "the north face", "arc'teryx", "columbia", "patagonia", "salomon", "mammut", "naturehike",
    "coleman", "snow peak", "helinox", "petzl", "black diamond", "under armour", "lululemon", "v60", "qc45", "w820nb", "m50x", "k361", "770nc", "momentum",
    "三星", "华为", "小米", "红米", "索尼", "佳能", "尼康", "富士", "徕卡", "奥林巴斯", "松下",
    "拍立得", "大疆", "哈苏", "理光", "柯达", "适马", "腾龙", "森海塞尔", "铁三角", "漫步者", "马歇尔", "安克",
    "戴森", "飞利浦", "美的", "海尔", "格力", "石头科技", "科沃斯", "苏泊尔", "九阳", "小熊电器", "德龙", "泰摩",
    "耐克", "阿迪达斯", "彪马", "亚瑟士", "新百伦", "李宁", "安踏", "迪卡侬", "始祖鸟", "萨洛蒙", "猛犸象", "挪客", "凯乐石", "牧高笛",
    "顺丰", "中通快递", "圆通", "韵达", "申通", "京东物流", "德邦", "百世快递", "极兔", "邮政速递",
    "中国移动", "中国联通", "中国电信", "中国广电", "远峰蓝",
    "万达", "万象城", "大悦城", "来福士", "太古里", "银泰", "印象城", "吾悦广场",
    // Model codes of real cameras, headphones, speakers and vacuums that a demo brand could carry
    // by its look alone (a rangefinder called M6, a compact called X20, headphones called A9).
    "m6", "x20", "a9", "q7", "q5", "m4", "m5", "t7", "k36", "s2", "w8"};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Where `word` stands in `text` as a word of its own (Latin names are not matched inside longer
// words: "bear" in "beard").
bool containsWord(const std::string& text, const std::string& word) {
    const bool latin = isWordChar(word.front());
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        if (!latin) return true;
        const bool before = at > 0 && isWordChar(text[at - 1]);
        const bool after = at + word.size() < text.size() && isWordChar(text[at + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The text with its percent escapes (a share link's words) read as the bytes they stand for, so that
// a name inside a link is seen and an escape's hex digits ("%A9") are never taken for a model code.
std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// What the demo shows: the data's files (JSON, seed, pages) and the simulator's records (its
// pages' demo data, its status bar, the tours and the post they queue, the wanderer's typing), and
// the names of every file of the data (pictures, videos). Each as where, what.
std::vector<std::pair<std::string, std::string>> demoTexts(const fs::path& data) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& path : textFiles(data)) texts.push_back({fs::relative(path, data).string(), readFile(path)});
    const fs::path sim = ZARV_SIM_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(sim)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".zsim" || ext == ".json"))
            texts.push_back({"sim/" + fs::relative(entry.path(), sim).string(), readFile(entry.path())});
    }
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string name = fs::relative(entry.path(), data).string();
        texts.push_back({"the file name " + name, name});
    }
    return texts;
}

// A number of a text: its digits (a dash may join groups of them: 0571-12345678) and what stands
// around it.
struct NumberInText {
    std::string digits;
    bool quoted = false;        // the whole of a quoted text, as a JSON value is
    std::string before;         // up to twelve bytes before it
    bool checkLetter = false;   // ends in X, as an identity card number may
};

std::vector<NumberInText> numbersIn(const std::string& text) {
    const auto digit = [&text](size_t at) { return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); };
    std::vector<NumberInText> numbers;
    for (size_t at = 0; at < text.size();) {
        if (!digit(at) || (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '.'))) {
            ++at;
            continue;
        }
        NumberInText number;
        size_t end = at;
        while (digit(end) || (text[end] == '-' && digit(end + 1) && end > at)) {
            if (text[end] != '-') number.digits += text[end];
            ++end;
        }
        if (end < text.size() && (text[end] == 'X' || text[end] == 'x')) {
            number.checkLetter = true;
            ++end;
        }
        const bool joined = end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.');
        if (!joined) {
            number.quoted = at > 0 && text[at - 1] == '"' && end < text.size() && text[end] == '"';
            number.before = text.substr(at > 12 ? at - 12 : 0, at > 12 ? 12 : at);
            numbers.push_back(number);
        }
        at = end;
        while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at]))) ++at;
    }
    return numbers;
}

// The check character of an eighteen-character identity card number for its first seventeen digits.
char identityCheck(const std::string& digits) {
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i) sum += (digits[i] - '0') * weights[i];
    return "10X98765432"[sum % 11];
}

// What a number of the demo reads as that someone may own or a service may answer, or nothing: a
// mainland mobile number (1, a digit from 3 to 9 and nine more), a landline with its area code,
// a 400 or 800 hotline, a text-message gateway (106…), a service line (95…, 96…, the carriers' 100…,
// 123… lines) where it stands as a number to call, or an identity card number whose check
// character fits. The demo's own numbers begin 109, which none of these does.
std::string realNumberKind(const NumberInText& number) {
    const std::string& d = number.digits;
    const auto starts = [&d](const char* prefix) { return d.rfind(prefix, 0) == 0; };
    if (number.checkLetter) {
        return d.size() == 17 && identityCheck(d + '0') == 'X' ? "an identity card number" : "";
    }
    if (d.size() == 11 && d[0] == '1' && d[1] >= '3') return "a mobile number";
    if (d.size() >= 10 && d.size() <= 12 && d[0] == '0' && d[1] != '0') return "a landline number";
    if (d.size() == 10 && (starts("400") || starts("800"))) return "a hotline";
    if (d.size() >= 8 && starts("106")) return "a text-message gateway";
    if (d.size() == 18 && identityCheck(d) == d[17]) return "an identity card number";
    const bool called = number.quoted || number.before.find("电话") != std::string::npos ||
                        number.before.find("热线") != std::string::npos || number.before.find("客服") != std::string::npos ||
                        number.before.find("拨打") != std::string::npos;
    if (called && d.size() == 5 && (starts("95") || starts("96") || starts("100") || starts("123"))) return "a service line";
    return "";
}

// The replies the app's tests are answered with (tests/support/canned), each as where, what.
std::vector<std::pair<std::string, std::string>> cannedTexts() {
    std::vector<std::pair<std::string, std::string>> texts;
    const fs::path canned = fs::path(ZARV_TEST_SUPPORT_DIR) / "canned";
    for (const auto& path : textFiles(canned)) texts.push_back({"canned " + fs::relative(path, canned).string(), readFile(path)});
    return texts;
}

TEST_F(DemoDataGoodsTest, NoRealMakerIsNamedInTheDemoData) {
    auto texts = demoTexts(data);
    for (auto& canned : cannedTexts()) texts.push_back(std::move(canned));
    ASSERT_FALSE(texts.empty());
    for (const auto& [where, text] : texts) {
        const std::string lower = lowered(unescaped(text));
        for (const auto& maker : kRealMakers) EXPECT_FALSE(containsWord(lower, maker)) << maker << " in " << where;
    }
}

// A store wears its own logo, a person their own face and an item its own tile: no two seed records
// share a picture, by address or by content, and every picture is in the data.
TEST_F(DemoDataGoodsTest, EverySeedStoreUserAndItemShowsAPictureOfItsOwn) {
    std::map<std::string, std::string> ownerOfAddress, ownerOfContent;
    for (const char* file : {"seed/stores.json", "seed/users.json", "seed/items.json"}) {
        for (const auto& record : json::parse(readFile(data / file))) {
            const std::string owner = std::string(file) + " " + record.value("name", "") + record.value("nick", "");
            const std::string address = record.value("head", "");
            const std::string base = "{{base}}";
            ASSERT_EQ(address.rfind(base, 0), 0u) << owner;
            const fs::path picture = data / address.substr(base.size());
            ASSERT_TRUE(fs::is_regular_file(picture)) << owner << ": " << address;
            const auto [byAddress, newAddress] = ownerOfAddress.emplace(address, owner);
            EXPECT_TRUE(newAddress) << owner << " shares " << address << " with " << byAddress->second;
            const auto [byContent, newContent] = ownerOfContent.emplace(readFile(picture), owner);
            EXPECT_TRUE(newContent) << owner << " shows the same picture as " << byContent->second;
        }
    }
}

// The editors' lists of goods (web/lists.json, each a web page whose cards the server makes from the
// catalogue) name goods of the seed, each once in a list, with words of its own.
TEST_F(DemoDataGoodsTest, TheWebPagesListsNameSeedGoods) {
    const Seed seed = loadSeed(data);
    std::set<int64_t> ids;
    for (const auto& goods : seed.goods) ids.insert(goods["id"].get<int64_t>());
    const json lists = json::parse(readFile(data / "web/lists.json"))["attachment"];
    int listed = 0;
    for (const auto& [name, list] : lists.items()) {
        std::set<int64_t> inList;
        for (const auto& entry : list.at("goods")) {
            const int64_t id = entry.at("id").get<int64_t>();
            SCOPED_TRACE(name + ": " + std::to_string(id));
            EXPECT_TRUE(ids.count(id)) << "not a goods of the seed";
            EXPECT_TRUE(inList.insert(id).second) << "listed twice";
            EXPECT_FALSE(entry.value("note", "").empty());
            ++listed;
        }
    }
    EXPECT_GT(listed, 0);
}

// A picture a record gives a size to has that picture's proportions: a row lays it out at the size
// the record says, so a 4:3 drawing declared square (or a square one declared 4:3) would be drawn
// stretched. Pictures drawn at build time (the video covers) are not in the data folder.
TEST_F(DemoDataGoodsTest, EveryPictureIsDeclaredInItsOwnProportions) {
    const std::string base = "{{base}}";
    int checked = 0;
    std::function<void(const json&, const std::string&)> walk = [&](const json& node, const std::string& file) {
        if (node.is_object()) {
            if (node.contains("img") && node["img"].is_string() && node.contains("w") && node["w"].is_number_integer() &&
                node.contains("h") && node["h"].is_number_integer()) {
                const std::string address = node["img"].get<std::string>();
                const fs::path picture = data / address.substr(base.size());
                if (address.rfind(base, 0) == 0 && fs::is_regular_file(picture)) {
                    const std::string head = readFile(picture).substr(0, 24);
                    if (head.size() == 24 && head.compare(1, 3, "PNG") == 0) {
                        const auto number = [&head](size_t at) {
                            int64_t v = 0;
                            for (size_t i = at; i < at + 4; ++i) v = v * 256 + static_cast<unsigned char>(head[i]);
                            return v;
                        };
                        const int64_t w = node["w"].get<int64_t>(), h = node["h"].get<int64_t>();
                        const int64_t fw = number(16), fh = number(20);
                        EXPECT_LE(std::abs(w * fh - h * fw), (w * fh) / 50)
                            << file << ": " << address << " is declared " << w << "x" << h << " but drawn " << fw << "x" << fh;
                        ++checked;
                    }
                }
            }
            for (const auto& [key, value] : node.items()) walk(value, file);
        } else if (node.is_array()) {
            for (const auto& value : node) walk(value, file);
        }
    };
    for (const auto& path : textFiles(data)) {
        if (path.extension() == ".html" || path.extension() == ".txt") continue;
        const json parsed = json::parse(readFile(path), nullptr, false);
        if (!parsed.is_discarded()) walk(parsed, fs::relative(path, data).string());
    }
    EXPECT_GT(checked, 100);
}

// An item's tile is item art, as the lists that show items side by side expect: a picture of the
// item folder, drawn on a tinted ground (the goods pictures' ground is white, the posts' a table).
TEST_F(DemoDataGoodsTest, EveryItemTileIsItemArtOnATintedGround) {
    const std::string prefix = "{{base}}pic/item/";
    const json items = json::parse(readFile(data / "seed/items.json"));
    ASSERT_FALSE(items.empty());
    for (const auto& item : items) {
        const std::string name = item["name"].get<std::string>(), head = item["head"].get<std::string>();
        SCOPED_TRACE(name + ": " + head);
        ASSERT_EQ(head.rfind(prefix, 0), 0u);
        const auto picture = media::ImageDecoder::decode(readFile(data / "pic/item" / head.substr(prefix.size()))).bitmap;
        ASSERT_TRUE(picture);
        // The top left corner: a ground of which no channel is near white.
        const uint8_t* corner = picture->rgba.data() + (4 * picture->width + 4) * 4;
        EXPECT_LT(std::min({corner[0], corner[1], corner[2]}), 230) << "a white ground";
    }
}

// The demo's numbers (its users' and their addresses', the after-sales desk's, the sender of its
// text messages, what the tour, the wanderer and the tests type, and the canned replies of the
// tests) are invented: none is a number someone may own or a service's line.
TEST_F(DemoDataGoodsTest, NoNumberOfTheDemoIsOneSomeoneOwnsOrAServicesLine) {
    auto texts = demoTexts(data);
    for (auto& canned : cannedTexts()) texts.push_back(std::move(canned));
    size_t phones = 0;
    for (const auto& [where, text] : texts)
        for (const auto& number : numbersIn(text)) {
            if (number.digits.size() == 11 && number.digits.rfind("109", 0) == 0) ++phones;
            const std::string kind = realNumberKind(number);
            EXPECT_EQ(kind, "") << number.digits << " in " << where;
        }
    EXPECT_GT(phones, 0u) << "the seed's users have numbers";
}

TEST_F(DemoDataGoodsTest, NumbersAreToldByTheirForm) {
    const auto kindOf = [](const std::string& text) {
        const auto numbers = numbersIn(text);
        return numbers.size() == 1 ? realNumberKind(numbers.front()) : "numbers: " + std::to_string(numbers.size());
    };
    const std::pair<std::string, std::string> cases[] = {
        {"tel 13912345678", "a mobile number"}, {"10900200852", ""}, {"12812345678", ""},
        {"\"mobile\": \"021-12345678\"", "a landline number"}, {"02112345678", "a landline number"}, {"0571-12345678", "a landline number"},
        {"400-123-4567", "a hotline"}, {"8001234567", "a hotline"}, {"106912345678", "a text-message gateway"}, {"109000000888", ""},
        {"\"95123\"", "a service line"}, {"客服电话10099", "a service line"}, {"\"price\": 95000", ""}, {"共95123次", ""},
        {"110101190001011009", "an identity card number"}, {"110101190001011000", ""}, {"11010119000101105X", "an identity card number"},
        {"11010119000101104X", ""}, {"1718593380000", ""}, {"2024-05-14", ""}, {"YC140982339802", "numbers: 0"}, {"v1.0123456789", "numbers: 0"}};
    for (const auto& [text, kind] : cases) EXPECT_EQ(kindOf(text), kind) << text;
}

TEST_F(DemoDataGoodsTest, MakerWordsAreMatchedAsWholeWords) {
    EXPECT_TRUE(containsWord("a jbl speaker", "jbl"));
    EXPECT_TRUE(containsWord("森海塞尔耳机", "森海塞尔"));
    EXPECT_FALSE(containsWord("a bearded man", "bear"));
    EXPECT_FALSE(containsWord("{{base}}pic/head/u2.png", "honor"));
}

}  // namespace
