/*
 * Drives the launched app through its tab bar page: footer buttons and hint badges, permission and
 * network alerts, the notification reminder, the search index and the picture transition between
 * two pages. The tests act by taps, posted notifications or direct calls, then move animations and
 * requests along with finishAnimations, advance or runUntil before they read views, sent requests
 * or stored values. An expectation placed before such a call therefore checks what happens at
 * once, and one placed after it checks the settled state. The last fixture builds footer buttons
 * directly and launches nothing.
 */
#include <algorithm>
#include <thread>

#include "App/MainTabBarViewController.h"
#include "AppTest.h"
#include "Core/AuthorityCheckUtils.h"
#include "Category/VOZedorSystem.h"
#include "Mall/NewShoppingController.h"
#include "Widgets/TagImageView.h"
#include "Post/TieZiDetailViewController.h"
#include "UIDriver.h"
#include "Core/QAVReadHintView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "net/Reachability.h"
#include "services/Analytics.h"
#include "services/MediaAuthorization.h"
#include "services/SpotlightIndex.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/ImageView.h"

namespace zarv::test {

class TabBarTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        markFirstRunDone();
        launch();
        passSplash();
        // Cleared last, so that events logged during launch and splash do not enter the exact
        // counts below, such as the single mainTabBarSelect after the first tap.
        svc::Analytics::shared().clear();
    }
    // Alerts are looked up on the navigation controller, not on the tab bar page. A null result is
    // what the tests read as "no alert is up", so an alert left open by one step would spoil the
    // next check.
    std::shared_ptr<ui::ViewController> presented() { return tabBar()->navigationController()->presentedViewController(); }
    // The four tab buttons along the footer, left to right, and the badge on each.
    std::vector<std::shared_ptr<FootNavView>> tabButtons() {
        auto buttons = findAll<FootNavView>(tabBar()->view());
        // Sorted by x so that index i here is the same tab as viewControllers()[i], whatever order
        // the view search returns. The x values compare only while the buttons share one
        // superview.
        std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
        return buttons;
    }
    // Flattened in button order, so badges()[i] belongs to button i only while each button holds
    // exactly one badge. The views are searched afresh on each call.
    std::vector<std::shared_ptr<QAVReadHintView>> badges() {
        std::vector<std::shared_ptr<QAVReadHintView>> out;
        for (const auto& button : tabButtons())
            for (const auto& badge : findAll<QAVReadHintView>(button)) out.push_back(badge);
        return out;
    }
};

TEST_F(TabBarTest, SwitchingAndReselectingTabs) {
    auto bar = tabBar();
    const auto buttons = tabButtons();
    ASSERT_EQ(buttons.size(), 4u);
    // The buttons sit 2 points below the footer bar.
    EXPECT_EQ(buttons[0]->frame().maxY(), bar->view()->bounds().height() + 2);
    // A fixed number, unlike the check above, which follows the view's bounds: it holds only while
    // the footer is laid out for a screen of that height.
    EXPECT_EQ(findById<ui::View>(bar->view(), "tabBar.foot")->frame().maxY(), 667);
    EXPECT_TRUE(bar->isTabBarHidden());

    auto mall = std::dynamic_pointer_cast<NewShoppingController>(bar->viewControllers()[2]);
    ASSERT_TRUE(mall);
    // Asked before anything calls mall->view(), because a view controller loads its view on first
    // access and the check would then fail.
    EXPECT_FALSE(mall->isViewLoaded());
    ASSERT_TRUE(tap(buttons[2]));  // told before its list exists: the page's own load only
    EXPECT_EQ(bar->selectedIndex(), 2);
    runUntil([&] { return sentCount("shop/home.json") == 1; });
    auto events = svc::Analytics::shared().eventsNamed("mainTabBarSelect");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes.get("页面选择").stringValue(), "商城");
    // Button 2 is left out because it is now the selected one; the other three must still show
    // their normal image.
    for (int i : {0, 1, 3}) EXPECT_EQ(findById<ui::ImageView>(buttons[i], "tabBar.itemIcon")->image(), buttons[i]->normalImage());

    // Tapped again: back to the top of its list, no event, no reload.
    findById<QAVTableView>(mall->view(), "page.table")->setContentOffset({0, 300});
    ASSERT_TRUE(tap(buttons[2]));
    finishAnimations();
    // The top of this list is offset -65, not 0, so a scroll back to plain 0 would fail here.
    EXPECT_EQ(findById<QAVTableView>(mall->view(), "page.table")->contentOffset().y, -65);
    // Gives an unwanted reload the time to go out. Without it the count of 1 below would prove
    // nothing.
    runUntilIdle();
    EXPECT_EQ(sentCount("shop/home.json"), 1u);
    EXPECT_EQ(svc::Analytics::shared().eventsNamed("mainTabBarSelect").size(), 1u);
    // Chosen again later, the page reloads its first page.
    ASSERT_TRUE(tap(buttons[0]));
    ASSERT_TRUE(tap(buttons[2]));
    runUntil([&] { return sentCount("shop/home.json") == 2; });
    EXPECT_EQ(lastSent("shop/home.json")->param("start"), "0");
    // Four taps make three events: tab 2, then tab 0, then tab 2 again. The tap on the tab already
    // selected adds none.
    EXPECT_EQ(svc::Analytics::shared().eventsNamed("mainTabBarSelect").size(), 3u);
}

