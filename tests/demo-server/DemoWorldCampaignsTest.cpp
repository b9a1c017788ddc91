// A campaign of the demo world is the one its page shows, with its own entries and their replies.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>

#include "DemoWorld.h"

namespace demo::world {
namespace {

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

}  // namespace
}  // namespace demo::world
