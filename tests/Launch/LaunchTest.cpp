/*
 * Launches the app on a controlled clock and checks what the user and the server see: the splash
 * in its forms (bundled picture, downloaded advertisement, first-run movie), the requests sent,
 * and the routing of pushes, links and shortcuts. A test first prepares the user defaults and
 * files that the launch reads, then calls launch(), and then moves time with advance() or waits
 * for work with runUntil(). The end of a splash also asks for the notification permission, so
 * several tests count requestedNotificationSettings() to learn whether and how often a splash has
 * ended.
 */
#include <gmock/gmock.h>

#include "foundation/AwaitedWork.h"
#include "Core/AnalyticsUtils.h"
#include "App/AppDelegate.h"
#include "Core/CacheManager.h"
#include "App/InterestSelectViewController.h"
#include "App/MainTabBarViewController.h"
#include "Core/QAVLoginUtil.h"
#include "App/StartPageView.h"
#include "AppTest.h"
#include "Post/TieZiDetailViewController.h"
#include "UIDriver.h"
#include "foundation/Device.h"
#include "foundation/Digest.h"
#include "foundation/Files.h"
#include "foundation/LogCapture.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "media/MoviePlayer.h"
#include "services/Analytics.h"
#include "services/DeepLinkService.h"
#include "ui/Application.h"
#include "ui/Image.h"

namespace zarv::test {

namespace {

using ::testing::ElementsAre;

// Keeps the order of the requests, so a position in the result tells which of two was sent first.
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
    // Subviews run from back to front, so the last one is drawn on top.
    EXPECT_EQ(delegate->window()->subviews().back(), s);
    EXPECT_TRUE(delegate->inTheApp());
    ASSERT_EQ(app().shortcutItems().size(), 1u);
    EXPECT_EQ(app().shortcutItems()[0].type, "Zarv.DeleteCache");
    EXPECT_EQ(app().shortcutItems()[0].title, "清除缓存");

