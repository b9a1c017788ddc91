#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppTest.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerAPIClient.h"
#include "Profile/FansViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "SimDriver.h"
#include "SimScript.h"

namespace zarv::test {
namespace {

// The app launched with a facade of the test's own in its environment, sending to a second demo
// server, and driven through the pages the way the tour drives them: whatever a page asks of the
// server arrives there, and nothing at the server the bundle points the app at (the server the
// environment's own facade would send to).
class AppEnvironmentTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        recording.start();
        storeUser(7);
        markFirstRunDone();
    }
    void TearDown() override {
        recording.stop();
        AppTest::TearDown();
    }
    std::string run(const std::string& script) {
        sim::SimDriver driver(sim::SimDriver::Options{tempDir() / "out", 0.5, [](const std::string&) {}});
        driver.settle();
        std::string error;
        auto commands = sim::SimScript::parse(script, &error);
        if (!commands) return "parse: " + error;
        return driver.run(*commands, &error) ? "" : error;
    }
    // The server API's paths asked of s (the launch's ad-tracking ping goes to the interface host
    // by a road of its own, not through the facade).
    static std::set<std::string> apiPathsOf(const demo::DemoServer& s) {
        std::set<std::string> paths;
        for (const auto& r : s.requests())
            if (r.path.size() > 5 && r.path.compare(r.path.size() - 5, 5, ".json") == 0) paths.insert(r.path);
        return paths;
    }

    demo::DemoServer recording{serverOptions()};
};

TEST_F(AppEnvironmentTest, PagesReachTheServerOnlyThroughTheEnvironmentsFacade) {
    auto facade = std::make_shared<QAVNetworkUtil>(ServerAPIClient::clientWithBaseURL(recording.baseUrl()));
    AppEnvironment::current().setNetwork(facade);
    ASSERT_EQ(QAVNetworkUtil::sharedInstance(), facade);

    launch();
    // The launch, the feed and a post from it scrolled down its body, a category's posts, then the
    // other three tabs.
    ASSERT_EQ(run(R"(
        wait 2.5
        wait 2
        tap "马上去看看"
        wait 1
        back
        tap 300 500
        wait 1
        scroll 0 4200
        wait 1
        back
        tap 46 644
        wait 1
        tap "数码"
        wait 1
        back
        tap 140 644
        wait 1
        tap 234 644
        wait 1
        tap 328 644
        wait 1
    )"),
              "");
    runUntilAnswered();

    const auto asked = apiPathsOf(recording);
    for (const char* path : {"home/home101.json", "topic/info.json"})
        EXPECT_TRUE(asked.count(path)) << path << " never reached the environment's facade";
    EXPECT_GE(asked.size(), 8u);
    EXPECT_EQ(apiPathsOf(server), std::set<std::string>{}) << "a page reached a facade of its own";
}

// Swapping the whole environment drops nothing of the old one that is still held, and the new one
// makes its own members.
TEST_F(AppEnvironmentTest, ASwappedEnvironmentMakesItsOwnMembers) {
    auto before = QAVNetworkUtil::sharedInstance();
    auto old = AppEnvironment::replace(std::make_shared<AppEnvironment>());
    ASSERT_TRUE(old);
    EXPECT_NE(QAVNetworkUtil::sharedInstance(), before);
    EXPECT_EQ(old->existing<QAVNetworkUtil>(), before);
    AppEnvironment::replace(old);
    EXPECT_EQ(QAVNetworkUtil::sharedInstance(), before);
}

// An environment pushed on top is current until it is popped; the one below comes back as it was,
// and the popped one keeps what it made.
TEST_F(AppEnvironmentTest, APushedEnvironmentIsCurrentUntilPopped) {
    auto below = AppEnvironment::top();
    auto belowFacade = QAVNetworkUtil::sharedInstance();
    auto pushed = std::make_shared<AppEnvironment>();
    AppEnvironment::push(pushed);
    ASSERT_EQ(&AppEnvironment::current(), pushed.get());
    auto pushedFacade = QAVNetworkUtil::sharedInstance();
    EXPECT_NE(pushedFacade, belowFacade);
    EXPECT_EQ(pushed->existing<QAVNetworkUtil>(), pushedFacade);

    EXPECT_EQ(AppEnvironment::pop(), pushed);
    EXPECT_EQ(AppEnvironment::top(), below);
    EXPECT_EQ(QAVNetworkUtil::sharedInstance(), belowFacade);
    EXPECT_EQ(pushed->existing<QAVNetworkUtil>(), pushedFacade);
}

// A page made in an environment of the test's own (a facade sending to a second server, its own
// notification centre) reaches only that environment, also after it was popped: nothing of the
// process's environment is made, and the server the bundle points at hears nothing.
TEST_F(AppEnvironmentTest, APageReachesOnlyTheEnvironmentItWasMadeIn) {
    auto recordingEnv = std::make_shared<AppEnvironment>();
    recordingEnv->setNetwork(std::make_shared<QAVNetworkUtil>(ServerAPIClient::clientWithBaseURL(recording.baseUrl())));
    recordingEnv->setNotifications(fnd::NotificationCenter::create());
    auto processEnv = AppEnvironment::top();
    const auto processFacade = processEnv->existing<QAVNetworkUtil>();
    const auto asked = [&] {
        size_t n = 0;
        for (const auto& r : recording.requests()) n += r.path == "care/fans.json";
        return n;
    };

    AppEnvironment::push(recordingEnv);
    auto fans = std::make_shared<FansViewController>();
    fans->setListType(0);
    fans->setListUID(7);
    auto nav = showInNavigation(fans);
    runUntil([&] { return asked() > 0; });
    ASSERT_EQ(AppEnvironment::pop(), recordingEnv);

    // Pulled to refresh after the pop: the list asks its own environment's facade again.
    const size_t before = asked();
    pullToRefresh(*shownTable(fans->view()));
    runUntil([&] { return asked() > before; });

    EXPECT_EQ(apiPathsOf(server), std::set<std::string>{}) << "the page reached the process's facade";
    EXPECT_EQ(processEnv->existing<QAVNetworkUtil>(), processFacade);
    EXPECT_EQ(&fans->env(), recordingEnv.get());
    nav.reset();
    fans.reset();
}

}  // namespace
}  // namespace zarv::test
