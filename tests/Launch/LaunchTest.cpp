#include <gmock/gmock.h>

#include "App/AnalyticsUtils.h"
#include "App/AppDelegate.h"
#include "App/CacheManager.h"
#include "App/MainTabBarViewController.h"
#include "App/QAVLoginUtil.h"
#include "App/StartPageView.h"
#include "AppTest.h"
#include "Post/TieZiDetailViewController.h"
#include "UIDriver.h"
#include "foundation/Device.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "services/Analytics.h"
#include "services/DeepLinkService.h"
#include "ui/Application.h"
#include "ui/Image.h"

namespace zarv::test {

namespace {

using ::testing::ElementsAre;

std::vector<std::string> paths(const std::vector<net::SentRequest>& requests) {
    std::vector<std::string> out;
    for (auto& r : requests) out.push_back(r.path);
    return out;
}

class LaunchTest : public AppTest {};

TEST_F(LaunchTest, LaunchRunsItsSequenceAndShowsTheSplashOverTheTabBar) {
    markFirstRunDone();
    launch();
    // The window's root is the one navigation stack around the tab bar, the splash above it.
    auto nav = delegate->navigationController();
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->viewControllers().front(), tabBar());
    EXPECT_EQ(delegate->rootViewController(), tabBar());
    auto s = splash();
    ASSERT_TRUE(s);
    EXPECT_EQ(delegate->window()->subviews().back(), s);
    EXPECT_TRUE(delegate->inTheApp());
    ASSERT_EQ(app().shortcutItems().size(), 1u);
    EXPECT_EQ(app().shortcutItems()[0].type, "Zarv.DeleteCache");
    EXPECT_EQ(app().shortcutItems()[0].title, "清除缓存");

    // The activation ping, then the update check, in the order the app sent them.
    runUntil([&] { return sentCount("versionupdateinfo.json") > 0; });
    auto seen = paths(sent().requests());
    auto ping = std::find_if(seen.begin(), seen.end(), [](auto& p) { return p.rfind("ping/", 0) == 0; });
    auto update = std::find(seen.begin(), seen.end(), "versionupdateinfo.json");
    ASSERT_NE(ping, seen.end());
    EXPECT_LT(ping - seen.begin(), update - seen.begin());
    // Analytics and deep links started, with the bundle's keys and channel.
    EXPECT_TRUE(svc::Analytics::shared().isStarted());
    EXPECT_EQ(svc::Analytics::shared().channel(), "zarv");
    EXPECT_EQ(svc::Analytics::shared().reportPolicy(), 1);
    EXPECT_EQ(svc::DeepLinkService::shared().appKey().size(), 32u);
    EXPECT_EQ(svc::DeepLinkService::shared().handlerKeys().size(), 1u);

    // No permission request while the splash shows; after it, the request and the token.
    EXPECT_TRUE(app().requestedNotificationSettings().empty());
    passSplash();
    EXPECT_FALSE(splash());
    ASSERT_EQ(app().requestedNotificationSettings().size(), 1u);
    EXPECT_EQ(app().requestedNotificationSettings()[0].types, 7u);
    EXPECT_TRUE(app().isRegisteredForRemoteNotifications());
    const std::string token = fnd::UserDefaults::standard()->stringForKey("devicetoken");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(LaunchTest, PingEscapesEveryValueAndSendsEmptyMissingIdentifiers) {
    fnd::Device::setName("小明 的 iPhone");
    const std::string url = AnalyticsUtils::pingURL();
    EXPECT_NE(url.find("devicename=%E5%B0%8F%E6%98%8E%20%E7%9A%84%20iPhone&"), std::string::npos) << url;
    EXPECT_NE(url.find("&idfa=&"), std::string::npos) << url;
    EXPECT_NE(url.find("/ping/5f3a9c1e7b2d4068a1c9e3f7/?"), std::string::npos) << url;
    if (!AnalyticsUtils::macString()) {
        EXPECT_NE(url.find("&mac=&"), std::string::npos) << url;
    }
}

TEST_F(LaunchTest, DownloadedSplashCountsDownSkipsAndStillAsksForThePermission) {
    markFirstRunDone();
    auto folder = CacheManager::flashImageFolder();
    fnd::Files::ensureDirectory(folder);
    fnd::Files::writeFileAtomically(folder / "ad.png", ui::Image::solid(ui::Color::red(), {10, 10})->pngData());
    auto defaults = fnd::UserDefaults::standard();
    defaults->setObject("ad.png", "FlashImagePathStr");
    defaults->setDouble(2.5, "FlashingDuration");
    launch();
    auto s = splash();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->skipButton());
    EXPECT_EQ(s->skipButton()->currentTitle(), "跳过 2");
    advance(std::chrono::seconds(1));
    EXPECT_EQ(s->skipButton()->currentTitle(), "跳过 2");  // the starting value shows twice

