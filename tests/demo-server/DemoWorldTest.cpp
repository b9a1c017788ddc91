// The demo data reads as one world: a post shown on any page (the seed's records, and the static
// answers that copy a post) has the author, circle, pictures, title and snippet of its one record,
// a tag's list holds the posts carrying that tag, a reply's words are its one writer's, a store
// shown is a store of the data with its logo, and every count a page shows is the length of the
// list it counts (the message centre's waiting messages too, with or without the chat server).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kData = ZARV_DEMO_DATA_DIR;

json readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

struct DataFile {
    std::string name;  // relative to the data folder
    json body;
};

// Every JSON answer of the folder besides the seed (pictures, pages and videos are no JSON).
const std::vector<DataFile>& staticFiles() {
    static const std::vector<DataFile> files = [] {
        std::vector<DataFile> all;
        for (const auto& entry : fs::recursive_directory_iterator(kData)) {
            if (!entry.is_regular_file()) continue;
            const fs::path relative = fs::relative(entry.path(), kData);
            if (*relative.begin() == "seed") continue;
            const std::string ext = relative.extension().string();
            if (ext != ".json" && !ext.empty()) continue;
            json body = readJson(entry.path());
            if (!body.is_discarded()) all.push_back({relative.generic_string(), std::move(body)});
        }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return all;
    }();
    return files;
}

// A post as a page shows it: a title, its author and its id.
bool isPost(const json& o) {
    return o.is_object() && o.contains("title") && o.contains("user") && o["user"].is_object() &&
           o["user"].contains("uid") && (o.contains("tid") || o.contains("id"));
}

template <typename Match, typename Visit>
void eachObject(const json& node, const Match& match, const Visit& visit) {
    if (node.is_object()) {
        if (match(node)) {
            visit(node);
            if (isPost(node)) return;  // a post's own replies and tags are not posts
        }
        for (const auto& [key, value] : node.items()) eachObject(value, match, visit);
    } else if (node.is_array()) {
        for (const auto& value : node) eachObject(value, match, visit);
    }
}

// A post as a list row shows it, by its title or by its words alone (the video lists).
bool isPostRow(const json& o) {
    return isPost(o) || (o.is_object() && o.contains("des") && o.contains("user") && o["user"].is_object() &&
                         o["user"].contains("uid") && (o.contains("tid") || o.contains("id")));
}

int64_t postId(const json& o) { return o.contains("tid") ? o["tid"].get<int64_t>() : o["id"].get<int64_t>(); }

std::string pictures(const json& pics) {
    std::string all;
    for (const auto& pic : pics) all += (pic.is_object() ? pic.value("img", "") : pic.get<std::string>()) + " ";
    return all;
}

// What each source says of one field of one post: the value, and where it was said.
using Sayings = std::map<std::string, std::set<std::string>>;

std::string describe(const Sayings& sayings) {
    std::string text;
    for (const auto& [value, where] : sayings) {
        text += "\n    \"" + value + "\" in";
        for (const auto& file : where) text += " " + file;
    }
    return text;
}

class DemoWorld : public ::testing::Test {
protected:
    static json seed(const char* table) { return readJson(kData / "seed" / table); }
    // The demo server on the data, for what its answers make of the seed (started once; the
    // tests here only read).
    static demo::DemoServer& server() {
        static demo::DemoServer* running = [] {
            auto* made = new demo::DemoServer(demo::DemoServer::Options{kData});
            made->start();
            return made;
        }();
        return *running;
    }
};

TEST_F(DemoWorld, EveryPostHasOneAuthorCirclePictureSetTitleAndSnippet) {
    std::map<int64_t, std::map<std::string, Sayings>> posts;  // id -> field -> value -> files
    std::map<std::string, std::set<int64_t>> idsOfTitle, idsOfSnippet;
    std::map<int64_t, Sayings> circleNames;
    const auto note = [&](int64_t id, const std::string& field, const std::string& value, const std::string& file) {
        posts[id][field][value].insert(file);
    };
    const auto notePost = [&](const json& post, int64_t author, const std::string& file) {
        const int64_t id = postId(post);
        note(id, "author", std::to_string(author), file);
        note(id, "title", post["title"].get<std::string>(), file);
        idsOfTitle[post["title"].get<std::string>()].insert(id);
        if (post.contains("c") && !post["c"].get<std::string>().empty()) {
            note(id, "snippet", post["c"].get<std::string>(), file);
            idsOfSnippet[post["c"].get<std::string>()].insert(id);
        }
        if (post.contains("community") && post["community"].is_object() && post["community"].contains("id")) {
            const int64_t circle = post["community"]["id"].get<int64_t>();
            note(id, "circle", std::to_string(circle), file);
            for (const char* key : {"name", "nick"})
                if (post["community"].contains(key))
                    circleNames[circle][post["community"][key].get<std::string>()].insert(file);
        }
        if (post.contains("pics") && post["pics"].is_array() && !post["pics"].empty())
            note(id, "pictures", pictures(post["pics"]), file);
    };

    const json seeded = seed("posts.json");
    ASSERT_TRUE(seeded.is_array());
    for (const auto& post : seeded) notePost(post, post["uid"].get<int64_t>(), "seed/posts.json");
    int inFiles = 0;
    for (const auto& file : staticFiles())
        eachObject(file.body, isPostRow, [&](const json& post) {
            ++inFiles;
            const int64_t author = post["user"]["uid"].get<int64_t>();
            if (isPost(post)) notePost(post, author, file.name);
            else note(postId(post), "author", std::to_string(author), file.name);
        });
    const json circles = seed("circles.json");
    for (const auto& circle : circles)
        circleNames[circle["id"].get<int64_t>()][circle["name"].get<std::string>()].insert("seed/circles.json");

    // Posts are the state's: no fixed answer names one.
    EXPECT_EQ(inFiles, 0) << "a fixed file shows posts";
    for (const auto& [id, fields] : posts)
        for (const auto& [field, sayings] : fields)
            EXPECT_EQ(sayings.size(), 1u) << "post " << id << " has more than one " << field << ":" << describe(sayings);
    for (const auto& [title, ids] : idsOfTitle)
        EXPECT_EQ(ids.size(), 1u) << "\"" << title << "\" is the title of " << ids.size() << " posts";
    for (const auto& [snippet, ids] : idsOfSnippet)
        EXPECT_EQ(ids.size(), 1u) << "\"" << snippet << "\" is the snippet of " << ids.size() << " posts";
    for (const auto& [circle, names] : circleNames)
        EXPECT_EQ(names.size(), 1u) << "circle " << circle << " has more than one name:" << describe(names);
}

TEST_F(DemoWorld, EveryPictureTheDataNamesIsAFileOfTheData) {
    // The videos' covers are drawn at build time into the media folder laid under the data.
    const std::regex address(R"(\{\{base\}\}(pic/[^"\\?]+\.png))");
    int named = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), kData);
        const std::string ext = relative.extension().string();
        if (ext != ".json" && ext != ".html" && !ext.empty()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (std::sregex_iterator it(body.begin(), body.end(), address), end; it != end; ++it) {
            const std::string picture = (*it)[1];
            if (picture.rfind("pic/video/", 0) == 0) continue;
            ++named;
            EXPECT_TRUE(fs::is_regular_file(kData / picture)) << relative.generic_string() << " names " << picture;
        }
    }
    EXPECT_GT(named, 0);
}

TEST_F(DemoWorld, ASeededPostShowsItsOneTimeOnEveryPage) {
    std::map<int64_t, int64_t> times;
    for (const auto& post : seed("posts.json")) times[post["id"].get<int64_t>()] = post["time"].get<int64_t>();
    for (const auto& file : staticFiles())
        eachObject(file.body, isPostRow, [&](const json& post) {
            const auto seeded = times.find(postId(post));
            if (seeded == times.end()) return;
            for (const char* key : {"time", "ct"})
                if (post.contains(key) && post[key].is_number_integer()) {
                    EXPECT_EQ(post[key].get<int64_t>(), seeded->second) << file.name << ": post " << seeded->first << "'s " << key;
                }
        });
}

