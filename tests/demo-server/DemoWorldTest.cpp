// The demo data reads as one world: a post shown on any page (the seed's records, and the static
// answers that copy a post) has the author, circle, pictures, title and snippet of its one record,
// and a tag's list holds the posts carrying that tag.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    for (const auto& file : staticFiles())
        eachObject(file.body, isPost, [&](const json& post) {
            notePost(post, post["user"]["uid"].get<int64_t>(), file.name);
        });
    const json circles = readJson(kData / "comm/home.json")["attachment"]["comm"];
    for (const auto& circle : circles)
        circleNames[circle["id"].get<int64_t>()][circle["name"].get<std::string>()].insert("comm/home.json");

    ASSERT_GT(posts.size(), seeded.size()) << "the static answers show posts";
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

TEST_F(DemoWorld, ATagsListHoldsThePostsCarryingThatTag) {
    std::map<int64_t, std::set<int64_t>> postsOfTag;
    for (const auto& post : seed("posts.json"))
        for (const auto& tag : post.value("imagetags", json::array()))
            if (tag.contains("id")) postsOfTag[tag["id"].get<int64_t>()].insert(post["id"].get<int64_t>());
    ASSERT_FALSE(postsOfTag.empty());

    std::set<int64_t> listed;
    for (const auto& file : staticFiles()) {
        if (file.name.rfind("topic/listbytagid", 0) != 0) continue;
        const json& topics = file.body["attachment"]["topics"];
        const std::string prefix = "topic/listbytagid/tagid=";
        if (file.name.rfind(prefix, 0) != 0) {
            EXPECT_TRUE(topics.empty()) << file.name << " answers a tag it does not know with posts";
            continue;
        }
        const int64_t tag = std::stoll(file.name.substr(prefix.size()));
        listed.insert(tag);
        std::set<int64_t> ids;
        for (const auto& post : topics) {
            ids.insert(postId(post));
            const auto& tags = post.value("imagetags", json::array());
            EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [&](const json& t) { return t.value("id", int64_t{0}) == tag; }))
                << file.name << " lists post " << postId(post) << " without the tag";
        }
        EXPECT_EQ(ids, postsOfTag[tag]) << file.name << " is not the list of the tag's posts";
        EXPECT_EQ(file.body["attachment"].value("total", int64_t{-1}), static_cast<int64_t>(topics.size())) << file.name;
    }
    for (const auto& [tag, ids] : postsOfTag) EXPECT_TRUE(listed.count(tag)) << "tag " << tag << " has no list";
}

}  // namespace
