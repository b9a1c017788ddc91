#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CheckoutScript.h"
#include "SeedPhones.h"
#include "SimScript.h"
#include "TextMessages.h"
#include "ZarvTest.h"
#include "foundation/Files.h"
#include "foundation/Value.h"
#include "ui/Image.h"

namespace zarv::test {
namespace {

class TourTest : public ZarvTest {
protected:
    // The demo server's request log: one JSON object a line (method, path, params).
    struct Requests {
        std::vector<fnd::Value> all;
        std::vector<fnd::Value> forPath(const std::string& path) const {
            std::vector<fnd::Value> found;
            for (const auto& r : all)
                if (r.get("path").stringValue() == path) found.push_back(r);
            return found;
        }
        // A parameter of the last request for path ("" when there is none).
        std::string lastParam(const std::string& path, const std::string& key) const {
            auto found = forPath(path);
            if (found.empty()) return "";
            for (const auto& pair : found.back().get("params").items())
                if (pair.at(0).stringValue() == key) return pair.at(1).stringValue();
            return "";
        }
    };
    static Requests readRequests(const std::filesystem::path& file) {
        Requests requests;
        std::istringstream lines(fnd::Files::readFile(file).value_or(""));
        for (std::string line; std::getline(lines, line);) requests.all.push_back(fnd::Value::fromJSON(line));
        return requests;
    }
};

// The tour of `make run`, run the way `make run` runs it: scripts/run-demo drives the app in zarv-sim
// through sim/tour/first-run.zsim on a fresh home, then starts the chat and demo servers and drives
// it through sim/tour/demo.zsim. A command that cannot be carried out fails the run; every shot the
// two scripts name must be there; and what the app asked of the tour's demo server on the way tells
// that the steps did what they show.
TEST_F(TourTest, MakeRunTourRunsThroughWritesEveryShotAndAsksTheServer) {
    const std::filesystem::path source = ZARV_SOURCE_DIR;
    const auto out = tempDir() / "tour";
    const auto requestLog = tempDir() / "requests.jsonl";
    const auto serverLog = tempDir() / "server.log";
    ::setenv("SERVER_LOG", serverLog.c_str(), 1);
    const auto run = runCheckoutScript("scripts/run-demo", {ZARV_BUILD_DIR, out.string(), requestLog.string()},
                                       tempDir() / "run-demo.log");
    ::unsetenv("SERVER_LOG");
    const std::string& output = run.output;
    ASSERT_EQ(run.status, 0) << output;

    // The first run of a new user comes first; its shots sort before the tour's.
    std::vector<std::string> shots;
    for (const char* script : {"sim/tour/first-run.zsim", "sim/tour/demo.zsim"}) {
        std::string error;
        auto tour = sim::SimScript::parse(fnd::Files::readFile(source / script).value_or(""), &error);
        ASSERT_TRUE(tour) << script << ": " << error;
        const size_t before = shots.size();
        for (const auto& command : *tour)
            if (command.name == "shot") shots.push_back(command.args.at(0));
        ASSERT_GT(shots.size(), before) << script;
    }
    EXPECT_LT(shots.front(), "01");
    for (const auto& name : shots) {
        SCOPED_TRACE(name);
        auto shot = ui::Image::fromFile(out / (name + ".png"));
        ASSERT_TRUE(shot) << output;
        EXPECT_EQ(shot->pixelWidth(), 750);
        EXPECT_EQ(shot->pixelHeight(), 1334);
        EXPECT_NE(output.find(name + ".png"), std::string::npos) << "listed for the person who ran it";
    }

    const Requests requests = readRequests(requestLog);
    ASSERT_FALSE(requests.all.empty()) << output;
    // Each phone sign-in (王小曼's, then 小林's) typed the code the server texted that phone.
    std::map<std::string, std::set<std::string>> texted;  // number -> codes
    std::istringstream serverLines(fnd::Files::readFile(serverLog).value_or(""));
    for (std::string line; std::getline(serverLines, line);)
        if (auto message = sim::TextMessageLog::parse(line))
            if (auto code = sim::codeOf(message->text)) texted[message->mobile].insert(*code);
    std::vector<std::string> signedIn;
    for (const auto& request : requests.forPath("login/mobile.json")) {
        std::string mobile, code;
        for (const auto& pair : request.get("params").items()) {
            if (pair.at(0).stringValue() == "mobile") mobile = pair.at(1).stringValue();
            if (pair.at(0).stringValue() == "code") code = pair.at(1).stringValue();
        }
        EXPECT_EQ(texted[mobile].count(code), 1u) << mobile << " signed in with " << code << ", not a code it was texted";
        signedIn.push_back(mobile);
    }
    EXPECT_EQ(signedIn, (std::vector<std::string>{kXiaomanMobile, kXiaolinMobile}));
    EXPECT_EQ(requests.lastParam("category/interested.json", "categoryids"), "1444969786832,1444969786829");
    // The web pages came from the server ({{base}}), the post from the notification; the post's
    // share opened that post's own page, and buying goods sold elsewhere their store's page of them.
    EXPECT_EQ(requests.forPath("web/winter.html").size(), 1u);
    EXPECT_EQ(requests.lastParam("web/post.html", "tid"), "20001");
    EXPECT_EQ(requests.lastParam("web/buy.html", "productid"), "5002");
    EXPECT_EQ(requests.forPath("web/campaign.html").size(), 1u);
    // Every page of web/ linked the stylesheet, which came once per web view that showed one.
    EXPECT_GE(requests.forPath("web/zarv.css").size(), 1u);
    EXPECT_EQ(requests.forPath("pic/banner/b1.png").size(), 1u);
    // Each notification (the tour's two) opened the post it names, and so did the app's link on
    // that post's shared page.
    const auto posts = requests.forPath("topic/info.json");
    EXPECT_EQ(std::count_if(posts.begin(), posts.end(),
                            [](const fnd::Value& request) {
                                for (const auto& pair : request.get("params").items())
                                    if (pair.at(0).stringValue() == "tid") return pair.at(1).stringValue() == "20001";
                                return false;
                            }),
              3);
    // The home feed's second page was asked for, once the first was scrolled through.
    const auto feedPages = requests.forPath("home/home101.json");
    EXPECT_TRUE(std::any_of(feedPages.begin(), feedPages.end(), [](const fnd::Value& request) {
        for (const auto& pair : request.get("params").items())
            if (pair.at(0).stringValue() == "start" && pair.at(1).stringValue() != "0") return true;
        return false;
    }));
}

}  // namespace
}  // namespace zarv::test
