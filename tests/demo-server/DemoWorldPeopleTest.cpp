// The people of the demo world: a face shown is its person's, an address's number no other
// person's sign-in, and a user's coins, level and waiting messages their own.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

#include "DemoWorld.h"

namespace demo::world {
namespace {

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
}  // namespace demo::world