TEST_F(TabBarTest, HintBadgesAndOutOfRangeLocations) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Sends the hint the way the rest of the app would, through the notification centre, with the
    // tab index and the number in the user info.
    auto hint = [&](int location, int number) {
        center.post(kMainTableBarViewControllerHint, {}, fnd::Value::dict({{"location", location}, {"number", number}}));
    };
    hint(3, 12);
    ASSERT_EQ(badges().size(), 4u);
    EXPECT_TRUE(isShown(badges()[3], "12"));
    hint(1, 5);
    EXPECT_TRUE(badges()[1]->isCanPoint());
    hint(1, 0);
    EXPECT_FALSE(badges()[1]->isCanPoint());
    hint(4, 7);  // no such item: ignored
    hint(-1, 7);
    // The loop covers badge 3 too, which was given 12 above and never reset. So isCanPoint() does
    // not tell whether a badge shows a number; that is checked by its text.
    for (auto& h : badges()) EXPECT_FALSE(h->isCanPoint());
    // Catches an index that is clamped to the first or last tab instead of being ignored: the 7
    // would then show up somewhere in the page.
    EXPECT_TRUE(isNotShown(tabBar()->view(), "7"));
}

TEST_F(TabBarTest, PermissionChecksGuideToTheSettings) {
    using svc::MediaAuthorization;
    int ok = 0, failed = 0;
    AuthorityCheckUtils::cameraAuthorityCheckSuccess(AppEnvironment::current(), [&] { ++ok; }, [&] { ++failed; });
    // Read with no loop run in between, so the success callback has to run before the check
    // returns.
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(presented());

    // With the camera denied, the same call must run the failure callback and also put up the
    // alert that leads to the settings.
    MediaAuthorization::setStatus(MediaAuthorization::Medium::Video, MediaAuthorization::Denied);
    AuthorityCheckUtils::cameraAuthorityCheckSuccess(AppEnvironment::current(), [&] { ++ok; }, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "没有权限");
    EXPECT_EQ(alert->message(), "请开启隐私中的相机权限");
    finishAnimations();
    ASSERT_TRUE(pressAlertButton("确定"));
    // The alert has to be gone before the network part starts, since that part begins by expecting
    // nothing presented.
    finishAnimations();
    EXPECT_EQ(app().openedURLs().back().url, ui::Application::kOpenSettingsURLString);

    // Losing the network warns; Wi-Fi to cellular does not.
    net::Reachability::shared()->setStatusForTesting(net::Reachability::ReachableViaWWAN);
    runUntilIdle();
    EXPECT_FALSE(presented());
    net::Reachability::shared()->setStatusForTesting(net::Reachability::NotReachable);
    runUntilIdle();
    alert = std::dynamic_pointer_cast<ui::AlertController>(presented());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "没有网络");
    finishAnimations();
}

