#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CheckoutScript.h"
#include "WanderWatch.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/Value.h"
#include "ui/Image.h"

#include <nlohmann/json.hpp>
#include <algorithm>

namespace zarv::test {
namespace {

namespace fs = std::filesystem;

// The script a watched walk wrote for its fault, without its comment head.
std::vector<std::string> scriptSteps(const fs::path& file) {
    std::vector<std::string> steps;
    std::istringstream lines(fnd::Files::readFile(file).value_or(""));
    bool head = true;
    for (std::string line; std::getline(lines, line);) {
        if (head && line.starts_with("# ") && !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
        head = false;
        steps.push_back(line);
    }
    return steps;
}

class WanderWatchTest : public ZarvTest {};

TEST_F(WanderWatchTest, AWalkThatDiesOrFreezesIsAFaultWithTheStepsThatLedThere) {
    // The frozen walk says on a pipe of its own that it froze; the watcher's wait for its next
    // word ends there, as its two minutes would.
    int froze[2];
    ASSERT_EQ(::pipe(froze), 0);
    const auto awaitWord = [&](int fd, std::chrono::milliseconds) {
        pollfd p[2] = {{fd, POLLIN, 0}, {froze[0], POLLIN, 0}};
        while (::poll(p, 2, -1) < 0 && errno == EINTR) {
        }
        if (p[0].revents & (POLLIN | POLLHUP)) return true;
        char word;
        (void)!::read(froze[0], &word, 1);
        return false;
    };
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* check;
    };
    const std::vector<Case> cases = {
        {"crash", [] { ::kill(::getpid(), SIGKILL); }, "crash: the app ended with signal 9"},
        {"frozen",
         [&] {
             (void)!::write(froze[1], "F", 1);
             for (;;) ::pause();
         },
         "hang: the app's main thread did not come back for 120 s"},
        {"exception", [] { throw std::bad_function_call(); }, "crash: the app threw bad_function_call"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = tempDir() / c.name;
        std::ostringstream report;
        sim::WanderWatch::Options options{7, out, std::chrono::seconds(120), &report, awaitWord};
        const int status = sim::WanderWatch::run(options, [&](sim::WanderChannel& channel) {
            channel.scriptLine("# 1: tap Button \"查看详情\"");
            channel.scriptLine("tap 320 890");
            channel.progress(1, 2, 0);
            // A command that could not be carried out is taken back.
            channel.scriptLine("# 2: scroll down");
            channel.scriptLine("scroll 0 300");
            channel.takeBack(2);
            channel.scriptLine("# 2: back");
            channel.scriptLine("back");
            c.end();
            return 0;
        });
        EXPECT_EQ(status, 1);
        const std::string text = report.str();
        EXPECT_NE(text.find(std::string("wander: fault 1 at step 2: ") + c.check), std::string::npos) << text;
        EXPECT_NE(text.find("steps: " + (out / "seed-7-fault-1.zsim").string()), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("wander: seed 7, 2 steps, 2 screens, 1 faults\n")) << text;
        EXPECT_EQ(scriptSteps(out / "seed-7-fault-1.zsim"),
                  (std::vector<std::string>{"# 1: tap Button \"查看详情\"", "tap 320 890", "# 2: back", "back"}));
    }

    ::close(froze[0]);
    ::close(froze[1]);

    // A walk that ends on its own answers for itself.
    std::ostringstream report;
    EXPECT_EQ(sim::WanderWatch::run({7, tempDir(), std::chrono::seconds(10), &report, {}}, [](sim::WanderChannel&) { return 1; }), 1);
    EXPECT_EQ(sim::WanderWatch::run({7, tempDir(), std::chrono::seconds(10), &report, {}}, [](sim::WanderChannel&) { return 0; }), 0);
    EXPECT_EQ(report.str(), "");
}

// `make wander` through scripts/wander, as `make wander` runs it: the demo servers, zarv-sim's walk
// and its report.
class WanderTest : public ZarvTest {
protected:
    CheckoutScriptRun wander(std::vector<std::string> args) {
        return runCheckoutScript("scripts/wander", std::move(args), tempDir() / "wander.log");
    }
    static std::string lastLine(const std::string& output) {
        auto end = output.find_last_not_of('\n');
        if (end == std::string::npos) return "";
        auto begin = output.rfind('\n', end);
        return output.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1) + 1);
    }
    const fs::path data_ = fs::path(ZARV_SOURCE_DIR) / "tools" / "demo-server" / "data";
};

// The seed `make test` walks: 300 steps through the app on the demo data without a fault.
TEST_F(WanderTest, OneSeedWalksThreeHundredStepsWithoutAFault) {
    const auto out = tempDir() / "wander";
    const auto run = wander({ZARV_BUILD_DIR, out.string(), data_.string(), "300", "1"});
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string last = lastLine(run.output);
    EXPECT_TRUE(last.starts_with("wander: seed 1, 300 steps, ") && last.ends_with(" screens, 0 faults")) << run.output;
    // The whole walk is there as a script.
    EXPECT_TRUE(fs::exists(out / "seed-1.zsim"));
}

// A copy of the demo data whose newest post in the feed (the home feed's first card, on its
// author's page, in searches) is titled "null": the wanderer finds it, with a screenshot and the
// steps, and those steps replayed with the checks find it again.
TEST_F(WanderTest, APostTitledNullInACopyOfTheDataIsAFaultThatItsStepsReplay) {
    const auto data = tempDir() / "data";
    fs::copy(data_, data, fs::copy_options::recursive);
    const auto postsFile = data / "seed" / "posts.json";
    fnd::Value posts = fnd::Value::fromJSON(fnd::Files::readFile(postsFile).value_or(""));
    ASSERT_TRUE(posts.isArray());
    fnd::Value newest;
    for (const auto& post : posts.items())
        if (post.get("feed").boolValue() && (newest.isNil() || post.get("time").intValue() > newest.get("time").intValue()))
            newest = post;
    ASSERT_FALSE(newest.isNil());
    newest.set("title", "null");
    ASSERT_TRUE(fnd::Files::writeFileAtomically(postsFile, posts.toJSON()));

    const auto out = tempDir() / "wander";
    const auto run = wander({ZARV_BUILD_DIR, out.string(), data.string(), "200", "1"});
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string seen = "Label \"null\" reads \"null\"";
    const auto fault = run.output.find("wander: fault 1 at step ");
    ASSERT_NE(fault, std::string::npos) << run.output;
    const std::string first = run.output.substr(fault, run.output.find('\n', fault) - fault);
    EXPECT_NE(first.find(": broken text: "), std::string::npos) << first;
    EXPECT_NE(first.find(seen), std::string::npos) << first;
    EXPECT_TRUE(lastLine(run.output).starts_with("wander: seed 1, 200 steps, ")) << run.output;
    EXPECT_FALSE(lastLine(run.output).ends_with(" 0 faults")) << run.output;
    auto shot = ui::Image::fromFile(out / "seed-1-fault-1.png");
    ASSERT_TRUE(shot) << run.output;
    EXPECT_EQ(shot->pixelWidth(), 750);
    ASSERT_TRUE(fs::exists(out / "seed-1-fault-1.zsim"));

    const auto replayOut = tempDir() / "replay";
    const auto replay = wander({"--replay", (out / "seed-1-fault-1.zsim").string(), ZARV_BUILD_DIR, replayOut.string(), data.string()});
    EXPECT_EQ(replay.status, 1) << replay.output;
    EXPECT_NE(replay.output.find(first.substr(first.find(": broken text: "))), std::string::npos) << replay.output;
    EXPECT_TRUE(fs::exists(replayOut / "replay-fault-1.png"));
}

// Faults planted in a copy of the demo data, each found by the wanderer's checks on the steps that
// reach it: a goods card of the home feed naming goods the catalogue lacks (the server refuses
// its page on the first tap), and the feed answering one row twice (its page holds it twice).
TEST_F(WanderTest, FaultsPlantedInACopyOfTheDataAreFoundWhereTheyShow) {
    struct Case {
        const char* name;
        // Changes the feed's rows (seed/feed.json), which name the catalogue's goods (seed/goods.json)
        // by id; answers the steps that reach the fault.
        std::function<std::string(nlohmann::json& rows, const nlohmann::json& catalogue)> plant;
        std::string finding;
    };
    const std::vector<Case> cases = {
        {"goods card of an unknown id",
         [](nlohmann::json& rows, const nlohmann::json& catalogue) {
             for (auto& insert : rows) {
                 auto& row = insert["row"];
                 if (!row.contains("product")) continue;
                 // The card the server would make of the goods the row names, under an id the
                 // catalogue lacks.
                 const auto goods = std::find_if(catalogue.begin(), catalogue.end(),
                                                 [&](const auto& g) { return g["id"] == row["product"]["id"]; });
                 if (goods == catalogue.end()) return std::string();
                 const int64_t fen = (*goods)["price"].get<int64_t>();
                 row["product"] = {{"id", 99999}, {"productid", 99999}, {"target", 0}, {"type", 0},
                                   {"title", (*goods)["title"]}, {"pic", (*goods)["pic"]},
                                   {"price", std::to_string(fen / 100) + (fen % 100 ? "." + std::to_string(fen % 100 / 10) + std::to_string(fen % 10) : "")}};
                 // The first row of the feed, right under its head.
                 insert["at"] = 0;
                 std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a["at"] < b["at"]; });
                 return "wait 3\ntap \"马上去看看\"\nwait 1\nback\nwait 1\nscroll 0 300\ntap \"" +
                        row["product"]["title"].get<std::string>() + "\"\nwait 1\n";
             }
             return std::string();
         },
         "server refused: product/info.json?productid=99999 answered 404 \"商品不存在\""},
        {"a row of the feed twice",
         [](nlohmann::json& rows, const nlohmann::json&) {
             // The feed's first inserted row again, right after it; the rows after it move down one.
             const int at = rows[0]["at"].get<int>();
             for (auto& insert : rows)
                 if (insert["at"].get<int>() > at) insert["at"] = insert["at"].get<int>() + 1;
             auto again = rows[0];
             again["at"] = at + 1;
             rows.insert(rows.begin() + 1, again);
             return std::string("wait 3\n");
         },
         "record twice: home/home101.json?type=1 datas answered one record twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = tempDir() / c.name / "data";
        fs::create_directories(data.parent_path());
        fs::copy(data_, data, fs::copy_options::recursive);
        const auto feedFile = data / "seed" / "feed.json";
        auto rows = nlohmann::json::parse(fnd::Files::readFile(feedFile).value_or(""), nullptr, false);
        const auto catalogue = nlohmann::json::parse(fnd::Files::readFile(data / "seed" / "goods.json").value_or(""), nullptr, false);
        ASSERT_TRUE(rows.is_array());
        ASSERT_TRUE(catalogue.is_array());
        const std::string steps = c.plant(rows, catalogue);
        ASSERT_FALSE(steps.empty());
        ASSERT_TRUE(fnd::Files::writeFileAtomically(feedFile, rows.dump()));
        const auto script = tempDir() / c.name / "steps.zsim";
        ASSERT_TRUE(fnd::Files::writeFileAtomically(script, steps));
        const auto run = wander({"--replay", script.string(), ZARV_BUILD_DIR, (tempDir() / c.name / "out").string(), data.string()});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.finding), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace zarv::test