    // The activation ping, then the update check, in the order the app sent them.
    runUntil([&] { return sentCount("versionupdateinfo.json") > 0; });
    auto seen = paths(sent().requests());
    // Matched by prefix, because the ping's path carries a key after "ping/". The wait above has
    // already seen the update request, so only the ping needs the check before the positions are
    // compared.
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
    // The token is stored as text: 64 lower-case hexadecimal digits, which stand for 32 bytes. A
    // space, a bracket or an upper-case digit would fail the next check.
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(LaunchTest, PingEscapesEveryValueAndSendsEmptyMissingIdentifiers) {
    // The name covers two kinds of escape: 小 becomes its three UTF-8 bytes, %E5%B0%8F, and a space
    // becomes %20 and not a plus sign.
    fnd::Device::setName("小明 的 iPhone");
    const std::string url = AnalyticsUtils::pingURL();
    EXPECT_NE(url.find("devicename=%E5%B0%8F%E6%98%8E%20%E7%9A%84%20iPhone&"), std::string::npos) << url;
    // A missing identifier keeps its key with nothing after the equals sign. The & on both sides
    // makes the match cover the whole parameter.
    EXPECT_NE(url.find("&idfa=&"), std::string::npos) << url;
    EXPECT_NE(url.find("/ping/5f3a9c1e7b2d4068a1c9e3f7/?"), std::string::npos) << url;
    // Whether macString() gives a value can depend on the machine, so the empty form is checked
    // only when it gives none.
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
    // The defaults hold the file's name alone, and the folder comes from CacheManager. The picture
    // has to exist under that name, or the launch falls back to the resource splash.
    defaults->setObject("ad.png", "FlashImagePathStr");
    defaults->setDouble(2.5, "FlashingDuration");
    launch();
    auto s = splash();
    ASSERT_TRUE(s);
    EXPECT_TRUE(isShown(s, "跳过 2"));
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(isShown(s, "跳过 2"));  // the starting value shows twice

    ASSERT_TRUE(tapText(s, "跳过 2"));
    // isSplashShowing() turns false as soon as the splash ends, while splash() still finds the
    // view until its fade is over and it has left the window. The two are therefore checked at
    // different times.
    EXPECT_FALSE(s->isSplashShowing());
    EXPECT_EQ(app().requestedNotificationSettings().size(), 1u);
    advance(std::chrono::milliseconds(1000));
    runUntilIdle();
    EXPECT_FALSE(splash());
    // The delayed end still arrives and asks once more.
    advance(std::chrono::milliseconds(600));
    // By now 1 + 1 + 0.6 = 2.6 s have passed on the clock, just beyond the stored 2.5 s. Skipping
    // does not cancel the timed end, so the count goes from 1 to 2.
    EXPECT_EQ(app().requestedNotificationSettings().size(), 2u);
}

TEST_F(LaunchTest, AHugeSplashDurationIsClampedAndTheSplashStillEnds) {
    // The launch information's `stime` is the server's number, stored as a float.
    struct Case {
        const char* stime;
        double stored;
    };
    // The largest float is about 3.4e38, so 1e39 and -1e39 fall outside its range while 3.4e38
    // still fits. Values above 10 are stored as 10, a value in range such as 2.5 is kept, and a
    // negative number or a text gives 0.
    const Case cases[] = {{"1e39", 10}, {"3.4e38", 10}, {"1e10", 10}, {"10.5", 10}, {"2.5", 2.5}, {"-1e39", 0}, {"\"x\"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stime);
        // The value is spliced into the JSON as it stands, so "x" with its quotes arrives as a
        // string and the other cases as numbers.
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
    // Written straight to the defaults, past the clamp in saveLaunchInfoWithDict(), so the splash
    // has to limit the value itself when it reads it.
    defaults->setDouble(3.4e38, "FlashingDuration");
    launch();
    auto s = splash();
    ASSERT_TRUE(s);
    EXPECT_TRUE(isShown(s, "跳过 10"));
    // 9.9 s and then 0.1 s bracket the end at exactly 10 s. The further second below is for the
    // fade.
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
    ASSERT_TRUE(tap(findById<ui::ImageView>(splash(), "splash.picture")));
    EXPECT_EQ(posted.get("type").intValue(), 12);
    // The ended splash is still in the window while it fades, so splash() can be used here without
    // a null check.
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
    // A stored duration of 0 does not end this splash at once: it still shows at 999 ms and is
    // over at 1000 ms.
    defaults->setDouble(0, "FlashingDuration");
    launch();
    auto s = splash();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isDownloadedSplash());
    EXPECT_FALSE(findById<ui::Button>(s, "splash.skip"));
    // The stored jump message must not make the picture tappable when the advertisement it belongs
    // to is not the one on screen.
    EXPECT_TRUE(findById<ui::ImageView>(s, "splash.picture")->gestureRecognizers().empty());
    advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(s->isSplashShowing());
    advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(s->isSplashShowing());
    advance(std::chrono::seconds(1));
    runUntilIdle();
    EXPECT_FALSE(splash());
    EXPECT_FALSE(app().requestedNotificationSettings().empty());
}

// The mean difference of two pictures of one size over a grid of their pixels (0 to 255).
double meanDifference(const ui::Image& a, const ui::Image& b) {
    double sum = 0;
    int n = 0;
    // Every seventh pixel is sampled in both directions, so a width of 750 gives 108 columns. The
    // bounds come from a alone, so b must be at least as large.
    for (int y = 0; y < a.pixelHeight(); y += 7)
        for (int x = 0; x < a.pixelWidth(); x += 7, ++n) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            // The three channels are averaged: pure red against black gives 255 / 3 = 85.
            sum += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) / 3.0;
        }
    // A picture without pixels leaves n at 0 and gives 0 instead of a division by zero.
    return n ? sum / n : 0;
}

// Climbs the superview chain starting with the view itself, so the ancestor counts as inside
// itself. A null view, as from a hit test that found nothing, skips the loop and gives false.
bool isInside(std::shared_ptr<ui::View> view, const std::shared_ptr<ui::View>& ancestor) {
    for (; view; view = view->superview())
        if (view == ancestor) return true;
    return false;
}

TEST_F(LaunchTest, FirstRunPlaysTheIntroThatEndsOnTheStillUntilATapShowsTheInterestPicker) {
    // markFirstRunDone() is left out on purpose: without that flag the launch plays the movie.
    launch();
    auto s = splash();
    ASSERT_TRUE(s && s->moviePlayer());
    // The middle of the 375 x 667 screen, rounded down.
    const ui::Point centre{187, 333};
    EXPECT_TRUE(isInside(delegate->window()->hitTest(centre), s->moviePlayer()->view()));
    // The first frame comes from the decoding worker.
    const auto workersDone = [&] { return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) == 0; };
    // currentFrame() is null until the worker has delivered a picture, so the wait has to come
    // before the frame is used.
    runUntil([&] { return s->moviePlayer()->currentFrame() != nullptr; });
    EXPECT_EQ(s->moviePlayer()->currentFrame()->pixelWidth(), 750);

