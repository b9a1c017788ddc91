// The lists of posts by tag, theme and category hold the posts that carry them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>

#include "DemoWorld.h"

namespace demo::world {
namespace {

// What carries a tag is the same on every page that screens by it: the tag's post list, the
// screening results and the goods list hold the posts naming the tag (their own tags and those
// of their photos) and the goods carrying it, and their totals count them.
TEST_F(DemoWorld, ScreeningByATagListsAndCountsThePostsAndGoodsCarryingIt) {
    using demo::test::get;
    using demo::test::ok;
    // Expected ids per tag, built from the seed. Sets are used because a post may name a tag both
    // in its own tags and on a photo, and it must still count once. A tag that nothing carries
    // gets an empty set from operator[] below, so its lists must come back empty with a total of
    // 0.
    std::map<int64_t, std::set<int64_t>> postsOf, goodsOf;
    for (const auto& post : seed("posts.json")) {
        for (const auto& tag : post.value("tags", json::array())) postsOf[tag.get<int64_t>()].insert(post["id"].get<int64_t>());
        for (const auto& tag : post.value("imagetags", json::array())) postsOf[tag["id"].get<int64_t>()].insert(post["id"].get<int64_t>());
    }
    for (const auto& goods : seed("goods.json"))
        for (const auto& tag : goods.value("tags", json::array())) goodsOf[tag.get<int64_t>()].insert(goods["id"].get<int64_t>());
    // A set alone would hide a row listed twice, so the failed insert reports it. Order is lost
    // here: these checks cover which ids are listed, not how they are sorted.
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
        // One request of size 100 has to hold the tag's whole list, so a seed tag carried by more
        // than 100 posts or goods would need paging here.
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
        // Counts the tags with both posts and goods, so that the comparisons above can't pass on
        // empty lists alone.
        if (!postsOf[id].empty() && !goodsOf[id].empty()) ++screened;
    }
    EXPECT_GT(screened, 3) << "few tags carry both posts and goods";
    // A keyword narrows a tag's results to what holds it too.
    const json narrowed = ok(server(), get("home/seach.json", {{"tagid", "301"}, {"c", "套装"}, {"start", "0"}, {"size", "100"}}));
    // The two bounds work together: above 0 gives the title loop something to check, and below the
    // tag's full count shows that the keyword really left goods out.
    EXPECT_GT(narrowed["ptotal"].get<int64_t>(), 0);
    EXPECT_LT(narrowed["ptotal"].get<int64_t>(), static_cast<int64_t>(goodsOf[301].size()));
    for (const auto& goods : narrowed["pdatas"]) EXPECT_NE(goods["title"].get<std::string>().find("套装"), std::string::npos);
}

// The list of themes (全部活动) is the seed's photo themes, each once, paged to its end, and each
// of them opens.
TEST_F(DemoWorld, TheThemeListIsTheSeedsPhotoThemesAndEachOpens) {
    using demo::test::get;
    using demo::test::ok;
    // A theme without a "video" flag counts as a photo theme.
    std::map<int64_t, std::string> photoThemes;
    for (const auto& theme : seed("themes.json"))
        if (!theme.value("video", false)) photoThemes[theme["id"].get<int64_t>()] = theme["title"].get<std::string>();
    std::map<int64_t, std::string> listed;
    // Starts run 0, 4, 8, 12, 16, which reaches 20 themes. With more photo themes than that in the
    // seed, the final comparison fails until this bound is raised.
    for (int start = 0; start < 20; start += 4) {
        const json page = ok(server(), get("topic/themeList.json", {{"start", std::to_string(start)}, {"size", "4"}}));
        EXPECT_EQ(page["total"], photoThemes.size());
        for (const auto& theme : page["ts"]) {
            const int64_t id = theme["id"];
            // emplace keeps the first entry when an id repeats, so without this check overlapping
            // pages would still end in an equal map.
            EXPECT_TRUE(listed.emplace(id, theme["title"].get<std::string>()).second) << "listed twice: " << id;
            EXPECT_EQ(ok(server(), get("topic/theme.json", {{"themeid", std::to_string(id)}}))["theme"]["title"], theme["title"]);
        }
    }
    EXPECT_EQ(listed, photoThemes);
}

// A photo theme is split by asker: their own posts come in "myLast", everyone else's in "ts". A
// video theme is answered by another path, in sections, and each path refuses the other's kind
// with 404.
TEST_F(DemoWorld, AThemesPostsAreItsOwnAndTheAskersHeadTheFirstPage) {
    using demo::test::get;
    using demo::test::kMe;
    using demo::test::kVisitor;
    using demo::test::ok;
    std::map<int64_t, json> posts;
    for (const auto& post : seed("posts.json")) posts[post["id"].get<int64_t>()] = post;
    // Takes its ids by value, so the caller's list keeps its order. Equal times are settled by the
    // higher id: with (time, id) of (100, 3) and (100, 7), 7 comes first.
    const auto newestFirst = [&](std::vector<int64_t> ids) {
        std::sort(ids.begin(), ids.end(), [&](int64_t a, int64_t b) {
            return std::pair(posts[a]["time"].get<int64_t>(), a) > std::pair(posts[b]["time"].get<int64_t>(), b);
        });
        return ids;
    };
    // Gathers the distinct lists seen over photo themes and askers, to show at the end that the
    // seed's themes really differ.
    std::set<std::vector<int64_t>> lists;
    for (const auto& theme : seed("themes.json")) {
        const std::string id = std::to_string(theme["id"].get<int64_t>());
        SCOPED_TRACE("theme " + id + " " + theme["title"].get<std::string>());
        if (theme.value("video", false)) {
            const json page = ok(server(), get("topic/vtheme.json", {{"themeid", id}, {"start", "0"}, {"size", "20"}}));
            EXPECT_EQ(page["theme"]["title"], theme["title"]);
            // An ASSERT, because the loop below indexes page["ts"] by the seed's section count and
            // must not run past its end.
            ASSERT_EQ(page["ts"].size(), theme["sections"].size());
            EXPECT_EQ(page["total"], theme["sections"].size());
            for (size_t s = 0; s < theme["sections"].size(); ++s) {
                EXPECT_EQ(page["ts"][s]["c"], theme["sections"][s]["c"]);
                std::vector<int64_t> shown;
                for (const auto& post : page["ts"][s]["t"]) {
                    shown.push_back(post["id"].get<int64_t>());
                    EXPECT_EQ(post["des"], posts[post["id"].get<int64_t>()]["c"]);
                }
                // Sections keep the order the seed writes them in; newestFirst is not applied
                // here.
                EXPECT_EQ(shown, theme["sections"][s]["posts"].get<std::vector<int64_t>>());
            }
            EXPECT_EQ(send(server(), get("topic/theme.json", {{"themeid", id}}))["status"], 404);
            continue;
        }
        for (int64_t asker : {kVisitor, kMe}) {
            std::vector<int64_t> mine, others;
            // The conditional picks the vector to push to. If a theme holds posts 1, 2 and 3 and
            // only 2 is the asker's, mine is {2} and others is {1, 3}.
            for (int64_t tid : theme["posts"].get<std::vector<int64_t>>())
                (posts[tid]["uid"] == asker ? mine : others).push_back(tid);
            std::vector<int64_t> listed, ownListed;
            // Three pages of 15 cover up to 45 posts by others. "myLast" is gathered from all
            // three as well, so repeating the asker's posts on a later page would make ownListed
            // longer than mine.
            for (int start : {0, 15, 30}) {
                const json page = ok(server(), get("topic/theme.json", {{"themeid", id}, {"start", std::to_string(start)}, {"size", "15"}},
                                                   asker));
                EXPECT_EQ(page["theme"]["title"], theme["title"]);
                EXPECT_EQ(page["theme"]["isadd"], theme["isadd"]);
                // The total leaves out the asker's own posts, so the same theme can give two
                // askers different totals.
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
    // Makes sure at least one "myLast" has posts in it; otherwise the comparison of own posts
    // could hold with both sides empty.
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
    // Posts without a category are filed under 0.
    std::map<int64_t, std::vector<std::pair<int64_t, int64_t>>> postsOf;  // category: (time, id)
    for (const auto& post : seed("posts.json"))
        postsOf[post.value("category", int64_t{0})].emplace_back(post["time"].get<int64_t>(), post["id"].get<int64_t>());
    for (const auto& category : seed("categories.json")) {
        const int64_t id = category["id"].get<int64_t>();
        SCOPED_TRACE("category " + category["name"].get<std::string>());
        auto posts = postsOf[id];
        // Sorting through reverse iterators gives descending order by time, then id: (50, 2), (50,
        // 9), (70, 1) yields ids 1, 9, 2.
        std::sort(posts.rbegin(), posts.rend());
        std::vector<int64_t> expected;
        for (const auto& [time, tid] : posts) expected.push_back(tid);
        std::vector<int64_t> home, community;
        // Four pages of 10 reach 40 posts. Pages past the end must still succeed with the full
        // total: for 12 posts, the starts 20 and 30 add no rows.
        for (int start = 0; start < 40; start += 10) {
            const json page = ok(server(), get("topic/listbyhcid.json", {{"hcid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "10"}}));
            EXPECT_EQ(page["total"], expected.size());
            json levels = category.value("grading", json::array());  // as the page names them, without their bands
            for (auto& level : levels) level.erase("from"), level.erase("below");
            EXPECT_EQ(withBase(page["grading"]), levels);
            // A category without a goods theme falls back to null on both sides, so a theme
            // appearing on the wrong page fails.
            EXPECT_EQ(withBase(page.value("ptheme", json())), category.value("ptheme", json()));
            // The home page wraps each post in a "topic" object, while the community tab lists
            // posts directly.
            for (const auto& row : page["datas"]) home.push_back(row["topic"]["id"].get<int64_t>());
            const json tab = ok(server(), get("tab/home.json", {{"tabid", std::to_string(id)}, {"start", std::to_string(start)}, {"size", "10"}}));
            EXPECT_EQ(tab["total"], expected.size());
            for (const auto& post : tab["list"]) community.push_back(post["id"].get<int64_t>());
        }
        // Comparing vectors checks order, repeats and gaps between pages all at once.
        EXPECT_EQ(home, expected);
        EXPECT_EQ(community, expected);
    }
    // Both parameters are sent to both paths, since one names its category by "hcid" and the other
    // by "tabid".
    for (const char* path : {"topic/listbyhcid.json", "tab/home.json"})
        EXPECT_EQ(demo::test::send(server(), get(path, {{"hcid", "99"}, {"tabid", "99"}}))["status"], 404) << path;
}

}  // namespace
}  // namespace demo::world
