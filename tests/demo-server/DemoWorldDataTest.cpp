// The demo data as a whole: every picture it names is a file of it, and every count a page
// shows is the length of the list it counts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <utility>

#include "DemoWorld.h"

namespace demo::world {
namespace {

// Scans the data folder as text instead of parsing it, so a picture address is found wherever it
// stands, in JSON, HTML or an extensionless file, and whatever key holds it.
TEST_F(DemoWorld, EveryPictureTheDataNamesIsAFileOfTheData) {
    // The videos' covers are drawn at build time into the media folder laid under the data.
    const std::regex address(R"(\{\{base\}\}(pic/[^"\\?]+\.png))");
    // Group 1 is the path below the data folder, without the base placeholder. The match cannot
    // cross a quote, backslash or question mark, so "{{base}}pic/a.png?w=2" yields "pic/a.png".
    int named = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), kData);
        const std::string ext = relative.extension().string();
        if (ext != ".json" && ext != ".html" && !ext.empty()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterator keeps pointers into this string, so it has to be a named variable
        // that outlives the loop.
        const std::string body = text.str();
        for (std::sregex_iterator it(body.begin(), body.end(), address), end; it != end; ++it) {
            const std::string picture = (*it)[1];
            if (picture.rfind("pic/video/", 0) == 0) continue;
            ++named;
            EXPECT_TRUE(fs::is_regular_file(kData / picture)) << relative.generic_string() << " names " << picture;
        }
    }
    // Without this, a changed placeholder or an empty folder would match nothing and the test
    // would pass having checked nothing.
    EXPECT_GT(named, 0);
}

// The seed's lists, counted as the server counts them.
struct SeedCounts {
    // A post or user with an empty list has no entry here, so readers must take a missing key as
    // zero.
    std::map<int64_t, int64_t> likes, replies, favourites;  // per post
    std::map<int64_t, int64_t> fans, follows, posts, praised;  // per user
    std::map<int64_t, json> users;
    std::set<int64_t> postIds;
    std::map<int64_t, int64_t> authorOf;
};

// Builds each figure from the seed's own tables, giving the tests a count that does not depend on
// any answer of the server.
SeedCounts countSeed() {
    const auto read = [](const char* table) { return readJson(kData / "seed" / table); };
    SeedCounts counts;
    // A reference, not a copy: filling it fills the map that is returned.
    std::map<int64_t, int64_t>& authorOf = counts.authorOf;
    for (const auto& user : read("users.json")) counts.users[user["uid"].get<int64_t>()] = user;
    // Posts must be read before likes, because a like names only its post and its author is looked
    // up in authorOf.
    for (const auto& post : read("posts.json")) {
        authorOf[post["id"].get<int64_t>()] = post["uid"].get<int64_t>();
        counts.postIds.insert(post["id"].get<int64_t>());
        ++counts.posts[post["uid"].get<int64_t>()];
    }
    for (const auto& like : read("likes.json")) {
        ++counts.likes[like["tid"].get<int64_t>()];
        // One like counts twice: for the post, and for the post's author as a like received.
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

TEST_F(DemoWorld, EveryCountIsTheLengthOfTheListItCounts) {
    const SeedCounts counts = countSeed();
    for (const auto& post : seed("posts.json")) {
        // The seed may omit these figures or hold zero; any other number would be a second source
        // that could drift from the list.
        for (const char* figure : {"praise", "reply", "collect"}) {
            EXPECT_EQ(post.value(figure, int64_t{0}), 0) << "post " << post["id"] << " carries a " << figure
                                                        << " figure besides its list";
        }
    }
    for (const auto& [uid, user] : counts.users) {
        EXPECT_EQ(user.value("praised", int64_t{0}), 0) << "user " << uid << " carries a likes figure besides its list";
    }

    // Looks up without inserting, as the maps are const here, and gives 0 for a missing key, such
    // as a post nobody liked.
    const auto of = [](const std::map<int64_t, int64_t>& list, int64_t key) { return list.count(key) ? list.at(key) : 0; };
    const int64_t account = seed("meta.json")["account"].get<int64_t>();
    // The account's likes received are every like of its posts, once each, and counted as many.
    std::set<std::pair<int64_t, int64_t>> likesListed;  // post, liker
    int64_t likesTotal = -1;
    // The first request must go out before the total is known, hence the start == 0 case. A total
    // of 250 then gives starts 0, 100 and 200.
    for (int64_t start = 0; start == 0 || start < likesTotal; start += 100) {
        const json page = demo::test::ok(server(), demo::test::get("topic/bePraise.json", {{"start", std::to_string(start)}, {"size", "100"}}));
        likesTotal = page["total"].get<int64_t>();
        // The total counts likes while one row can hold several likers, so the rows may run out
        // before start reaches it.
        if (page["bePra"].empty()) break;
        for (const auto& row : page["bePra"]) {
            const int64_t tid = row["beReplyModel"]["tid"].get<int64_t>();
            EXPECT_EQ(counts.authorOf.at(tid), account) << "the likes received list a like of someone else's post " << tid;
            // The insert reports false for a post and liker already seen, so a like repeated
            // within a page or across pages fails here.
            for (const auto& liker : row["users"]) EXPECT_TRUE(likesListed.insert({tid, liker["uid"].get<int64_t>()}).second);
        }
    }
    EXPECT_EQ(likesTotal, of(counts.praised, account));
    // The total alone could be right while rows are missing, so the distinct likes actually listed
    // are counted as well.
    EXPECT_EQ(static_cast<int64_t>(likesListed.size()), of(counts.praised, account))
        << "the likes received are not the likes of the account's posts";
    struct Figure {
        const char* key;
        // Borrows a map of counts, which must outlive the figure tables below.
        const std::map<int64_t, int64_t>& list;
    };
    const std::vector<Figure> postFigures = {{"praise", counts.likes}, {"reply", counts.replies}, {"collect", counts.favourites}};
    // Several keys show the same list under two names, and both have to agree with it.
    const std::vector<Figure> userFigures = {{"fans", counts.fans},       {"fansCount", counts.fans},
                                             {"care", counts.follows},    {"careCount", counts.follows},
                                             {"topic", counts.posts},     {"topicCount", counts.posts},
                                             {"praiseCount", counts.praised}};
    // The row check comes first, so an id is read only from an object known to be a post row.
    const auto isSeedPost = [&](const json& o) { return isPostRow(o) && counts.postIds.count(postId(o)) > 0; };
    // Requires a nick besides the uid, so an object that merely refers to a user by uid is not
    // held to these checks.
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
            // Profile fields are compared only when both sides have them; an answer may show fewer
            // than the seed holds.
            for (const char* field : {"nick", "head", "gender", "city"})
                if (user.contains(field) && counts.users.at(uid).contains(field)) {
                    EXPECT_EQ(user[field], counts.users.at(uid)[field]) << file.name << ": user " << uid << "'s " << field;
                }
        });
        const json& page = file.body["attachment"];
        // These answers are also checked by the post id in their name, since the reply total sits
        // on the page beside the post.
        if (file.name.rfind("topic/info/tid=", 0) == 0 || file.name.rfind("topic/vInfo/tid=", 0) == 0) {
            // Takes the number after the equals sign: "topic/info/tid=12" gives 12.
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

}  // namespace
}  // namespace demo::world