    // The movie plays on the clock, frame after frame, with no permission request until its end.
    ui::ImagePtr first = s->moviePlayer()->currentFrame(), last;
    int changes = 0;
    bool askedWhilePlaying = false;
    fnd::Duration played{};
    // The splash lets go of its player when the movie ends, and that ends the loop. The 30 s limit
    // keeps an endless movie from hanging the test; it then fails the 10 s check below.
    while (s->moviePlayer() && played < std::chrono::seconds(30)) {
        auto frame = s->moviePlayer()->currentFrame();
        // Frames are compared by pointer, not by pixels. The last frame starts as null, so the
        // first pass counts as one change.
        if (frame != last) ++changes;
        last = frame;
        // Sampled before the clock moves, while the player still exists, so the request that comes
        // with the movie's end is not taken for an early one.
        askedWhilePlaying = askedWhilePlaying || !app().requestedNotificationSettings().empty();
        advance(std::chrono::milliseconds(20));
        // Decoding runs on a worker and not on the test's clock. Waiting for it after each step
        // keeps a slow machine from skipping frames and lowering the count of changes.
        runUntil(workersDone);
        played += std::chrono::milliseconds(20);
    }
    EXPECT_FALSE(askedWhilePlaying);
    // A pass adds at most one change per 20 ms step, so more than 50 changes need over a second of
    // moving picture.
    EXPECT_GT(changes, 50);
    EXPECT_GT(played, std::chrono::seconds(2));
    EXPECT_LT(played, std::chrono::seconds(10));
    ASSERT_TRUE(last);
    EXPECT_GT(meanDifference(*first, *last), 5) << "the frames change";

    // It ends on the still picture, which is what its last frame showed.
    auto stillButton = findById<ui::Button>(s, "splash.poster");
    auto still = stillButton->currentBackgroundImage();
    ASSERT_TRUE(still);
    // The sizes must agree before meanDifference() reads both pictures at the same positions.
    ASSERT_EQ(still->pixelWidth(), last->pixelWidth());
    ASSERT_EQ(still->pixelHeight(), last->pixelHeight());
    // A movie frame need not equal the still pixel for pixel, so a small difference is allowed,
    // below the 5 that the first and last frames must exceed.
    EXPECT_LT(meanDifference(*still, *last), 4);
    EXPECT_EQ(delegate->window()->hitTest(centre), stillButton);
    EXPECT_EQ(app().requestedNotificationSettings().size(), 1u);

    // The still waits for the tap, however long.
    advance(std::chrono::minutes(2));
    runUntilIdle();
    ASSERT_EQ(splash(), s);
    EXPECT_EQ(delegate->window()->hitTest(centre), stillButton);

    // The tap fades it out and leaves the interest picker on screen.
    ASSERT_TRUE(tap(stillButton));
    advance(std::chrono::milliseconds(500));
    runUntilIdle();
    EXPECT_FALSE(splash());
    auto picker = std::dynamic_pointer_cast<InterestSelectViewController>(tabBar()->presentedViewController());
    ASSERT_TRUE(picker);
    // Being presented is not enough: the hit test shows that the picker, and no leftover of the
    // splash, receives the touch.
    EXPECT_TRUE(isInside(delegate->window()->hitTest(centre), picker->view()));
    EXPECT_TRUE(isVisible(*findViewByText(delegate->window(), "选择你感兴趣的")));
}

TEST_F(LaunchTest, AMovieThatCannotBePlayedShowsTheStillAtOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> contents;  // nothing: the file is missing
    };
    const std::vector<Case> cases = {{"missing", std::nullopt}, {"not a movie", "just a few words"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto movie = bundleDir() / StartPageView::kMovieName;
        movie.replace_extension(StartPageView::kMovieType);
        // Each round starts without the file, and removing one that is already gone is no error.
        // The first case leaves it missing, and the second puts text in its place.
        std::filesystem::remove(movie);
        if (c.contents) fnd::Files::writeFileAtomically(movie, *c.contents);
        // Requests add up over the rounds, so each round compares with its own starting count.
        const size_t asked = app().requestedNotificationSettings().size();
        auto s = StartPageView::newStartPageView();
        // A file is opened on the decoding worker, which tells the player on a later turn.
        runUntil([&] { return !s->moviePlayer(); });
        auto stillButton = findById<ui::Button>(s, "splash.poster");
        ASSERT_TRUE(stillButton);
        // This splash was made directly and not by a launch, so the view itself is asked for the
        // hit and not the window.
        EXPECT_EQ(s->hitTest({187, 333}), stillButton);
        EXPECT_EQ(app().requestedNotificationSettings().size(), asked + 1);
    }
}