    ASSERT_TRUE(tap(s->skipButton()));
    EXPECT_FALSE(s->isSplashShowing());
    EXPECT_EQ(app().requestedNotificationSettings().size(), 1u);
    advance(std::chrono::milliseconds(1000));
    runUntilIdle();
    EXPECT_FALSE(splash());
    // The delayed end still arrives and asks once more.
    advance(std::chrono::milliseconds(600));
    EXPECT_EQ(app().requestedNotificationSettings().size(), 2u);
}

TEST_F(LaunchTest, AHugeSplashDurationIsClampedAndTheSplashStillEnds) {
    // The launch information's `stime` is the server's number, stored as a float.
    struct Case {
        const char* stime;
        double stored;
    };
    const Case cases[] = {{"1e39", 10}, {"3.4e38", 10}, {"1e10", 10}, {"10.5", 10}, {"2.5", 2.5}, {"-1e39", 0}, {"\"x\"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stime);
        QAVLoginUtil::saveLaunchInfoWithDict(fnd::Value::fromJSON(std::string(R"({"screen":{"stime":)") + c.stime + "}}"));
        EXPECT_DOUBLE_EQ(fnd::UserDefaults::standard()->doubleForKey("FlashingDuration"), c.stored);
    }

    // A duration an older version stored unclamped ends the splash all the same.
    markFirstRunDone();
    auto folder = CacheManager::flashImageFolder();
    fnd::Files::ensureDirectory(folder);
    fnd::Files::writeFileAtomically(folder / "ad.png", ui::Image::solid(ui::Color::red(), {10, 10})->pngData());
    auto defaults = fnd::UserDefaults::standard();
    defaults->setObject("ad.png", "FlashImagePathStr");
    defaults->setDouble(3.4e38, "FlashingDuration");
    launch();
    auto s = splash();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->skipButton());
    EXPECT_EQ(s->skipButton()->currentTitle(), "跳过 10");
    advance(std::chrono::milliseconds(9900));
    EXPECT_TRUE(s->isSplashShowing());
    advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(s->isSplashShowing());
    advance(std::chrono::seconds(1));
    runUntilIdle();
    EXPECT_FALSE(splash());
}

TEST_F(LaunchTest, TappingTheAdvertisementPostsTheJumpAndEndsTheSplash) {
    markFirstRunDone();
    auto folder = CacheManager::flashImageFolder();
    fnd::Files::ensureDirectory(folder);
    fnd::Files::writeFileAtomically(folder / "ad.png", ui::Image::solid(ui::Color::red(), {10, 10})->pngData());
    auto defaults = fnd::UserDefaults::standard();
    defaults->setObject("ad.png", "FlashImagePathStr");
    defaults->setObject(fnd::Value::dict({{"type", 12}, {"item", 3}, {"share", fnd::Value::dictionary()}}), "FlashJumpMessage");
    fnd::Value posted;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        FlashJumpNotification, [&](const fnd::Notification& n) { posted = n.userInfo; });
    launch();
    ASSERT_TRUE(tap(splash()->splashImageView()));
    EXPECT_EQ(posted.get("type").intValue(), 12);
    EXPECT_FALSE(splash()->isSplashShowing());
    // The tab bar opened what the advertisement names: banner code 12 selects the me tab.
    EXPECT_EQ(tabBar()->selectedIndex(), 3);
}

TEST_F(LaunchTest, ResourceSplashHasNoSkipAndEndsOnTimeEvenWithoutAPicture) {
    markFirstRunDone();
    auto defaults = fnd::UserDefaults::standard();
    // Named but missing (the caches were cleared), with a jump message stored.
    defaults->setObject("gone.png", "FlashImagePathStr");
    defaults->setObject(fnd::Value::dict({{"type", 12}, {"item", 3}}), "FlashJumpMessage");
    defaults->setDouble(0, "FlashingDuration");
    launch();
    auto s = splash();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isDownloadedSplash());
    EXPECT_FALSE(s->skipButton());
    EXPECT_TRUE(s->splashImageView()->gestureRecognizers().empty());
    advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(s->isSplashShowing());
    advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(s->isSplashShowing());
    advance(std::chrono::seconds(1));
    runUntilIdle();
    EXPECT_FALSE(splash());
    EXPECT_FALSE(app().requestedNotificationSettings().empty());
}

TEST_F(LaunchTest, FirstRunPlaysTheMovieThenWaitsForATapOnTheStill) {
    launch();
    auto s = splash();
    ASSERT_TRUE(s && s->movieView());
    EXPECT_TRUE(app().requestedNotificationSettings().empty());
    advance(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(StartPageView::kMovieSeconds)));
    EXPECT_FALSE(s->movieView()->superview());
    EXPECT_EQ(app().requestedNotificationSettings().size(), 1u);
    EXPECT_TRUE(splash());
    ASSERT_TRUE(tap(s->subviews().front()->subviews().front()));
    advance(std::chrono::milliseconds(500));
    runUntilIdle();
    EXPECT_FALSE(splash());
}