TEST_F(TabBarTest, NotificationReminderAtMostEveryFourteenDays) {
    // The launch granted notifications; switch them off.
    app().setUserNotificationSettingsHook([](const ui::UserNotificationSettings&) { return ui::UserNotificationSettings{}; });
    app().registerUserNotificationSettings({});
    runUntilIdle();
    auto defaults = fnd::UserDefaults::standard();
    // With no stored time the reminder is due at once. Removing the key makes this first check
    // independent of whatever the launch stored.
    defaults->removeObjectForKey(AuthorityCheckUtils::kPushNotificationCheckTime);
    AuthorityCheckUtils::pushNotificationCheck(AppEnvironment::current());
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->title(), "温馨提示");
    const int64_t stored = defaults->integerForKey(AuthorityCheckUtils::kPushNotificationCheckTime);
    EXPECT_GT(stored, 0);
    finishAnimations();
    ASSERT_TRUE(pressAlertButton("遗憾错过"));
    // Closes the first reminder completely, so that presented() is null when the next check looks
    // for a new one.
    finishAnimations();

    // Fourteen days since the reminder to the millisecond: not yet; a millisecond more: again. The
    // stored time moves back rather than the clock forward, which would run every timer of the
    // launched app for fourteen days.
    const int64_t nowMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(loop().wallNow().time_since_epoch()).count();
    // The elapsed time is now exactly the interval, 1,209,600,000 ms for fourteen days, and the
    // reminder needs strictly more. This relies on the loop's clock standing still since nowMs was
    // read, so nothing may advance it from here to the last expectation.
    defaults->setInteger(nowMs - AuthorityCheckUtils::kReminderIntervalMs, AuthorityCheckUtils::kPushNotificationCheckTime);
    AuthorityCheckUtils::pushNotificationCheck(AppEnvironment::current());
    EXPECT_FALSE(presented());
    defaults->setInteger(nowMs - AuthorityCheckUtils::kReminderIntervalMs - 1, AuthorityCheckUtils::kPushNotificationCheckTime);
    AuthorityCheckUtils::pushNotificationCheck(AppEnvironment::current());
    EXPECT_TRUE(presented());
    // Showing the reminder overwrites the old time with the present one, which starts the next
    // fourteen days.
    EXPECT_EQ(defaults->integerForKey(AuthorityCheckUtils::kPushNotificationCheckTime), nowMs);
    finishAnimations();
}

TEST_F(TabBarTest, SpotlightKeepsOneTopicItemAndWidgetBannersGoToTheAppGroup) {
    auto post = [](int id, fnd::Value blocks, fnd::Value tags) {
        return fnd::Value::dict({{"id", id}, {"title", "帖子" + std::to_string(id)}, {"imageText", blocks}, {"imagetags", tags}});
    };
    auto& index = svc::SpotlightIndex::defaultIndex();
    // One text block and no tags: the block's text becomes the description, and the keywords are
    // just the three fixed ones.
    VOZedorSystem::addSearchableItem(post(
        1, fnd::Value::array({fnd::Value::dict({{"t", 1}, {"c", "第一段"}})}), fnd::Value::array()));
    runUntil([&] { return index.items().size() == 1; });
    auto first = index.items()[0];
    EXPECT_EQ(first.domainIdentifier, "Topic");
    EXPECT_EQ(first.uniqueIdentifier, "1");
    EXPECT_EQ(first.contentDescription, "第一段");
    EXPECT_TRUE(first.thumbnailURL.empty());
    EXPECT_EQ(first.keywords, (std::vector<std::string>{"Zarv", "zarv", "经典"}));

    // The baseline for the wait below. Waiting for one item would end at once, because the first
    // post is already in the index; two further index requests mark the second post as finished.
    const int before = index.requestCount();
    // The picture block comes first and the text second, so the description has to be found by
    // block type, not by position. The empty tag entry must add no keyword, while the named one
    // goes ahead of the fixed three.
    VOZedorSystem::addSearchableItem(
        post(2, fnd::Value::array({fnd::Value::dict({{"t", 2}, {"pic", fnd::Value::dict({{"img", server.urlFor("pic/card/c1.png")}})}}),
                                   fnd::Value::dict({{"t", 1}, {"c", "正文"}})}),
             fnd::Value::array({fnd::Value::dict({{"name", "球鞋"}}), fnd::Value::dict({})})));
    runUntil([&] { return index.requestCount() == before + 2; });
    // Still one item: the second post has replaced the first instead of joining it.
    ASSERT_EQ(index.items().size(), 1u);
    auto second = index.items()[0];
    EXPECT_EQ(second.uniqueIdentifier, "2");
    EXPECT_EQ(second.contentDescription, "正文");
    EXPECT_FALSE(second.thumbnailData.empty());
    EXPECT_EQ(second.keywords, (std::vector<std::string>{"球鞋", "Zarv", "zarv", "经典"}));

    auto banners = fnd::Value::array({fnd::Value::dict({{"type", 7}, {"item", "http://x/"}})});
    VOZedorSystem::addWidgetWithBanners(banners);
    // Read from the shared suite, not from the standard defaults, and compared as a whole: the
    // list must be stored unchanged.
    EXPECT_EQ(fnd::UserDefaults::suite("group.com.zarv.app")->arrayForKey("Banners"), banners);
}