TEST_F(LaunchTest, TheLaunchDownloadsTheAnnouncedSplashOnceAndKeepsIt) {
    markFirstRunDone();
    fnd::LogCapture log;
    launch();
    auto defaults = fnd::UserDefaults::standard();
    // The stored name alone could appear while another download is still open, so the answers are
    // awaited too. The emptiness check is needed because all_of is true for an empty list.
    runUntil([&] {
        auto downloads = sent().requestsFor("pic/splash/spring.png");
        return !defaults->stringForKey("FlashImagePathStr").empty() && !downloads.empty() &&
               std::all_of(downloads.begin(), downloads.end(), [](auto& r) { return r.answered; });
    });
    runUntilIdle();
    EXPECT_EQ(sentCount("pic/splash/spring.png"), 1u);
    EXPECT_FALSE(log.contains("does not match"));
    // The file kept is the picture the launch information announced.
    const std::string sha1 = defaults->objectForKey("FlashJumpMessage").get("sha1").stringValue();
    const auto kept = fnd::Files::readFile(CacheManager::flashImageFolder() / defaults->stringForKey("FlashImagePathStr"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(fnd::Digest::sha1Hex(*kept), sha1);
    // The digest shows that the bytes are the announced ones; loading them shows that they also
    // decode as a picture.
    EXPECT_TRUE(ui::Image::fromFile(CacheManager::flashImageFolder() / defaults->stringForKey("FlashImagePathStr")));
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
    // The tab stays at 0 although the payload names 2. The same payload does select tab 2 below,
    // so it is the app's state that decides.
    EXPECT_EQ(tabBar()->selectedIndex(), 0);
    EXPECT_TRUE(app().scheduledLocalNotifications().empty());
    // The same push tapped from the background opens its page.
    app().simulateResignActive();
    app().simulateEnterBackground();
    delegate->notificationAction(fnd::Value::dict({{"f", 12}, {"c", 2}}), app());
    // notificationAction() marks the app as in use itself, before the foreground and active events
    // that follow.
    EXPECT_TRUE(delegate->inTheApp());
    EXPECT_EQ(tabBar()->selectedIndex(), 2);
    app().simulateEnterForeground();
    app().simulateBecomeActive();

    // The same Spotlight post twice pushes one detail page.
    ui::UserActivity activity{"com.zarv.topic", "", fnd::Value::dict({{"kCSSearchableItemActivityIdentifier", "88"}})};
    EXPECT_TRUE(app().simulateContinueUserActivity(activity));
    // The first push has to finish, so that the second activity meets a settled stack with the
    // detail page on top.
    finishAnimations();
    EXPECT_TRUE(app().simulateContinueUserActivity(activity));
    finishAnimations();
    // The tab bar and one detail page.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    runUntil([&] { return lastSent("topic/info.json").has_value(); });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "88");
    EXPECT_EQ(lastSent("topic/info.json")->param("banner"), "0");  // not opened from a push

    // A deep link replaces everything above the tab bar with its page (here: a tab switch).
    app().simulateOpenURL("zarvdl://open?type=12&item=1");
    runUntilIdle();
    // The tab was 2 before the link, so index 1 can only come from its item=1.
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
    // Here c is the text "3", while the payloads above carry a number; both forms select a tab.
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
    // The tapped push has already put the app in use. It becomes active and is left again, so that
    // the next push also arrives from the background.
    app().simulateEnterForeground();
    app().simulateBecomeActive();
    app().simulateResignActive();
    app().simulateEnterBackground();
    delegate->notificationAction(fnd::Value::dict({{"f", 10}, {"c", "79"}}), app());
    runUntil([&] { return sentCount("user/pushClick.json") == 2; });
    // The extra minute gives a late or repeated report time to appear before the whole list is
    // compared.
    advance(std::chrono::seconds(60));
    std::vector<std::string> clicks;
    for (auto& r : sent().requestsFor("user/pushClick.json")) clicks.push_back(r.param("c"));
    // The match is exact and ordered: 78 arrived in use and 3 belonged to a type-12 push, so
    // neither may appear.
    EXPECT_THAT(clicks, ElementsAre("77", "79"));
}

}  // namespace
}  // namespace zarv::test