TEST_F(LaunchTest, LifeCycleShortcutSpotlightPushAndURLEntries) {
    markFirstRunDone();
    launch();
    passSplash();
    auto nav = delegate->navigationController();

    // Resigning and entering the background leave the app; becoming active returns.
    app().simulateResignActive();
    EXPECT_FALSE(delegate->inTheApp());
    app().simulateEnterBackground();
    app().simulateEnterForeground();
    app().simulateBecomeActive();
    EXPECT_TRUE(delegate->inTheApp());

    // A push while the app is in use only cancels the scheduled local notifications.
    app().scheduleLocalNotification({});
    app().simulateRemoteNotification(fnd::Value::dict({{"f", 12}, {"c", 2}}));
    runUntilIdle();
    EXPECT_EQ(tabBar()->selectedIndex(), 0);
    EXPECT_TRUE(app().scheduledLocalNotifications().empty());
    // The same push tapped from the background opens its page.
    app().simulateResignActive();
    app().simulateEnterBackground();
    delegate->notificationAction(fnd::Value::dict({{"f", 12}, {"c", 2}}), app());
    EXPECT_TRUE(delegate->inTheApp());
    EXPECT_EQ(tabBar()->selectedIndex(), 2);
    app().simulateEnterForeground();
    app().simulateBecomeActive();

    // The same Spotlight post twice pushes one detail page.
    ui::UserActivity activity{"com.zarv.topic", "", fnd::Value::dict({{"kCSSearchableItemActivityIdentifier", "88"}})};
    EXPECT_TRUE(app().simulateContinueUserActivity(activity));
    finishAnimations();
    EXPECT_TRUE(app().simulateContinueUserActivity(activity));
    finishAnimations();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->topicNumbel(), 88);
    EXPECT_EQ(detail->fromType(), 10u);

    // A deep link replaces everything above the tab bar with its page (here: a tab switch).
    app().simulateOpenURL("zarvdl://open?type=12&item=1");
    runUntilIdle();
    EXPECT_EQ(tabBar()->selectedIndex(), 1);
    EXPECT_EQ(svc::DeepLinkService::shared().routedURLs().back(), "zarvdl://open?type=12&item=1");

    // The shortcut clears the caches while the app runs.
    auto cached = CacheManager::jsonCacheFolder() / "x";
    fnd::Files::ensureDirectory(CacheManager::jsonCacheFolder());
    fnd::Files::writeFileAtomically(cached, "{}");
    EXPECT_TRUE(app().simulateShortcutItem({"Zarv.DeleteCache", "", "", "", {}}));
    EXPECT_FALSE(std::filesystem::exists(cached));
    EXPECT_TRUE(delegate->window()->isKeyWindow());
}

TEST_F(LaunchTest, ColdStartFromAPushRoutesItsPayload) {
    markFirstRunDone();
    launch(fnd::Value::dict(
        {{"UIApplicationLaunchOptionsRemoteNotificationKey", fnd::Value::dict({{"f", 12}, {"c", "3"}})}}));
    EXPECT_EQ(tabBar()->selectedIndex(), 3);
    EXPECT_TRUE(delegate->inTheApp());
}

TEST_F(LaunchTest, APushOpenedFromOutsideReportsTheClickForItsTypes) {
    markFirstRunDone();
    launch(fnd::Value::dict(
        {{"UIApplicationLaunchOptionsRemoteNotificationKey", fnd::Value::dict({{"f", 4}, {"c", "77"}})}}));
    runUntil([&] { return sentCount("user/pushClick.json") == 1; });
    auto report = lastSent("user/pushClick.json");
    EXPECT_EQ(report->method, "POST");
    EXPECT_EQ(report->param("f"), "4");
    EXPECT_EQ(report->param("c"), "77");

    // In use, a push is not a click; from the background a type-10 push is, a type-12 one is not.
    app().simulateRemoteNotification(fnd::Value::dict({{"f", 4}, {"c", "78"}}));
    app().simulateResignActive();
    app().simulateEnterBackground();
    delegate->notificationAction(fnd::Value::dict({{"f", 12}, {"c", 3}}), app());
    app().simulateEnterForeground();
    app().simulateBecomeActive();
    app().simulateResignActive();
    app().simulateEnterBackground();
    delegate->notificationAction(fnd::Value::dict({{"f", 10}, {"c", "79"}}), app());
    runUntil([&] { return sentCount("user/pushClick.json") == 2; });
    advance(std::chrono::seconds(60));
    std::vector<std::string> clicks;
    for (auto& r : sent().requestsFor("user/pushClick.json")) clicks.push_back(r.param("c"));
    EXPECT_THAT(clicks, ElementsAre("77", "79"));
}

}  // namespace
}  // namespace zarv::test
