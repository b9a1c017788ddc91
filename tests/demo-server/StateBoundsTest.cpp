// What a request may make the state do: every text it keeps or matches within its length, every
// search over an index or a bounded scan that finds what LIKE finds, every request's statements
// within a budget of work, and reads that run beside the writer.
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "DemoServerState.h"
#include "state/StateDatabase.h"

namespace demo::test {
namespace {

using namespace std::chrono_literals;

std::string times(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// Each text at its length is taken, one unit more is refused with words that name it and its
// length; lengths are counted in UTF-16 units, as the phone counts them.
TEST_F(DemoServerStateTest, EveryTextIsTakenUpToItsLengthAndRefusedPastIt) {
    struct Case {
        const char* name;
        std::function<Query(const std::string& text)> request;
        std::string atLimit;
        std::string pastLimit;
        const char* refusal;
    };
    const std::string han = "字";
    const Case cases[] = {
        {"a nick", [](const std::string& t) { return post("user/edit.json", {{"nick", t}}); }, times(han, 20), times(han, 21),
         "昵称不能超过20个字"},
        {"a nick of characters beyond the phone's basic plane (two units each)",
         [](const std::string& t) { return post("user/edit.json", {{"nick", t}}); }, times("😀", 10), times("😀", 10) + "a",
         "昵称不能超过20个字"},
        {"a 250 KiB nick", [](const std::string& t) { return post("user/edit.json", {{"nick", t}}); }, "小曼",
         std::string(250 * 1024, 'n'), "昵称不能超过20个字"},
        {"a people search", [](const std::string& t) { return get("user/seach.json", {{"c", t}}); }, times(han, 50),
         times(han, 51), "搜索内容不能超过50个字"},
        {"a people search of 49,000 'a' and a 'b'", [](const std::string& t) { return get("user/seach.json", {{"c", t}}); }, "ab",
         std::string(49000, 'a') + "b", "搜索内容不能超过50个字"},
        {"a post search", [](const std::string& t) { return get("tab/seach.json", {{"c", t}}); }, times(han, 50), times(han, 51),
         "搜索内容不能超过50个字"},
        {"a goods search", [](const std::string& t) { return get("product/seach.json", {{"c", t}}); }, times(han, 50),
         times(han, 51), "搜索内容不能超过50个字"},
        {"an item's name typed to link it", [](const std::string& t) { return get("article/official.json", {{"name", t}}); },
         times(han, 50), times(han, 51), "搜索内容不能超过50个字"},
        {"a post's title",
         [](const std::string& t) { return post("topic/edit.json", {{"title", t}, {"ti", "1_ZARVT_内容"}, {"type", "1"}, {"tabids", "21"}}); },
         times(han, 100), times(han, 101), "标题不能超过100个字"},
        {"a post's paragraph",
         [](const std::string& t) {
             return post("topic/edit.json", {{"title", "段落"}, {"ti", "1_ZARVT_短的_ZARVTC_1_ZARVT_" + t}, {"type", "1"}, {"tabids", "21"}});
         },
         std::string(5000, 'p'), std::string(5001, 'p'), "每段正文不能超过5000个字"},
        {"a reply", [](const std::string& t) { return post("reply/add.json", {{"tid", "20101"}, {"c", t}}); }, times(han, 1000),
         times(han, 1001), "回复不能超过1000个字"},
        {"a private message",
         [](const std::string& t) { return post("ptpmsg/sendMsg.json", {{"touid", std::to_string(kXiaolin)}, {"content", t}}); },
         times(han, 500), times(han, 501), "私信不能超过500个字"},
        {"an item added", [](const std::string& t) { return post("article/addArticle.json", {{"name", t}}); }, times(han, 30),
         times(han, 31), "物品名称不能超过30个字"},
        {"a receiving address",
         [](const std::string& t) { return post("takeover/edit.json", {{"name", "王小曼"}, {"mobile", "13800000000"}, {"adress", t}}); },
         times(han, 200), times(han, 201), "地址不能超过200个字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json taken = send(c.request(c.atLimit));
        EXPECT_EQ(taken["status"], 200) << taken.dump();
        const json refused = send(c.request(c.pastLimit));
        EXPECT_EQ(refused["status"], 400);
        EXPECT_EQ(refused["message"], c.refusal);
    }
    // Nothing of a refused text was kept.
    EXPECT_EQ(ok(get("user/seach.json", {{"c", "nnn"}}))["total"], 0);
}

// A search finds what matching the text anywhere finds (Latin letters in either case, every other
// character as it is, % _ and \ taken literally), for keywords of one, two and more characters:
// those of three and more through the search index, the shorter over the rows.
TEST_F(DemoServerStateTest, ASearchFindsWhatTheTextHolds) {
    const std::vector<std::string> titles = {"100%纯棉T恤", "a_b型号", "axb型号", "反斜\\杠", "ABCxyz", "Ärger牌", "咖啡豆"};
    std::map<std::string, int64_t> posts;
    for (const auto& title : titles) {
        const json answer = ok(post("topic/edit.json", {{"title", title}, {"ti", "1_ZARVT_内容"}, {"type", "1"}, {"tabids", "21"}}));
        posts[title] = answer["tid"];
    }
    const auto found = [&](const std::string& keyword) {
        std::set<std::string> titlesFound;
        const json page = ok(get("tab/seach.json", {{"c", keyword}, {"start", "0"}, {"size", "100"}}));
        for (const auto& row : page["datas"])
            for (const auto& [title, id] : posts)
                if (row.value("id", int64_t{0}) == id) titlesFound.insert(title);
        return titlesFound;
    };
    struct Case {
        std::string keyword;
        std::set<std::string> found;  // among the posts above
    };
    const Case cases[] = {
        {"%", {"100%纯棉T恤"}},
        {"_", {"a_b型号"}},
        {"\\", {"反斜\\杠"}},
        {"棉", {"100%纯棉T恤"}},
        {"纯棉", {"100%纯棉T恤"}},
        {"0%纯", {"100%纯棉T恤"}},
        {"a_b", {"a_b型号"}},
        {"b型号", {"a_b型号", "axb型号"}},
        {"abc", {"ABCxyz"}},
        {"XYZ", {"ABCxyz"}},
        {"Ärg", {"Ärger牌"}},
        {"ärg", {}},
        {"咖啡豆", {"咖啡豆"}},
        {"啡豆", {"咖啡豆"}},
        {"\"咖啡", {}},
        {"咖啡豆子", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(c.keyword), c.found) << c.keyword;

    // A nick found by its words, of every length, and again after it changed.
    ok(post("user/edit.json", {{"nick", "Zarv小%曼"}}));
    const auto people = [&](const std::string& keyword) {
        const json page = ok(get("user/seach.json", {{"c", keyword}, {"start", "0"}, {"size", "100"}}));
        return contains(ids(page["datas"], "uid"), kMe);
    };
    for (const char* keyword : {"%", "小%", "zarv", "ARV小", "v小%曼"}) EXPECT_TRUE(people(keyword)) << keyword;
    for (const char* keyword : {"_", "小曼", "zarv小曼"}) EXPECT_FALSE(people(keyword)) << keyword;
    ok(post("user/edit.json", {{"nick", "王小曼"}}));
    EXPECT_FALSE(people("zarv"));
    EXPECT_TRUE(people("王小曼"));
}

// A request whose statements go past their budget is stopped there and answered busy, and the
// next requests, another client's among them, are answered as before.
TEST_F(DemoServerStateTest, AStatementPastItsBudgetIsAnsweredBusy) {
    DemoServer::Options options{DemoServer::defaultDataDir()};
    // Above what a post's page or a search of the demo data takes (some ten thousand steps), below
    // the recommended items' page, which counts the posts of every item to order them (above a
    // hundred thousand).
    options.statementSteps = 50'000;
    DemoServer server(options);
    server.start();
    const json busy = send(server, get("article/push.json"));
    EXPECT_EQ(busy["status"], 503);
    EXPECT_EQ(busy["message"], "服务器繁忙，请稍后再试");
    EXPECT_EQ(send(server, get("topic/info.json", {{"tid", "20101"}}, kXiaolin))["status"], 200);
    EXPECT_EQ(send(server, get("tab/seach.json", {{"c", "咖啡"}}))["status"], 200);
    // Within the default bound, the same page is answered.
    EXPECT_EQ(send(get("article/push.json"))["status"], 200);
}

// A read runs on a connection of its own: it does not wait for a transaction under way, sees the
// state as committed, and the write is there for the reads after its commit.
class StateDatabaseTest : public zarv::test::ZarvTest {};

TEST_F(StateDatabaseTest, AReadDoesNotWaitBehindAWrite) {
    StateDatabase db(tempDir() / "state.sqlite");
    db.transaction([&] { db.run("INSERT INTO meta(key, value) VALUES('k', 'before')"); });
    std::mutex mutex;
    std::condition_variable changed;
    bool written = false, release = false;
    std::thread writer([&] {
        db.transaction([&] {
            db.run("UPDATE meta SET value = 'after' WHERE key = 'k'");
            std::unique_lock lock(mutex);
            written = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        });
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return written; });
    }
    auto read = std::async(std::launch::async, [&] { return db.read([&] { return db.meta("k"); }); });
    const bool answered = read.wait_for(60s) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the read waited for the writer";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    writer.join();
    EXPECT_EQ(read.get(), "before");
    EXPECT_EQ(db.read([&] { return db.meta("k"); }), "after");
    // A read that writes runs again as a transaction.
    int runs = 0;
    db.readFirst([&] {
        ++runs;
        db.setMeta("k", "again");
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(db.read([&] { return db.meta("k"); }), "again");
}

}  // namespace
}  // namespace demo::test