TEST_F(DemoWorld, APostsPictureCountIsThePicturesItsPageShows) {
    std::map<int64_t, int64_t> shown;  // post -> pictures its page shows
    for (const auto& post : seed("posts.json")) {
        if (post["type"].get<int64_t>() == 4) continue;
        const int64_t id = post["id"].get<int64_t>();
        const json page = demo::test::ok(server(), demo::test::get("topic/info.json", {{"tid", std::to_string(id)}}));
        int64_t pictures = 0;
        for (const auto& block : page["topic"].value("imageText", json::array()))
            if (block.contains("t") && block["t"].is_number_integer() && block["t"].get<int64_t>() == 2) ++pictures;
        shown[id] = pictures;
    }
    ASSERT_FALSE(shown.empty());
    const auto check = [&](const json& post, const std::string& where) {
        const auto page = shown.find(postId(post));
        if (!post.contains("picnum") || page == shown.end() || !post.contains("body")) return;
        EXPECT_EQ(post["picnum"].get<int64_t>(), page->second) << where << ": post " << page->first << "'s picture count";
    };
    for (const auto& post : seed("posts.json")) check(post, "seed/posts.json");
}

// What carries a tag is the same on every page that screens by it: the tag's post list, the
// screening results and the goods list hold the posts naming the tag (their own tags and those
// of their photos) and the goods carrying it, and their totals count them.
TEST_F(DemoWorld, ScreeningByATagListsAndCountsThePostsAndGoodsCarryingIt) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, std::set<int64_t>> postsOf, goodsOf;
    for (const auto& post : seed("posts.json")) {
        for (const auto& tag : post.value("tags", json::array())) postsOf[tag.get<int64_t>()].insert(post["id"].get<int64_t>());
        for (const auto& tag : post.value("imagetags", json::array())) postsOf[tag["id"].get<int64_t>()].insert(post["id"].get<int64_t>());
    }
    for (const auto& goods : seed("goods.json"))
        for (const auto& tag : goods.value("tags", json::array())) goodsOf[tag.get<int64_t>()].insert(goods["id"].get<int64_t>());
    const auto idsOf = [](const json& rows) {
        std::set<int64_t> ids;
        for (const auto& row : rows) EXPECT_TRUE(ids.insert(row["id"].get<int64_t>()).second) << "listed twice: " << row["id"];
        return ids;
    };
    int screened = 0;
    for (const auto& tag : seed("tags.json")) {
        const int64_t id = tag["id"].get<int64_t>();
        const std::string tagid = std::to_string(id);
        SCOPED_TRACE(tag["name"].get<std::string>());
        const json posts = ok(server(), get("topic/listbytagid.json", {{"tagid", tagid}, {"start", "0"}, {"size", "100"}}));
        EXPECT_EQ(idsOf(posts["topics"]), postsOf[id]);
        EXPECT_EQ(posts["total"], postsOf[id].size());
        const json found = ok(server(), get("home/seach.json", {{"tagid", tagid}, {"type", "0"}, {"start", "0"}, {"size", "100"}}));
        EXPECT_EQ(idsOf(found["tdatas"]), postsOf[id]);
        EXPECT_EQ(found["ttotal"], postsOf[id].size());
        EXPECT_EQ(idsOf(found["pdatas"]), goodsOf[id]);
        EXPECT_EQ(found["ptotal"], goodsOf[id].size());
        const json goods = ok(server(), get("product/byClassly.json", {{"tagid", tagid}, {"start", "0"}, {"size", "100"}}));
        EXPECT_EQ(idsOf(goods["ps"]), goodsOf[id]);
        EXPECT_EQ(goods["ptotal"], goodsOf[id].size());
        if (!postsOf[id].empty() && !goodsOf[id].empty()) ++screened;
    }
    EXPECT_GT(screened, 3) << "few tags carry both posts and goods";
    // A keyword narrows a tag's results to what holds it too.
    const json narrowed = ok(server(), get("home/seach.json", {{"tagid", "301"}, {"c", "套装"}, {"start", "0"}, {"size", "100"}}));
    EXPECT_GT(narrowed["ptotal"].get<int64_t>(), 0);
    EXPECT_LT(narrowed["ptotal"].get<int64_t>(), static_cast<int64_t>(goodsOf[301].size()));
    for (const auto& goods : narrowed["pdatas"]) EXPECT_NE(goods["title"].get<std::string>().find("套装"), std::string::npos);
}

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

// A campaign a post's body or a feed row links is the campaign its page shows, by id and title.
TEST_F(DemoWorld, EveryLinkedCampaignIsTheCampaignItsPageShows) {
    using demo::test::get;
    using demo::test::ok;
    int linked = 0;
    const auto check = [&](const json& act) {
        ++linked;
        const json page = ok(server(), get("act/home.json", {{"actid", std::to_string(act["id"].get<int64_t>())}}));
        EXPECT_EQ(page["act"]["id"], act["id"]);
        EXPECT_EQ(page["act"]["title"], act["title"]) << "campaign " << act["id"];
    };
    for (const auto& post : seed("posts.json"))
        for (const auto& block : post.value("body", json::array()))
            if (block.contains("act")) check(block["act"]);
    for (const auto& row : seed("feed.json"))
        if (row.contains("row") && row["row"].contains("act")) check(row["row"]["act"]);
    EXPECT_GT(linked, 0);
}

// The list of themes (全部活动) is the seed's photo themes, each once, paged to its end, and each
// of them opens.
TEST_F(DemoWorld, TheThemeListIsTheSeedsPhotoThemesAndEachOpens) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, std::string> photoThemes;
    for (const auto& theme : seed("themes.json"))
        if (!theme.value("video", false)) photoThemes[theme["id"].get<int64_t>()] = theme["title"].get<std::string>();
    std::map<int64_t, std::string> listed;
    for (int start = 0; start < 20; start += 4) {
        const json page = ok(server(), get("topic/themeList.json", {{"start", std::to_string(start)}, {"size", "4"}}));
        EXPECT_EQ(page["total"], photoThemes.size());
        for (const auto& theme : page["ts"]) {
            const int64_t id = theme["id"];
            EXPECT_TRUE(listed.emplace(id, theme["title"].get<std::string>()).second) << "listed twice: " << id;
            EXPECT_EQ(ok(server(), get("topic/theme.json", {{"themeid", std::to_string(id)}}))["theme"]["title"], theme["title"]);
        }
    }
    EXPECT_EQ(listed, photoThemes);
}

