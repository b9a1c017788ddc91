// A circle of the demo world is one of its directory, its page its own pinned and other posts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>

#include "DemoWorld.h"

namespace demo::world {
namespace {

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

}  // namespace
}  // namespace demo::world