TEST_F(TabBarTest, TagMoveFliesTheTaggedPictureAndPopsBackTheSameWay) {
    auto bar = tabBar();
    auto nav = bar->navigationController();
    auto card = TagImageView::create({20, 100, 100, 100});
    card->setImage(ui::Image::solid(ui::Color::red(), {10, 10}));
    card->setTagModels(fnd::Value::array({fnd::Value::dict({{"name", "标签"}, {"x", 10}, {"y", 20}})}));
    // The two ends of the flight: the card sits on the selected tab's page, the target on the page
    // about to be pushed. The target's frame is where the copy must land.
    bar->selectedViewController()->view()->addSubview(card);
    auto post = std::make_shared<TieZiDetailViewController>();
    auto target = std::make_shared<ui::ImageView>(ui::Rect{0, 64, 375, 320});
    post->view()->addSubview(target);

    // The home feed's own tagged pictures are not the flight's copy.
    auto before = findAll<TagImageView>(nav->view());
    bar->pushViewController(post, card, target, 0.6);
    // While it flies, the views themselves are invisible and a tag picture copy carries the tags.
    EXPECT_EQ(card->alpha(), 0);
    EXPECT_EQ(target->alpha(), 0);
    auto copies = findAll<TagImageView>(nav->view());
    // Takes away the tagged pictures that were there before the push; with the post page's own
    // head picture removed next, just the flying copy should be left.
    std::erase_if(copies, [&](const auto& v) { return std::find(before.begin(), before.end(), v) != before.end(); });
    std::erase(copies, findById<TagImageView>(post->view(), "post.headPicture"));  // the page's own head picture
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->showImg(), card->showImg());
    EXPECT_EQ(findAllByTextContaining(copies[0], "标签").size(), 1u);  // the tag it carries
    EXPECT_EQ(copies[0]->frame(), (ui::Rect{0, 64, 375, 320}));  // its end frame, applied at once
    // Matches the 0.6 seconds passed to the push, so the transition is over after this step.
    advance(std::chrono::milliseconds(600));
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), post);
    EXPECT_EQ(card->alpha(), 1);
    EXPECT_EQ(target->alpha(), 1);
    // The local list still holds the copy, which is why it can be asked for its superview after
    // the transition has taken it out.
    EXPECT_FALSE(copies[0]->superview());
    // The post page becomes the navigation delegate, which lets it supply the animation for its
    // own pop below.
    EXPECT_EQ(nav->delegate(), std::dynamic_pointer_cast<ui::NavigationControllerDelegate>(post));

    // Back: the pop runs the same move the other way.
    nav->popViewController(true);
    EXPECT_EQ(card->alpha(), 0);
    advance(std::chrono::milliseconds(600));
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), bar);
    EXPECT_EQ(card->alpha(), 1);
    EXPECT_EQ(target->alpha(), 1);

    // Scrolled past the line, the post page pops with the platform's animation.
    post->setNormalPOP(true);
    EXPECT_FALSE(post->animationControllerForOperation(*nav, ui::NavigationOperation::Pop, post, bar));
    post->setNormalPOP(false);
    EXPECT_TRUE(post->animationControllerForOperation(*nav, ui::NavigationOperation::Pop, post, bar));
}

// Needs no launched app: the buttons are created directly and are in no window.
class FootNavViewTest : public ZarvTest {};

TEST_F(FootNavViewTest, SelectAndUnselectInBothForms) {
    auto normal = ui::Image::solid(ui::Color::gray(), {10, 10});
    auto selected = ui::Image::solid(ui::Color::red(), {10, 10});
    // The form with a normal and a selected image. The width is a quarter of a 375 point footer:
    // 375 / 4 = 93.75.
    auto pair = FootNavView::initWithFrame({0, 0, 93.75, 49}, normal, selected);
    int calls = 0;
    pair->setSelectFootNavBtn([&](FootNavView&) { ++calls; });
    pair->setBtnSelect(true);
    pair->setBtnSelect(true);
    EXPECT_EQ(calls, 2);  // as a tap does, every time
    // The selected image is read only after 300 ms, whereas going back to the normal image is
    // checked at once.
    advance(std::chrono::milliseconds(300));
    EXPECT_EQ(findById<ui::ImageView>(pair, "tabBar.itemIcon")->image(), selected);
    pair->setBtnSelect(false);
    EXPECT_EQ(findById<ui::ImageView>(pair, "tabBar.itemIcon")->image(), normal);

    auto titled = FootNavView::initWithFrame({0, 0, 80, 49}, normal, "首页");
    titled->setBtnSelect(true);
    // Selecting twice must not move the icon twice: after one unselect it has to be back at y 3
    // with no transform left.
    titled->setBtnSelect(true);
    EXPECT_TRUE(titled->isSelect());
    titled->setBtnSelect(false);
    advance(std::chrono::seconds(2));
    EXPECT_EQ(findById<ui::Label>(titled, "tabBar.itemTitle")->alpha(), 1);
    EXPECT_DOUBLE_EQ(findById<ui::ImageView>(titled, "tabBar.itemIcon")->frame().y(), 3);
    EXPECT_TRUE(findById<ui::ImageView>(titled, "tabBar.itemIcon")->transform().isIdentity());
}

}  // namespace zarv::test