TEST_F(DemoWorld, AThemesPostsAreItsOwnAndTheAskersHeadTheFirstPage) {
    using demo::test::get;
    using demo::test::kMe;
    using demo::test::kVisitor;
    using demo::test::ok;
    std::map<int64_t, json> posts;
    for (const auto& post : seed("posts.json")) posts[post["id"].get<int64_t>()] = post;
    const auto newestFirst = [&](std::vector<int64_t> ids) {
        std::sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) {
            return std::pair(posts[a]["time"].get<int64_t>(), a) > std::pair(posts[b]["time"].get<int64_t>(), b);
        });
        return ids;
    };
    std::set<std::vector<int64_t>> lists;
    for (const auto& theme : seed("themes.json")) {
        const std::string id = std::to_string(theme["id"].get<int64_t>());
        SCOPED_TRACE("theme " + id + " " + theme["title"].get<std::string>());
        if (theme.value("video", false)) {
            const json page = ok(server(), get("topic/vtheme.json", {{"themeid", id}, {"start", "0"}, {"size", "20"}}));
            EXPECT_EQ(page["theme"]["title"], theme["title"]);
            ASSERT_EQ(page["ts"].size(), theme["sections"].size());
            EXPECT_EQ(page["total"], theme["sections"].size());
            for (size_t s = 0; s < theme["sections"].size(); ++s) {
                EXPECT_EQ(page["ts"][s]["c"], theme["sections"][s]["c"]);
                std::vector<int64_t> shown;
                for (const auto& post : page["ts"][s]["t"]) {
                    shown.push_back(post["id"].get<int64_t>());
                    EXPECT_EQ(post["des"], posts[post["id"].get<int64_t>()]["c"]);
                }
                EXPECT_EQ(shown, theme["sections"][s]["posts"].get<std::vector<int64_t>>());
            }
            EXPECT_EQ(send(server(), get("topic/theme.json", {{"themeid", id}}))["status"], 404);
            continue;
        }
        for (int64_t asker : {kVisitor, kMe}) {
            std::vector<int64_t> mine, others;
            for (int64_t tid : theme["posts"].get<std::vector<int64_t>>())
                (posts[tid]["uid"] == asker ? mine : others).push_back(tid);
            std::vector<int64_t> listed, ownListed;
            for (int start : {0, 15, 30}) {
                const json page = ok(server(), get("topic/theme.json", {{"themeid", id}, {"start", std::to_string(start)}, {"size", "15"}},
                                                   asker));
                EXPECT_EQ(page["theme"]["title"], theme["title"]);
                EXPECT_EQ(page["theme"]["isadd"], theme["isadd"]);
                EXPECT_EQ(page["total"], others.size());
                for (const auto& post : page["ts"]) listed.push_back(post["id"].get<int64_t>());
                for (const auto& post : page["myLast"]) ownListed.push_back(post["id"].get<int64_t>());
            }
            EXPECT_EQ(listed, newestFirst(others));
            EXPECT_EQ(ownListed, newestFirst(mine));
            lists.insert(listed);
        }
    }
    EXPECT_GT(lists.size(), 5u);
    const json corner = ok(server(), get("topic/theme.json", {{"themeid", "601"}, {"start", "0"}, {"size", "15"}}, kMe));
    EXPECT_FALSE(corner["myLast"].empty()) << "the account has posts in the corner theme";
    EXPECT_EQ(send(server(), get("topic/theme.json", {{"themeid", "999"}}))["status"], 404);
    EXPECT_EQ(send(server(), get("topic/vtheme.json", {{"themeid", "601"}}))["status"], 404);
}

