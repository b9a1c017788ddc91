#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AppTest.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerAPIClient.h"
#include "Message/ChatLinkModel.h"
#include "Message/ChatUserManager.h"
#include "Profile/FansViewController.h"
#include "Widgets/FansMessageCell.h"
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
    ASSERT_EQ(AppEnvironment::current().network(), facade);

    launch();
    // The launch, the feed and a post from it scrolled down its body, a category's posts, then the
    // other three tabs.
    ASSERT_EQ(run(R"(
        wait 2.5
        wait 2
        tap "马上去看看"
        wait 1
        back
        scrollto "用了三个月的降噪耳机，说说真实感受"
        tap "用了三个月的降噪耳机，说说真实感受"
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
    auto before = AppEnvironment::current().network();
    auto old = AppEnvironment::replace(std::make_shared<AppEnvironment>());
    ASSERT_TRUE(old);
    EXPECT_NE(AppEnvironment::current().network(), before);
    EXPECT_EQ(old->existing<QAVNetworkUtil>(), before);
    AppEnvironment::replace(old);
    EXPECT_EQ(AppEnvironment::current().network(), before);
}

// An environment pushed on top is current until it is popped; the one below comes back as it was,
// and the popped one keeps what it made.
TEST_F(AppEnvironmentTest, APushedEnvironmentIsCurrentUntilPopped) {
    auto below = AppEnvironment::top();
    auto belowFacade = AppEnvironment::current().network();
    auto pushed = std::make_shared<AppEnvironment>();
    AppEnvironment::push(pushed);
    ASSERT_EQ(&AppEnvironment::current(), pushed.get());
    auto pushedFacade = AppEnvironment::current().network();
    EXPECT_NE(pushedFacade, belowFacade);
    EXPECT_EQ(pushed->existing<QAVNetworkUtil>(), pushedFacade);

    EXPECT_EQ(AppEnvironment::pop(), pushed);
    EXPECT_EQ(AppEnvironment::top(), below);
    EXPECT_EQ(AppEnvironment::current().network(), belowFacade);
    EXPECT_EQ(pushed->existing<QAVNetworkUtil>(), pushedFacade);
}

// A page made in an environment of the test's own (a facade sending to a second server, its own
// notification centre) reaches only that environment, also after it was popped, and so do the
// rows it sets up: nothing of the process's environment is made, and the server the bundle points
// at hears nothing.
TEST_F(AppEnvironmentTest, APageReachesOnlyTheEnvironmentItWasMadeIn) {
    auto recordingEnv = std::make_shared<AppEnvironment>();
    recordingEnv->setNetwork(std::make_shared<QAVNetworkUtil>(ServerAPIClient::clientWithBaseURL(recording.baseUrl())));
    recordingEnv->setNotifications(fnd::NotificationCenter::create());
    auto processEnv = AppEnvironment::top();
    const auto processFacade = processEnv->existing<QAVNetworkUtil>();
    const auto askedFor = [&](const std::string& path) {
        size_t n = 0;
        for (const auto& r : recording.requests()) n += r.path == path;
        return n;
    };
    const auto asked = [&] { return askedFor("care/fans.json"); };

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

    // A row's follow button, tapped after the pop, sends through the page's environment too (whose
    // server knows the signed-in user's session).
    recording.addSession("tok-7", 7);
    fnd::UserDefaults::standard()->setBool(true, "isuserlogin");
    // The refreshed page's rows, once its answer has come and shows.
    runUntil([&] { return !findAll<FansMessageCell>(fans->view()).empty(); });
    auto rows = findAll<FansMessageCell>(fans->view());
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(tap(findById<ui::Button>(rows.front(), "user.follow")));
    runUntil([&] { return askedFor("care/edit.json") > 0; });

    EXPECT_EQ(apiPathsOf(server), std::set<std::string>{}) << "the page reached the process's facade";
    EXPECT_EQ(processEnv->existing<QAVNetworkUtil>(), processFacade);
    EXPECT_EQ(&fans->env(), recordingEnv.get());
    nav.reset();
    fans.reset();
}

// A member of an environment acts in the environment that holds it, whichever one is current: the
// peer cache of the test's environment, asked while the process's environment is current, fetches
// through its own environment's facade, and the peer it stores is announced on its own centre.
TEST_F(AppEnvironmentTest, AMemberActsInTheEnvironmentThatHoldsIt) {
    auto recordingEnv = std::make_shared<AppEnvironment>();
    recordingEnv->setNetwork(std::make_shared<QAVNetworkUtil>(ServerAPIClient::clientWithBaseURL(recording.baseUrl())));
    auto centre = fnd::NotificationCenter::create();
    recordingEnv->setNotifications(centre);
    bool announced = false, linked = false;
    auto peerToken = centre->addObserver(ChatUserManager::notificationNameForUID(1003),
                                         [&](const fnd::Notification&) { announced = true; });
    auto linkToken = centre->addObserver(kChatLinkUpDateNotification, [&](const fnd::Notification&) { linked = true; });

    ASSERT_NE(&AppEnvironment::current(), recordingEnv.get());
    EXPECT_FALSE(recordingEnv->chatUsers()->needLoadPrivateUserID(1003));
    runUntil([&] { return announced && linked; });

    std::set<std::string> asked;
    for (const auto& r : recording.requests()) asked.insert(r.path);
    EXPECT_TRUE(asked.count("user/getUsers.json"));
    EXPECT_EQ(apiPathsOf(server), std::set<std::string>{}) << "the cache reached the process's facade";
    EXPECT_EQ(recordingEnv->chatUsers()->needLoadPrivateUserID(1003)->nick(), "咖啡因少女");
}

}  // namespace
}  // namespace zarv::test
