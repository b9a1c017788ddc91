#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <vector>

#include "DemoClient.h"
#include "DemoServer.h"
#include "ZarvTest.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/Value.h"

namespace {

using demo::DemoServer;
using namespace demo::test;
using json = nlohmann::json;

// A first feed page picks the newest 100 of the posts the viewer missed, however many came: its
// count and the missed posts' list agree on them, for a visitor (whose visit is never kept) and for
// a user's first visit alike.
class MissedPostsTest : public zarv::test::ZarvTest {};

TEST_F(MissedPostsTest, AFirstFeedPagePicksTheNewestHundredMissedPosts) {
    const auto dir = tempDir() / "state";
    const auto now = std::chrono::system_clock::now();
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    DemoServer::Options options{DemoServer::defaultDataDir()};
    options.stateDir = dir;
    options.clock = [now] { return now; };
    {
        DemoServer seeded(options);
        seeded.start();
    }
    // 150 feed posts of another user, a second apart, the newest a second ago.
    {
        auto db = fnd::SqliteDatabase::open(dir / "state.sqlite");
        ASSERT_TRUE(db);
        const std::string card = db->query("SELECT card FROM posts WHERE id = 20101").at(0).get("card").stringValue();
        for (int64_t i = 0; i < 150; ++i)
            ASSERT_TRUE(db->execute("INSERT INTO posts(id, uid, type, title, summary, time, feed, community, praise_base,"
                                    " reply_base, collect_base, card) VALUES(?, 1001, 1, ?, '', ?, 1, 11, 0, 0, 0, ?)",
                                    {fnd::Value(100000 + i), fnd::Value("第" + std::to_string(i) + "篇"),
                                     fnd::Value(nowMs - 1000 * (i + 1)), fnd::Value(card)}));
    }
    DemoServer server(options);
    server.start();
    for (const int64_t uid : {kVisitor, kMe}) {
        SCOPED_TRACE(uid);
        Query first = get("home/home101.json", {{"start", "0"}, {"size", "20"}}, uid);
        if (uid == kVisitor) first.token = std::string();
        EXPECT_EQ(ok(server, first)["misstopic"], 100);
        std::vector<int64_t> ids;
        for (int start = 0; start < 120; start += 20) {
            Query page = get("home/miss.json", {{"start", std::to_string(start)}, {"size", "20"}}, uid);
            if (uid == kVisitor) page.token = std::string();
            const json answer = ok(server, page);
            EXPECT_EQ(answer["total"], 100);
            for (const auto& row : answer["datas"]) ids.push_back(row["topic"]["id"]);
        }
        ASSERT_EQ(ids.size(), 100u);
        EXPECT_EQ(ids.front(), 100000);
        EXPECT_EQ(ids.back(), 100099);
    }
}

}  // namespace