// A category's page on the home tab, and its list on the community tab, are its posts, newest
// first, to the end with none twice; the home page's head is the category's own (grading levels,
// a goods theme).
TEST_F(DemoWorld, ACategorysPagesListItsPostsUnderItsOwnHead) {
    using demo::test::get;
    using demo::test::ok;
    // The answer as the data writes it, its addresses at "{{base}}".
    const std::string base = "http://127.0.0.1:" + std::to_string(server().port()) + "/";
    const auto withBase = [&](const json& answer) {
        std::string text = answer.dump();
        for (size_t at = text.find(base); at != std::string::npos; at = text.find(base, at)) text.replace(at, base.size(), "{{base}}");
        return json::parse(text);
    };
    std::map<int64_t, std::vector<std::pair<int64_t, int64_t>>> postsOf;  // category: (time, id)
    for (const auto& post : seed("posts.json"))
        postsOf[post.value("category", int64_t{0})].emplace_back(post["time"].get<int64_t>(), post["id"].get<int64_t>());
    for (const auto& category : seed("categories.json")) {
        const int64_t id = category["id"].get<int64_t>();
        SCOPED_TRACE("category " + category["name"].get<std::string>());
        auto posts = postsOf[id];
        std::sort(posts.rbegin(), posts.rend());
        std::vector<int64_t> expected;
        for (const auto& [time, tid] : posts) expected.push_back(tid);
        std::vector<int64_t> home, community;
        for (int start = 0; start < 40; start += 10) {
            const json page = ok(server(), get("topic/listbyhcid.json", {{"hcid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "10"}}));
            EXPECT_EQ(page["total"], expected.size());
            json levels = category.value("grading", json::array());  // as the page names them, without their bands
            for (auto& level : levels) level.erase("from"), level.erase("below");
            EXPECT_EQ(withBase(page["grading"]), levels);
            EXPECT_EQ(withBase(page.value("ptheme", json())), category.value("ptheme", json()));
            for (const auto& row : page["datas"]) home.push_back(row["topic"]["id"].get<int64_t>());
            const json tab = ok(server(), get("tab/home.json", {{"tabid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "10"}}));
            EXPECT_EQ(tab["total"], expected.size());
            for (const auto& post : tab["list"]) community.push_back(post["id"].get<int64_t>());
        }
        EXPECT_EQ(home, expected);
        EXPECT_EQ(community, expected);
    }
    for (const char* path : {"topic/listbyhcid.json", "tab/home.json"})
        EXPECT_EQ(demo::test::send(server(), get(path, {{"hcid", "99"}, {"tabid", "99"}}))["status"], 404) << path;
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

// A campaign entry's page is the entry's: its text, picture, writer and like count as the seed
// has them and as the campaign's page lists them, and its replies, oldest first, as many as it
// counts, each once in the pages the app asks for.
TEST_F(DemoWorld, ACampaignEntrysPageShowsItsOwnRepliesAsManyAsItCounts) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, std::vector<json>> repliesOf;
    for (const auto& reply : seed("entryReplies.json")) repliesOf[reply["joinid"].get<int64_t>()].push_back(reply);
    const json home = ok(server(), get("act/home.json", {{"actid", "91"}, {"start", "0"}, {"size", "20"}}));
    std::map<int64_t, json> listed;
    for (const auto& entry : home["datas"]) listed[entry["id"].get<int64_t>()] = entry;
    const std::string base = server().baseUrl();
    size_t onHome = 0;
    for (const auto& entry : seed("entries.json")) {
        const int64_t id = entry["id"].get<int64_t>();
        SCOPED_TRACE("entry " + std::to_string(id));
        auto replies = repliesOf[id];
        std::sort(replies.begin(), replies.end(), [](const json& a, const json& b) { return a["ct"] < b["ct"]; });
        std::vector<json> shown;
        json first;
        for (int start = 0; start < 40; start += 10) {
            const json page = ok(server(), get("act/joininfo.json", {{"joinid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "10"}}));
            if (start == 0) first = page;
            for (const auto& reply : page["reply"]) shown.push_back(reply);
        }
        EXPECT_EQ(first["info"]["c"], entry["c"]);
        EXPECT_EQ(first["info"]["user"]["uid"], entry["uid"]);
        EXPECT_EQ(first["info"]["pic"], base + entry["pic"]["img"].get<std::string>().substr(std::string("{{base}}").size()));
        EXPECT_EQ(first["info"]["praise"], entry["praise"]);
        EXPECT_EQ(first["info"]["reply"], replies.size());
        EXPECT_EQ(first["replytotal"], replies.size());
        ASSERT_EQ(shown.size(), replies.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]["id"], replies[i]["id"]);
            EXPECT_EQ(shown[i]["c"], replies[i]["c"]);
            EXPECT_EQ(shown[i]["user"]["uid"], replies[i]["uid"]);
        }
        if (listed.count(id)) {
            ++onHome;
            EXPECT_EQ(listed[id]["reply"], replies.size()) << "the campaign's page counts other replies";
            EXPECT_EQ(listed[id]["praise"], entry["praise"]);
            EXPECT_EQ(listed[id]["c"], entry["c"]);
        }
    }
    EXPECT_EQ(onHome, listed.size()) << "the campaign's page lists an entry the seed lacks";
    EXPECT_EQ(demo::test::send(server(), get("act/joininfo.json", {{"joinid", "999999"}}))["status"], 404);
}

// A campaign's page lists the campaign's entries, oldest first, each once in the pages the app asks
// for, with the writer, text, picture and the reply and like counts of the state; the asker's own
// entry heads the page as `me`, with its counts, and is left out of the list (a visitor sees it
// listed).
TEST_F(DemoWorld, ACampaignsPageListsItsEntriesEachOnceWithTheirCounts) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, int64_t> repliesOf;
    for (const auto& reply : seed("entryReplies.json")) ++repliesOf[reply["joinid"].get<int64_t>()];
    std::vector<json> entries;
    for (const auto& entry : seed("entries.json"))
        if (entry["actid"] == 91) entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const json& a, const json& b) { return std::pair(a["time"], a["id"]) < std::pair(b["time"], b["id"]); });
    const std::string base = server().baseUrl();
    const auto expectEntry = [&](const json& shown, const json& entry) {
        const int64_t id = entry["id"].get<int64_t>();
        SCOPED_TRACE("entry " + std::to_string(id));
        EXPECT_EQ(shown["id"], id);
        EXPECT_EQ(shown["c"], entry["c"]);
        EXPECT_EQ(shown["user"]["uid"], entry["uid"]);
        EXPECT_EQ(shown["pic"], base + entry["pic"]["img"].get<std::string>().substr(std::string("{{base}}").size()));
        EXPECT_EQ(shown["reply"], repliesOf[id]);
        EXPECT_EQ(shown["praise"], entry["praise"]);
    };
    for (const int64_t asker : {demo::test::kMe, demo::test::kVisitor}) {
        SCOPED_TRACE("asked by " + std::to_string(asker));
        std::vector<json> expected;
        json own;
        for (const auto& entry : entries) {
            if (entry["uid"] == asker)
                own = entry;
            else
                expected.push_back(entry);
        }
        std::vector<json> shown;
        json first;
        for (int start = 0; start < 40; start += 4) {
            const json page = ok(server(), get("act/home.json", {{"actid", "91"}, {"start", std::to_string(start)}, {"size", "4"}}, asker));
            if (start == 0) first = page;
            EXPECT_EQ(page["total"], expected.size());
            for (const auto& entry : page["datas"]) shown.push_back(entry);
        }
        ASSERT_EQ(shown.size(), expected.size()) << "an entry listed twice or left out";
        for (size_t i = 0; i < shown.size(); ++i) expectEntry(shown[i], expected[i]);
        if (own.is_null()) {
            EXPECT_FALSE(first.contains("me"));
        } else {
            ASSERT_TRUE(first.contains("me"));
            expectEntry(first["me"], own);
        }
    }
}

// A goods editorial page's row leading to its item's posts shows the users verified to own the
// item, and counts them; goods whose item nobody is verified to own have no such row.
TEST_F(DemoWorld, AGoodsPagesVerifiedUsersAreTheItemsVerifiedOwners) {
    std::map<int64_t, std::vector<int64_t>> owners;
    for (const auto& user : seed("users.json"))
        for (const auto& owned : user.value("verified", json::array())) owners[owned.get<int64_t>()].push_back(user["uid"].get<int64_t>());
    for (const char* goods : {"5001", "3001", "3202"}) {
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
    EXPECT_EQ(demo::test::ok(server(), demo::test::get("product/info.json", {{"productid", "5001"}}))["pinfo"]["users"].size(), 2u);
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
        EXPECT_EQ(pinfo["pic"]["img"], at(goods["pic"]["img"]));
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
    const json page = demo::test::ok(server(), demo::test::get("product/info.json", {{"productid", "5001"}}));
    ASSERT_FALSE(page["push"].empty());
    for (const auto& tile : page["push"]) EXPECT_NE(tile["title"].get<std::string>().find("耳机"), std::string::npos) << tile.dump();
    EXPECT_EQ(demo::test::send(server(), demo::test::get("product/info.json", {{"productid", "999999"}}))["status"], 404);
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
            }
            if (page["ps"].size() < 4) break;
        }
        EXPECT_EQ(listed, expected);
    }
    EXPECT_EQ(demo::test::send(server(), demo::test::get("product/theme.json", {{"themeid", "999"}}))["status"], 404);
}

// A post's page offers what is its own: the items its tags name and its author linked (then its
// category's), the goods of those items (then its category's), and posts that share its tags or
// its category; each once, never the post itself, and not the same for every post.
TEST_F(DemoWorld, APostsPageOffersItsOwnItemsGoodsAndRelatedPosts) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, json> items, tags, goods;
    for (const auto& item : seed("items.json")) items[item["id"].get<int64_t>()] = item;
    for (const auto& tag : seed("tags.json")) tags[tag["id"].get<int64_t>()] = tag;
    for (const auto& g : seed("goods.json")) goods[g["id"].get<int64_t>()] = g;
    const json hooks = seed("hooks.json");
    std::map<int64_t, json> posts;
    std::map<int64_t, std::set<int64_t>> tagsOf;
    for (const auto& post : seed("posts.json")) {
        const int64_t id = post["id"].get<int64_t>();
        posts[id] = post;
        for (const auto& tag : post.value("tags", json::array())) tagsOf[id].insert(tag.get<int64_t>());
        for (const auto& tag : post.value("imagetags", json::array())) tagsOf[id].insert(tag["id"].get<int64_t>());
    }
    std::set<std::vector<int64_t>> itemLists, goodsLists, postLists;
    for (const auto& [id, post] : posts) {
        SCOPED_TRACE("post " + std::to_string(id) + " " + post["title"].get<std::string>());
        const int64_t category = post["category"].get<int64_t>();
        const bool video = post["type"].get<int64_t>() == 4;
        const json page = ok(server(), get(video ? "topic/vInfo.json" : "topic/info.json", {{"tid", std::to_string(id)}}));

        // Its items: those its tags name, it links and people got hooked on through it, and no other
        // (none of its category's that it does not name).
        std::set<int64_t> named;
        for (const auto& tag : tagsOf[id])
            if (tags[tag].contains("item")) named.insert(tags[tag]["item"].get<int64_t>());
        for (const auto& item : post.value("items", json::array())) named.insert(item.get<int64_t>());
        for (const auto& hook : hooks)
            if (hook["tid"].get<int64_t>() == id) named.insert(hook["itemid"].get<int64_t>());
        std::vector<int64_t> shown;
        for (const auto& entry : page["articleds"]) {
            const int64_t item = entry["a"]["id"].get<int64_t>();
            ASSERT_TRUE(items.count(item)) << "an item the seed does not hold: " << item;
            EXPECT_EQ(std::count(shown.begin(), shown.end(), item), 0) << "item " << item << " twice";
            shown.push_back(item);
            EXPECT_EQ(entry["a"]["name"], items[item]["name"]);
            EXPECT_TRUE(named.count(item)) << "item " << item << " (" << items[item]["name"].get<std::string>()
                                           << ") is not one it names";
            if (items[item].contains("goods")) {
                EXPECT_EQ(entry["p"]["id"], items[item]["goods"]) << "item " << item << "'s goods";
            }
        }
        for (int64_t item : named) EXPECT_EQ(std::count(shown.begin(), shown.end(), item), 1) << "item " << item << " it names is left out";
        itemLists.insert(shown);

        // Its goods: those of its items, then its category's, at the seed's price.
        std::set<int64_t> ofItems;
        for (int64_t item : shown)
            if (items[item].contains("goods")) ofItems.insert(items[item]["goods"].get<int64_t>());
        std::vector<int64_t> offered;
        for (const auto& link : page["product"]) {
            const int64_t g = link["id"].get<int64_t>();
            ASSERT_TRUE(goods.count(g)) << "goods the seed does not hold: " << g;
            EXPECT_EQ(std::count(offered.begin(), offered.end(), g), 0) << "goods " << g << " twice";
            offered.push_back(g);
            EXPECT_TRUE(ofItems.count(g) || goods[g]["category"].get<int64_t>() == category) << "goods " << g << " is not its own";
            EXPECT_EQ(link["title"], goods[g]["title"]);
            const int64_t fen = goods[g]["price"].get<int64_t>();
            EXPECT_EQ(link["price"], std::to_string(fen / 100) + (fen % 100 ? "." + std::to_string(fen % 100 / 10) + std::to_string(fen % 10) : "") + "元");
        }
        goodsLists.insert(offered);

        // Its related posts: distinct, never itself, sharing a tag or its category.
        std::vector<int64_t> related;
        for (const auto& row : page["ptopic"]) {
            const int64_t other = row["id"].get<int64_t>();
            EXPECT_NE(other, id) << "it recommends itself";
            EXPECT_EQ(std::count(related.begin(), related.end(), other), 0) << "post " << other << " twice";
            related.push_back(other);
            ASSERT_TRUE(posts.count(other));
            EXPECT_EQ(row["title"], posts[other]["title"]);
            bool shares = posts[other]["category"] == post["category"];
            for (int64_t tag : tagsOf[other]) shares = shares || tagsOf[id].count(tag);
            EXPECT_TRUE(shares) << "post " << other << " shares neither a tag nor the category";
        }
        EXPECT_FALSE(related.empty());
        postLists.insert(related);
    }
    // Posts about different things offer different things.
    EXPECT_GT(itemLists.size(), posts.size() / 2);
    EXPECT_GT(goodsLists.size(), 7u);
    EXPECT_GT(postLists.size(), posts.size() / 2);
}

// The seed's lists, counted as the server counts them.
struct SeedCounts {
    std::map<int64_t, int64_t> likes, replies, favourites;  // per post
    std::map<int64_t, int64_t> fans, follows, posts, praised;  // per user
    std::map<int64_t, json> users;
    std::set<int64_t> postIds;
    std::map<int64_t, int64_t> authorOf;
};

SeedCounts countSeed() {
    const auto read = [](const char* table) { return readJson(kData / "seed" / table); };
    SeedCounts counts;
    std::map<int64_t, int64_t>& authorOf = counts.authorOf;
    for (const auto& user : read("users.json")) counts.users[user["uid"].get<int64_t>()] = user;
    for (const auto& post : read("posts.json")) {
        authorOf[post["id"].get<int64_t>()] = post["uid"].get<int64_t>();
        counts.postIds.insert(post["id"].get<int64_t>());
        ++counts.posts[post["uid"].get<int64_t>()];
    }
    for (const auto& like : read("likes.json")) {
        ++counts.likes[like["tid"].get<int64_t>()];
        ++counts.praised[authorOf[like["tid"].get<int64_t>()]];
    }
    for (const auto& reply : read("replies.json")) ++counts.replies[reply["tid"].get<int64_t>()];
    for (const auto& favourite : read("favourites.json")) ++counts.favourites[favourite["tid"].get<int64_t>()];
    for (const auto& follow : read("follows.json")) {
        ++counts.follows[follow["uid"].get<int64_t>()];
        ++counts.fans[follow["touid"].get<int64_t>()];
    }
    return counts;
}

// The rows of a static answer's reply lists: an object with words and a writer, in a list of replies.
template <typename Visit>
void eachReplyRow(const json& node, const Visit& visit) {
    static const std::set<std::string> kLists = {"reply", "replys", "list", "hisReply", "myReply"};
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (kLists.count(key) && value.is_array())
                for (const auto& row : value)
                    if (row.is_object() && row.contains("c") && row["c"].is_string() && row.contains("user") &&
                        row["user"].is_object() && row["user"].contains("uid"))
                        visit(row);
            eachReplyRow(value, visit);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) eachReplyRow(value, visit);
    }
}

TEST_F(DemoWorld, EveryReplysWordsHaveOneWriterAndAnswerAnEarlierReplyOfTheirPost) {
    std::map<int64_t, json> replies;
    for (const auto& reply : seed("replies.json")) replies[reply["id"].get<int64_t>()] = reply;
    std::map<int64_t, int64_t> authorOf;
    for (const auto& post : seed("posts.json")) authorOf[post["id"].get<int64_t>()] = post["uid"].get<int64_t>();

    std::map<std::string, Sayings> writers;  // words -> writer -> files
    for (const auto& [id, reply] : replies) {
        SCOPED_TRACE("reply " + std::to_string(id));
        const int64_t tid = reply["tid"].get<int64_t>(), uid = reply["uid"].get<int64_t>();
        ASSERT_TRUE(authorOf.count(tid)) << "a reply to a post the seed does not hold";
        writers[reply["c"].get<std::string>()][std::to_string(uid)].insert("seed/replies.json");
        const int64_t pid = reply["pid"].get<int64_t>();
        if (pid == 0) {  // an author answers replies to their post, and comments on no post of their own
            EXPECT_NE(uid, authorOf[tid]) << "an author comments on their own post";
            continue;
        }
        ASSERT_TRUE(replies.count(pid)) << "it answers a reply that is not there";
        const json& parent = replies[pid];
        EXPECT_EQ(parent["tid"], reply["tid"]) << "it answers a reply of another post";
        EXPECT_NE(parent["uid"], reply["uid"]) << "its writer answers themself";
        EXPECT_LE(parent["ct"].get<int64_t>(), reply["ct"].get<int64_t>()) << "it answers a later reply";
    }
    for (const auto& file : staticFiles())
        eachReplyRow(file.body, [&](const json& row) {
            const int64_t uid = row["user"]["uid"].get<int64_t>();
            writers[row["c"].get<std::string>()][std::to_string(uid)].insert(file.name);
            const int64_t id = row.value("id", row.value("replyid", int64_t{0}));
            if (!replies.count(id)) return;
            SCOPED_TRACE(file.name + ": reply " + std::to_string(id));
            EXPECT_EQ(row["c"], replies[id]["c"]);
            EXPECT_EQ(uid, replies[id]["uid"].get<int64_t>());
            if (row.contains("tc") && replies.count(replies[id]["pid"].get<int64_t>())) {
                EXPECT_EQ(row["tc"], replies[replies[id]["pid"].get<int64_t>()]["c"]);
            }
        });
    for (const auto& [words, who] : writers) {
        EXPECT_EQ(who.size(), 1u) << "\"" << words << "\" is written by more than one user:" << describe(who);
    }
}

// A reply speaks of its post's subject: what a reply to a post says of it first (its words up to
// the first "，") is said under the posts of one category only, so that no line of a camping post
// turns up under a desk lamp. The rest of a reply (asking for a link, agreeing) may be said anywhere.
TEST_F(DemoWorld, ARepliesFirstWordsAreSaidUnderPostsOfOneCategory) {
    std::map<int64_t, int64_t> categoryOf;
    for (const auto& post : seed("posts.json")) {
        ASSERT_TRUE(post.contains("category")) << "post " << post["id"] << " has no category";
        categoryOf[post["id"].get<int64_t>()] = post["category"].get<int64_t>();
    }
    std::map<std::string, std::map<int64_t, std::set<int64_t>>> postsOfOpening;  // opening -> category -> posts
    for (const auto& reply : seed("replies.json")) {
        if (reply["pid"].get<int64_t>() != 0) continue;  // an answer to a reply speaks of that reply
        const std::string words = reply["c"].get<std::string>();
        const int64_t tid = reply["tid"].get<int64_t>();
        postsOfOpening[words.substr(0, words.find("，"))][categoryOf.at(tid)].insert(tid);
    }
    int shared = 0;
    for (const auto& [opening, categories] : postsOfOpening) {
        size_t posts = 0;
        for (const auto& [category, tids] : categories) posts += tids.size();
        if (posts < 2) continue;
        ++shared;
        std::string where;
        for (const auto& [category, tids] : categories) {
            where += "\n    category " + std::to_string(category) + ":";
            for (int64_t tid : tids) where += " " + std::to_string(tid);
        }
        EXPECT_EQ(categories.size(), 1u) << "\"" << opening << "\" is said under posts of several categories:" << where;
    }
    EXPECT_GT(shared, 0) << "no two posts' replies open alike: the check holds nothing";
}

TEST_F(DemoWorld, APostIsCalledByItsTitleEverywhereAndItsPageIsItsOwn) {
    std::map<int64_t, std::string> titles;
    for (const auto& post : seed("posts.json")) titles[post["id"].get<int64_t>()] = post["title"].get<std::string>();
    const auto namesPost = [&](const json& o) {
        return o.is_object() && o.contains("tid") && o["tid"].is_number_integer() && titles.count(o["tid"].get<int64_t>()) &&
               o.contains("title") && o["title"].is_string();
    };
    // The rows of a related-posts list and a post body's post block name their post by its id.
    const std::function<void(const json&, const std::string&)> eachLinkedPost = [&](const json& node, const std::string& file) {
        if (node.is_array()) {
            for (const auto& value : node) eachLinkedPost(value, file);
            return;
        }
        if (!node.is_object()) return;
        std::vector<json> linked;
        if (node.contains("ptopic") && node["ptopic"].is_array()) linked.insert(linked.end(), node["ptopic"].begin(), node["ptopic"].end());
        if (node.contains("t") && node["t"].is_number_integer() && node["t"].get<int64_t>() == 5 && node.contains("topic"))
            linked.push_back(node["topic"]);
        for (const auto& row : linked)
            if (row.is_object() && row.contains("id") && row["id"].is_number_integer() && titles.count(row["id"].get<int64_t>()) &&
                row.contains("title")) {
                EXPECT_EQ(row["title"], titles[row["id"].get<int64_t>()]) << file << " links post " << row["id"];
            }
        for (const auto& [key, value] : node.items()) eachLinkedPost(value, file);
    };
    for (const auto& file : staticFiles()) {
        eachObject(file.body, namesPost, [&](const json& o) {
            EXPECT_EQ(o["title"], titles[o["tid"].get<int64_t>()]) << file.name << " names post " << o["tid"];
        });
        eachLinkedPost(file.body, file.name);
        for (const std::string prefix : {"topic/info/tid=", "topic/vInfo/tid="}) {
            if (file.name.rfind(prefix, 0) != 0) continue;
            const int64_t tid = std::stoll(file.name.substr(prefix.size()));
            const json& topic = file.body["attachment"]["topic"];
            EXPECT_EQ(topic.value("id", tid), tid) << file.name;
            EXPECT_EQ(topic.value("tid", tid), tid) << file.name;
            if (titles.count(tid) && topic.contains("title")) {
                EXPECT_EQ(topic["title"], titles[tid]) << file.name;
            }
        }
    }
}

TEST_F(DemoWorld, APostsBodyLinksPostsOfItsOwnCircleAndPlaysTheirOwnVideos) {
    std::map<int64_t, json> posts;
    for (const auto& post : seed("posts.json")) posts[post["id"].get<int64_t>()] = post;
    const auto withoutQuery = [](const json& url) {
        const std::string text = url.get<std::string>();
        return text.substr(0, text.find('?'));
    };
    const std::string base = server().baseUrl();
    const auto fromSeed = [&](const json& address) {
        std::string text = address.get<std::string>();
        const std::string token = "{{base}}";
        if (text.rfind(token, 0) == 0) text = base + text.substr(token.size());
        return text;
    };
    int linked = 0;
    for (const auto& [tid, post] : posts) {
        if (!post.contains("body")) continue;
        const int64_t circle = post["community"]["id"].get<int64_t>();
        const bool video = post["type"].get<int64_t>() == 4;
        const json page = demo::test::ok(server(), demo::test::get(video ? "topic/vInfo.json" : "topic/info.json", {{"tid", std::to_string(tid)}}));
        for (const auto& block : page["topic"].value("imageText", json::array())) {
            const int64_t kind = block.value("t", int64_t{0});
            const char* key = kind == 5 ? "topic" : kind == 8 ? "vtopic" : nullptr;
            if (!key || !block.contains(key)) continue;
            const int64_t id = block[key]["id"].get<int64_t>();
            SCOPED_TRACE("post " + std::to_string(tid) + " links post " + std::to_string(id));
            ASSERT_TRUE(posts.count(id)) << "a post the seed does not hold";
            ++linked;
            EXPECT_EQ(posts[id]["community"]["id"].get<int64_t>(), circle) << "a post of another circle";
            if (kind == 5) {
                EXPECT_EQ(block[key]["title"], posts[id]["title"]);
            } else {
                const json& seeded = posts[id]["video"];
                ASSERT_TRUE(seeded.is_object()) << "a video block of a post without a video";
                EXPECT_EQ(withoutQuery(block[key]["video"]["url"]), fromSeed(withoutQuery(seeded["url"])));
                EXPECT_EQ(block[key]["video"]["pic"]["img"], fromSeed(seeded["pic"]["img"]));
            }
        }
    }
    EXPECT_GT(linked, 0) << "the post pages link posts";
}

// A circle shown with its members (a tag's circle, an item's circle) is a circle of the directory,
// with its name, icon and member count; the fixed answers show none, the state makes them.
TEST_F(DemoWorld, EveryCircleShownWithItsMembersIsACircleOfTheDirectory) {
    std::map<int64_t, json> circles;
    for (const auto& circle : seed("circles.json")) circles[circle["id"].get<int64_t>()] = circle;
    const auto isCircle = [](const json& o) {
        return o.is_object() && o.contains("member") && o.contains("id") && o["id"].is_number_integer() &&
               (o.contains("name") || o.contains("nick"));
    };
    int shown = 0;
    for (const auto& file : staticFiles())
        eachObject(file.body, isCircle, [&](const json& circle) {
            ++shown;
            const int64_t id = circle["id"].get<int64_t>();
            ASSERT_TRUE(circles.count(id)) << file.name << " shows circle " << id << ", which the directory does not hold";
            const json& listed = circles[id];
            EXPECT_EQ(circle.contains("name") ? circle["name"] : circle["nick"], listed["name"]) << file.name << ": circle " << id;
            EXPECT_EQ(circle["member"], listed["member"]) << file.name << ": circle " << id << "'s members";
            if (circle.contains("head") && listed.contains("head")) {
                EXPECT_EQ(circle["head"], listed["head"]) << file.name << ": circle " << id << "'s icon";
            }
        });
    // Circles are the state's: no fixed answer names one.
    EXPECT_EQ(shown, 0) << "a fixed file shows circles";
}

// A face shown by a person's id alone (a circle's owners, a goods page's users) is theirs, and a row of
// faces shows each person once.
TEST_F(DemoWorld, EveryFaceShownIsItsPersonsOwnAndARowOfFacesShowsEachPersonOnce) {
    std::map<int64_t, std::string> faces;
    for (const auto& user : seed("users.json")) faces[user["uid"].get<int64_t>()] = user["head"].get<std::string>();
    const auto isFace = [](const json& o) {
        return o.is_object() && o.contains("uid") && o["uid"].is_number_integer() && o.contains("head") && o["head"].is_string() &&
               o["head"].get<std::string>().find("pic/head/") != std::string::npos;
    };
    int shown = 0;
    for (const auto& file : staticFiles()) {
        eachObject(file.body, isFace, [&](const json& person) {
            ++shown;
            const int64_t uid = person["uid"].get<int64_t>();
            ASSERT_TRUE(faces.count(uid)) << file.name << " shows the face of user " << uid << ", whom the data does not hold";
            EXPECT_EQ(person["head"].get<std::string>(), faces[uid]) << file.name << ": user " << uid << "'s face";
        });
        const std::function<void(const json&)> eachRow = [&](const json& node) {
            if (node.is_array()) {
                for (const auto& value : node) eachRow(value);
                return;
            }
            if (!node.is_object()) return;
            if (node.contains("users") && node["users"].is_array()) {
                std::set<int64_t> once;
                for (const auto& person : node["users"])
                    if (isFace(person)) {
                        EXPECT_TRUE(once.insert(person["uid"].get<int64_t>()).second)
                            << file.name << " shows user " << person["uid"] << " twice in one row";
                    }
                if (node.contains("rztotal")) {
                    EXPECT_EQ(node["rztotal"].get<int64_t>(), static_cast<int64_t>(node["users"].size()))
                        << file.name << ": the owners' count";
                }
            }
            for (const auto& [key, value] : node.items()) eachRow(value);
        };
        eachRow(file.body);
    }
    EXPECT_GT(shown, 0) << "the static answers show faces";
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

// A consignee's number is the consignee's: an address carries its owner's own number or one no
// user of the data signs in with, never another person's.
TEST_F(DemoWorld, AnAddressesNumberIsNoOtherPersonsSignIn) {
    std::map<std::string, int64_t> signIns;  // mobile -> uid
    for (const auto& user : seed("users.json"))
        if (user.contains("mobile") && user["mobile"].is_string()) signIns[user["mobile"].get<std::string>()] = user["uid"].get<int64_t>();
    int addresses = 0;
    for (const auto& address : seed("addresses.json")) {
        ++addresses;
        const auto owner = signIns.find(address["mobile"].get<std::string>());
        if (owner == signIns.end()) continue;
        EXPECT_EQ(owner->second, address["uid"].get<int64_t>())
            << address["name"].get<std::string>() << "'s number " << owner->first << " is user " << owner->second << "'s sign-in";
    }
    EXPECT_GT(addresses, 0);
}

TEST_F(DemoWorld, EveryCountIsTheLengthOfTheListItCounts) {
    const SeedCounts counts = countSeed();
    for (const auto& post : seed("posts.json")) {
        for (const char* figure : {"praise", "reply", "collect"}) {
            EXPECT_EQ(post.value(figure, int64_t{0}), 0) << "post " << post["id"] << " carries a " << figure
                                                        << " figure besides its list";
        }
    }
    for (const auto& [uid, user] : counts.users) {
        EXPECT_EQ(user.value("praised", int64_t{0}), 0) << "user " << uid << " carries a likes figure besides its list";
    }

    const auto of = [](const std::map<int64_t, int64_t>& list, int64_t key) { return list.count(key) ? list.at(key) : 0; };
    const int64_t account = seed("meta.json")["account"].get<int64_t>();
    // The account's likes received are every like of its posts, once each, and counted as many.
    std::set<std::pair<int64_t, int64_t>> likesListed;  // post, liker
    int64_t likesTotal = -1;
    for (int64_t start = 0; start == 0 || start < likesTotal; start += 100) {
        const json page = demo::test::ok(server(), demo::test::get("topic/bePraise.json", {{"start", std::to_string(start)}, {"size", "100"}}));
        likesTotal = page["total"].get<int64_t>();
        if (page["bePra"].empty()) break;
        for (const auto& row : page["bePra"]) {
            const int64_t tid = row["beReplyModel"]["tid"].get<int64_t>();
            EXPECT_EQ(counts.authorOf.at(tid), account) << "the likes received list a like of someone else's post " << tid;
            for (const auto& liker : row["users"]) EXPECT_TRUE(likesListed.insert({tid, liker["uid"].get<int64_t>()}).second);
        }
    }
    EXPECT_EQ(likesTotal, of(counts.praised, account));
    EXPECT_EQ(static_cast<int64_t>(likesListed.size()), of(counts.praised, account))
        << "the likes received are not the likes of the account's posts";
    struct Figure {
        const char* key;
        const std::map<int64_t, int64_t>& list;
    };
    const std::vector<Figure> postFigures = {{"praise", counts.likes}, {"reply", counts.replies}, {"collect", counts.favourites}};
    const std::vector<Figure> userFigures = {{"fans", counts.fans},       {"fansCount", counts.fans},
                                             {"care", counts.follows},    {"careCount", counts.follows},
                                             {"topic", counts.posts},     {"topicCount", counts.posts},
                                             {"praiseCount", counts.praised}};
    const auto isSeedPost = [&](const json& o) { return isPostRow(o) && counts.postIds.count(postId(o)) > 0; };
    const auto isSeedUser = [&](const json& o) {
        return o.is_object() && o.contains("uid") && o["uid"].is_number_integer() && o.contains("nick") &&
               counts.users.count(o["uid"].get<int64_t>());
    };
    for (const auto& file : staticFiles()) {
        eachObject(file.body, isSeedPost, [&](const json& post) {
            for (const auto& figure : postFigures)
                if (post.contains(figure.key) && post[figure.key].is_number_integer()) {
                    EXPECT_EQ(post[figure.key].get<int64_t>(), of(figure.list, postId(post)))
                        << file.name << ": post " << postId(post) << "'s " << figure.key;
                }
        });
        eachObject(file.body, isSeedUser, [&](const json& user) {
            const int64_t uid = user["uid"].get<int64_t>();
            for (const auto& figure : userFigures)
                if (user.contains(figure.key) && user[figure.key].is_number_integer()) {
                    EXPECT_EQ(user[figure.key].get<int64_t>(), of(figure.list, uid))
                        << file.name << ": user " << uid << "'s " << figure.key;
                }
            for (const char* field : {"nick", "head", "gender", "city"})
                if (user.contains(field) && counts.users.at(uid).contains(field)) {
                    EXPECT_EQ(user[field], counts.users.at(uid)[field]) << file.name << ": user " << uid << "'s " << field;
                }
        });
        const json& page = file.body["attachment"];
        if (file.name.rfind("topic/info/tid=", 0) == 0 || file.name.rfind("topic/vInfo/tid=", 0) == 0) {
            const int64_t tid = std::stoll(file.name.substr(file.name.find('=') + 1));
            if (!counts.postIds.count(tid)) continue;
            if (page.contains("replytotal")) {
                EXPECT_EQ(page["replytotal"].get<int64_t>(), of(counts.replies, tid)) << file.name;
            }
            if (page["topic"].contains("praise")) {
                EXPECT_EQ(page["topic"]["praise"].get<int64_t>(), of(counts.likes, tid)) << file.name;
            }
        }
    }
}

// A circle's page is made of the seed: its pinned posts as notices, then its other posts, newest
// first, page by page to the end with none twice; at its head the items talked about in it (its
// categories' and those its posts are about), the three most hooked with their share of the people
// hooked on any of them, and the users verified to own one. An unknown circle is refused.
TEST_F(DemoWorld, ACirclesPageIsItsPinnedThenItsOtherPostsUnderItsItemsAndTheirOwners) {
    using demo::test::get;
    using demo::test::ok;
    std::map<int64_t, int64_t> circleOfCategory, itemOfTag, hooked;
    std::map<int64_t, std::set<int64_t>> itemsOf;  // circle -> items
    std::map<int64_t, std::vector<std::pair<int64_t, int64_t>>> postsOf;  // circle -> (time, id)
    std::map<int64_t, std::string> titles;
    std::map<int64_t, int64_t> circleOfPost;
    for (const auto& category : seed("categories.json"))
        if (category.contains("circle")) circleOfCategory[category["id"].get<int64_t>()] = category["circle"].get<int64_t>();
    for (const auto& tag : seed("tags.json"))
        if (tag.value("item", int64_t{0}) > 0) itemOfTag[tag["id"].get<int64_t>()] = tag["item"].get<int64_t>();
    for (const auto& item : seed("items.json")) {
        const int64_t id = item["id"].get<int64_t>();
        hooked[id] = item.value("hooked", int64_t{0});
        if (circleOfCategory.count(item["category"].get<int64_t>())) itemsOf[circleOfCategory[item["category"].get<int64_t>()]].insert(id);
    }
    for (const auto& post : seed("posts.json")) {
        const int64_t id = post["id"].get<int64_t>();
        const int64_t circle = post.value("community", json::object()).value("id", int64_t{0});
        if (circle == 0) continue;
        circleOfPost[id] = circle;
        titles[id] = post["title"].get<std::string>();
        postsOf[circle].push_back({post["time"].get<int64_t>(), id});
        for (const auto& tag : post.value("tags", json::array()))
            if (itemOfTag.count(tag.get<int64_t>())) itemsOf[circle].insert(itemOfTag[tag.get<int64_t>()]);
        for (const auto& item : post.value("items", json::array())) itemsOf[circle].insert(item.get<int64_t>());
    }
    for (const auto& hook : seed("hooks.json")) {
        ++hooked[hook["itemid"].get<int64_t>()];
        if (circleOfPost.count(hook["tid"].get<int64_t>())) itemsOf[circleOfPost[hook["tid"].get<int64_t>()]].insert(hook["itemid"].get<int64_t>());
    }
    std::map<int64_t, std::set<int64_t>> ownersOf;  // item -> users
    for (const auto& user : seed("users.json"))
        for (const auto& item : user.value("verified", json::array())) ownersOf[item.get<int64_t>()].insert(user["uid"].get<int64_t>());

    std::set<json> heads;
    for (const auto& circle : seed("circles.json")) {
        const int64_t id = circle["id"].get<int64_t>();
        SCOPED_TRACE("circle " + std::to_string(id) + " " + circle["name"].get<std::string>());
        std::set<int64_t> pinned;
        std::vector<int64_t> expected;
        for (const auto& pin : circle.value("pinned", json::array())) pinned.insert(pin.get<int64_t>());
        auto posts = postsOf[id];
        std::sort(posts.rbegin(), posts.rend());
        for (const auto& [time, post] : posts)
            if (!pinned.count(post)) expected.push_back(post);
        std::vector<int64_t> listed;
        json head;
        for (int64_t start = 0; start == 0 || start < static_cast<int64_t>(expected.size()); start += 4) {
            const json page = ok(server(), get("comm/info.json", {{"commid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "4"}}));
            EXPECT_EQ(page["total"], expected.size());
            for (const auto& post : page["topics"]) {
                listed.push_back(post["id"].get<int64_t>());
                EXPECT_EQ(post["community"]["id"], id);
            }
            if (start == 0) head = page;
        }
        EXPECT_EQ(listed, expected);
        ASSERT_EQ(head["top"].size(), pinned.size());
        for (const auto& notice : head["top"]) {
            EXPECT_TRUE(pinned.count(notice["id"].get<int64_t>()));
            EXPECT_EQ(notice["title"], titles[notice["id"].get<int64_t>()]);
        }

        const std::set<int64_t>& items = itemsOf[id];
        EXPECT_EQ(head["dwtotal"], items.size()) << "本版共N个Zarv";
        std::vector<std::pair<int64_t, int64_t>> byHooked;  // (-hooked, id)
        int64_t hookedOnAny = 0;
        std::set<int64_t> owners;
        for (int64_t item : items) {
            byHooked.push_back({-hooked[item], item});
            hookedOnAny += hooked[item];
            owners.insert(ownersOf[item].begin(), ownersOf[item].end());
        }
        std::sort(byHooked.begin(), byHooked.end());
        ASSERT_EQ(head["toxic"].size(), std::min<size_t>(3, items.size()));
        for (size_t i = 0; i < head["toxic"].size(); ++i) {
            EXPECT_EQ(head["toxic"][i]["id"], byHooked[i].second) << "rank " << i;
            EXPECT_EQ(head["toxic"][i]["ratio"], std::to_string((-byHooked[i].first * 100 + hookedOnAny / 2) / hookedOnAny) + "%");
        }
        std::vector<int64_t> faces;
        for (const auto& user : head["users"]) faces.push_back(user["uid"].get<int64_t>());
        EXPECT_EQ(faces, std::vector<int64_t>(owners.begin(), owners.end()));
        EXPECT_EQ(head["rztotal"], owners.size());
        heads.insert(json::array({head["toxic"], head["users"], head["dwtotal"]}));
    }
    EXPECT_EQ(heads.size(), seed("circles.json").size()) << "two circles show the same items and owners";
    const json unknown = demo::test::send(server(), get("comm/info.json", {{"commid", "99"}, {"start", "0"}, {"size", "10"}}));
    EXPECT_EQ(unknown["status"], 404);
}

// The signed-in user's coin history is the seed's, newest first, page by page to its end, and its
// balance is what the history adds up to: 王小曼's 120 is what the coin page opens with in the tour.
TEST_F(DemoWorld, AUsersCoinHistoryIsTheirOwnAndAddsUpToTheirBalance) {
    using demo::test::get;
    using demo::test::ok;
    struct Reader {
        int64_t uid;
        int64_t balance;
    };
    for (const Reader reader : {Reader{demo::test::kMe, 120}, Reader{demo::test::kXiaolin, 34}}) {
        SCOPED_TRACE(reader.uid);
        std::vector<std::pair<int64_t, int64_t>> expected;  // (time, id)
        int64_t sum = 0;
        std::map<int64_t, json> records;
        for (const auto& coin : seed("coins.json"))
            if (coin["uid"] == reader.uid) {
                expected.push_back({coin["time"].get<int64_t>(), coin["id"].get<int64_t>()});
                records[coin["id"].get<int64_t>()] = coin;
                sum += coin["flag"] == 1 ? coin["amount"].get<int64_t>() : -coin["amount"].get<int64_t>();
            }
        std::sort(expected.rbegin(), expected.rend());
        EXPECT_EQ(sum, reader.balance);
        // The first twenty, then ten at a time, as the coin page asks.
        std::vector<std::string> shown, wanted;
        for (const auto& [time, id] : expected) wanted.push_back(records[id]["type"].get<std::string>() + records[id]["amount"].dump());
        int64_t previous = INT64_MAX;
        for (auto [start, size] : {std::pair{0, 20}, {20, 10}, {30, 10}}) {
            const json page = ok(server(), get("user/coinDetail.json", {{"start", std::to_string(start)}, {"size", std::to_string(size)}}, reader.uid));
            EXPECT_EQ(page["total"], expected.size());
            EXPECT_EQ(page["coin"], reader.balance);
            for (const auto& row : page["datas"]) {
                shown.push_back(row["type"].get<std::string>() + row["amount"].dump());
                EXPECT_LE(row["ct"].get<int64_t>(), previous);
                previous = row["ct"].get<int64_t>();
            }
        }
        EXPECT_EQ(shown, wanted);
    }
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

// A user's level page shows the points and level picture of the user asked about, under the
// ladder and rules everyone's page shares; an unknown user is refused. Every level badge is drawn
// at one height (the app reads it off the picture's name), so that the ladder and a list's badges
// side by side are alike.
TEST_F(DemoWorld, ALevelPageShowsTheAskedUsersOwnPointsAndLevel) {
    using demo::test::get;
    using demo::test::ok;
    std::set<int64_t> scores;
    std::set<std::string> badgeHeights;
    const auto badgeHeight = [](const json& url) {
        const std::string name = url.get<std::string>();
        return name.size() > 6 ? name.substr(name.size() - 6, 2) : name;
    };
    for (const auto& user : seed("users.json")) {
        SCOPED_TRACE(user["nick"].get<std::string>());
        const json page = ok(server(), get("user/levelRule.json", {{"touid", user["uid"].dump()}}, demo::test::kVisitor));
        EXPECT_EQ(page["score"], user["score"]);
        EXPECT_EQ(page["levelpic"], user["levelpic"].get<std::string>().replace(0, 8, server().baseUrl()));
        EXPECT_EQ(page["level"].size(), 6u);
        scores.insert(page["score"].get<int64_t>());
        badgeHeights.insert(badgeHeight(page["levelpic"]));
        for (const auto& level : page["level"]) badgeHeights.insert(badgeHeight(level["levelpic"]));
    }
    EXPECT_GT(scores.size(), 10u);
    EXPECT_EQ(badgeHeights.size(), 1u) << *badgeHeights.begin() << " … " << *badgeHeights.rbegin();
    const json unknown = demo::test::send(server(), get("user/levelRule.json", {{"touid", "99"}}));
    EXPECT_EQ(unknown["status"], 404);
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

TEST_F(DemoWorld, TheMessageCentresWaitingCountIsTheMessagesWaitingForWhoeverOpensIt) {
    // Signed out the app is the visitor of the launch's answer; signed in, the data's account.
    const json visitor = demo::test::ok(server(), demo::test::post("login/visitorLogin.json", {{"device", "D"}}, 0));
    ASSERT_EQ(visitor["user"]["uid"], demo::test::kVisitor);
    ASSERT_EQ(seed("meta.json")["account"].get<int64_t>(), demo::test::kMe);
    // The pushes `make run` queues on the chat server reach only the tour, never the first run
    // before it, which has no chat server: a message among them would count in one and not the other.
    const json pushes = readJson(kData / ".." / ".." / "prosody" / "demo-pushes.json");
    ASSERT_TRUE(pushes.is_array());
    struct Reader {
        const char* who;
        int64_t uid;
    };
    for (const Reader reader : {Reader{"the visitor", demo::test::kVisitor}, Reader{"the account", demo::test::kMe}}) {
        int64_t waiting = 0;
        for (const auto& message : seed("messages.json")) waiting += message["touid"].get<int64_t>() == reader.uid;
        EXPECT_GT(waiting, 0) << reader.who;
        const json centre = demo::test::ok(server(), demo::test::get("msg/home.json", {{"start", "0"}, {"size", "20"}}, reader.uid));
        EXPECT_EQ(centre["ptpmsg"], waiting) << reader.who << " (" << reader.uid << ") finds messages the centre does not count";
        for (const auto& push : pushes)
            EXPECT_FALSE(push.value("f", 0) == 1 && push.value("touid", int64_t{0}) == reader.uid)
                << reader.who << " is pushed a message the first run never counts: " << push.dump();
    }
}

}  // namespace
