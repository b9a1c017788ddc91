#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <functional>

#include "App/AppShell.h"
#include "App/InterestSelectViewController.h"
#include "App/MainTabBarViewController.h"
#include "App/StartPageView.h"
#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Home/MainPageTopicCell_3.h"
#include "Home/MainPageTopicsCell.h"
#include "Home/MainPageViewController.h"
#include "Home/MainTopicListViewController.h"
#include "Home/QAVPromptView.h"
#include "Home/TopicListViewController.h"
#include "Message/MessagePageMainViewController.h"
#include "Widgets/PhotoTagView.h"
#include "Widgets/TagImageView.h"
#include "Post/TieZiDetailViewController.h"
#include "UIDriver.h"
#include "Widgets/FootNavView.h"
#include "Widgets/LoopSlideView.h"
#include "Widgets/QAVTableView.h"
#include "services/Analytics.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "foundation/UserDefaults.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;
using demo::Reply;
using json = nlohmann::json;

const std::string kFeed = "home/home101.json";

json postRow(int64_t id, const std::string& title) {
    return {{"f", 1}, {"topic", {{"id", id}, {"title", title}, {"pics", json::array()}, {"reply", 1}, {"praise", 2}}}};
}
json adRow(int type) {
    return {{"f", 2}, {"ad", {{"pic", {{"img", ""}}}, {"type", type}, {"item", "20001"}, {"share", json::object()}}}};
}
json page(json rows, int total, int misstopic = 0, int missdate = 0, json ads = json::array(), json cards = json::array()) {
    return {{"total", total}, {"misstopic", misstopic}, {"missdate", missdate}, {"ads", ads}, {"cards", cards}, {"datas", rows}};
}

class MainPageViewControllerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server.clearReplies("home/home101.json");  // the demo feed, with its missed-posts counts
        markFirstRunDone();
    }
    // Launches to the feed, waits for the server's first page and closes the greeting it brings.
    void start() {
        launch();
        passSplash();
        runUntil([&] { return home() && shownRowCount(home()->view()) > 0; });
        advance(2100ms);
        runUntilIdle();
        for (auto& p : prompts()) p->closeBtnClick();
        finishAnimations();
        runUntilIdle();
    }
    std::shared_ptr<MainPageViewController> home() {
        auto bar = tabBar();
        if (!bar || bar->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<MainPageViewController>(bar->viewControllers()[0]);
    }
    std::shared_ptr<ui::ViewController> top() { return tabBar()->navigationController()->topViewController(); }
    std::vector<std::shared_ptr<QAVPromptView>> prompts() { return findAll<QAVPromptView>(window()); }
    ui::TableView& list() { return *shownTable(home()->view()); }
    // The tab bar's buttons, pictures, left to right.
    std::vector<std::shared_ptr<FootNavView>> tabButtons() {
        auto buttons = findAll<FootNavView>(tabBar()->view());
        std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
        return buttons;
    }
    void settle() {
        advance(1s);
        runUntilIdle();
    }
};

TEST_F(MainPageViewControllerTest, PagesTheFeedAndRefreshesAtTheLoadedDepth) {
    start();
    auto sentFirst = lastSent(kFeed);
    ASSERT_TRUE(sentFirst);
    EXPECT_EQ(sentFirst->param("start"), "0");
    EXPECT_EQ(sentFirst->param("size"), "20");
    EXPECT_EQ(sentFirst->param("type"), "1");
    ASSERT_EQ(rowHeights(list()).size(), 20u);
    EXPECT_EQ(rowHeights(list())[2], 288);  // the ad right before a post
    EXPECT_EQ(rowHeights(list())[12], 283);  // the ad before goods
    EXPECT_EQ(findAll<RefreshBackFooter>(shownTable(home()->view())).size(), 1u);

    // The next page: start at the rows held, ten more; the footer goes at the first page's total.
    pullUp(list());
    runUntil([&] { return shownRowCount(home()->view()) == 26; });
    EXPECT_EQ(lastSent(kFeed)->param("start"), "20");
    EXPECT_EQ(lastSent(kFeed)->param("size"), "10");
    runUntilIdle();
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(home()->view())).empty());

    // Back on the tab from another: the first page at the loaded depth.
    ASSERT_EQ(tabButtons().size(), 4u);
    ASSERT_TRUE(tap(tabButtons()[1]));
    finishAnimations();
    ASSERT_TRUE(tap(tabButtons()[0]));
    finishAnimations();
    EXPECT_EQ(sentCount(kFeed), 3u);
    EXPECT_EQ(lastSent(kFeed)->param("start"), "0");
    EXPECT_EQ(lastSent(kFeed)->param("size"), "26");
}

// A picture row's height depends on the row after it: it is measured again when a page comes.
TEST_F(MainPageViewControllerTest, TheLastRowIsMeasuredAgainWhenTheNextPageArrives) {
    server.replyOnce(kFeed, Reply::envelope(200, "", page({postRow(1, "帖子"), adRow(2)}, 3)));
    start();
    ASSERT_EQ(rowHeights(list()).size(), 2u);
    EXPECT_EQ(rowHeights(list())[1], 283);
    server.replyOnce(kFeed, Reply::envelope(200, "", page(json::array({postRow(3, "下一篇")}), 99)));
    pullUp(list());
    runUntil([&] { return shownRowCount(home()->view()) == 3; });
    list().layoutIfNeeded();
    ASSERT_GE(rowHeights(list()).size(), 2u);
    EXPECT_EQ(rowHeights(list())[1], 288);
    // The next page's total is not read: three rows reach the first page's total.
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(home()->view())).empty());

    // Three rows loaded: a refresh asks for twenty.
    const auto before = sentCount(kFeed);
    pullToRefresh(list());
    runUntil([&] { return sentCount(kFeed) > before; });
    EXPECT_EQ(lastSent(kFeed)->param("start"), "0");
    EXPECT_EQ(lastSent(kFeed)->param("size"), "20");
    runUntilIdle();
}

TEST_F(MainPageViewControllerTest, CategoryStripExpandsAndCollapsesAndTheTopBarFollowsTheScroll) {
    start();
    // On the 375-point screen: tiles of 67 points, 6.75 apart; the carousel 345.703125 high.
    auto strip = findById<ui::ScrollView>(home()->view(), "home.headScroller");
    EXPECT_DOUBLE_EQ(strip->frame().height(), 96);
    EXPECT_DOUBLE_EQ(findById<ui::View>(home()->view(), "list.head")->frame().height(), 345.703125 + 96 + 15);
    auto shown = [&] {
        std::vector<std::string> texts;
        for (const auto& tile : strip->subviews())
            if (tile->alpha() > 0)
                for (const auto& label : findAll<ui::Label>(tile)) texts.push_back(label->text());
        return texts;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"数码", "美妆", "家居", "美食", "穿搭", "更多分类"}));
    // The fifth card lies under "更多分类", which takes the touch.
    ASSERT_TRUE(tapText(strip, "更多分类"));
    finishAnimations();
    EXPECT_EQ(shown(), (std::vector<std::string>{"数码", "美妆", "家居", "美食", "穿搭", "出行", "运动", "<<"}));
    EXPECT_DOUBLE_EQ(strip->frame().height(), 170);
    // "<<" takes the place after the last card: the third of the second row.
    const ui::Rect fold = findById<ui::View>(home()->view(), "home.lessToggle")->frame();
    EXPECT_NEAR(fold.minX(), 154.25, 1e-6);
    EXPECT_NEAR(fold.minY(), 87.75, 1e-6);
    EXPECT_NEAR(fold.width(), 67, 1e-6);
    EXPECT_NEAR(fold.height(), 67, 1e-6);
    ASSERT_TRUE(tapText(strip, "<<"));
    finishAnimations();
    EXPECT_DOUBLE_EQ(strip->frame().height(), 96);
    EXPECT_EQ(shown(), (std::vector<std::string>{"数码", "美妆", "家居", "美食", "穿搭", "更多分类"}));

    // A category tile opens its list on the page's stack.
    ASSERT_TRUE(tapText(strip, "家居"));
    finishAnimations();
    auto category = std::dynamic_pointer_cast<MainTopicListViewController>(top());
    ASSERT_TRUE(category);
    EXPECT_TRUE(isShown(category->view(), "家居"));
    runUntil([&] { return lastSent("topic/listbyhcid.json").has_value(); });
    EXPECT_EQ(lastSent("topic/listbyhcid.json")->param("hcid"), "3");
    tabBar()->navigationController()->popViewController(false);

    // The top bar darkens with the scroll.
    struct Case {
        double y, alpha;
    };
    const auto bar = findById<ui::View>(home()->view(), "page.head");
    for (const Case& c : {Case{5, 0.1}, Case{20, 0.1}, Case{100, 0.3252033}, Case{245, 0.7967480}, Case{246, 0.8}, Case{900, 0.8}}) {
        SCOPED_TRACE(c.y);
        list().setContentOffset({0, c.y});
        EXPECT_NEAR(bar->backgroundColor().a, c.alpha, 1e-6);
    }
}

// The carousel is built again at every layout pass; a reload or the category strip's change of
// height brings such a pass, which the screen draws at once: the banner shown must be its picture.
TEST_F(MainPageViewControllerTest, AReloadedBannerShowsItsPictureAtOnce) {
    start();
    auto shownBanner = [&]() -> std::string {
        auto slot = std::dynamic_pointer_cast<ui::ImageView>(
            findById<ui::ScrollView>(findById<LoopSlideView>(home()->view(), "home.carousel"), "banner.scroller")->viewWithTag(LoopSlideView::kSlotTagBase + 1));
        return slot && slot->image() ? slot->image()->name() : "";
    };
    const std::string first = server.baseUrl() + "pic/banner/b1.png";  // the demo feed's first banner
    runUntil([&] {
        window()->layoutIfNeeded();
        return shownBanner() == first;
    });

    // A pull to refresh, answered by the server: the next pass draws the same banner.
    pullToRefresh(list());
    const size_t asked = sentCount(kFeed);
    runUntil([&] { return lastSent(kFeed) && lastSent(kFeed)->answered && sentCount(kFeed) == asked; });
    runUntilIdle();
    window()->layoutIfNeeded();
    EXPECT_EQ(shownBanner(), first);

    // The strip unfolds: the header grows and the carousel is laid out again.
    ASSERT_TRUE(tapText(home()->view(), "更多分类"));
    finishAnimations();
    window()->layoutIfNeeded();
    EXPECT_EQ(shownBanner(), first);
    advance(1s);
    runUntilIdle();
}

TEST_F(MainPageViewControllerTest, NoBannersAndNoCardsLeaveAnEmptyHeaderAndFiveCardsNeedNoExpandTile) {
    server.replyOnce(kFeed, Reply::envelope(200, "", page(json::array({postRow(1, "帖子")}), 1)));
    start();
    finishAnimations();
    const auto carousels = findAll<LoopSlideView>(home()->view());
    ASSERT_EQ(carousels.size(), 1u);
    EXPECT_TRUE(carousels[0]->isHidden());
    const auto strip = findById<ui::ScrollView>(home()->view(), "home.headScroller");
    const auto band = findById<ui::View>(home()->view(), "head.divider");
    const auto header = findById<ui::View>(home()->view(), "list.head");
    EXPECT_DOUBLE_EQ(strip->frame().height(), 0);
    EXPECT_TRUE(band->isHidden());
    EXPECT_DOUBLE_EQ(header->frame().height(), 0);

    json cards = json::array();
    for (int i = 1; i <= 5; ++i) cards.push_back({{"id", i}, {"name", "类" + std::to_string(i)}, {"pic", ""}});
    server.replyOnce(kFeed, Reply::envelope(200, "", page(json::array({postRow(1, "帖子")}), 1, 0, 0, json::array(), cards)));
    pullToRefresh(list());
    runUntil([&] { return bool(isShown(home()->view(), "类5")); });
    finishAnimations();
    EXPECT_TRUE(isNotShown(home()->view(), "更多分类"));
    EXPECT_EQ(strip->subviews().size(), 5u);
    EXPECT_DOUBLE_EQ(strip->frame().height(), 96);
    // Cards without banners: the band stays.
    EXPECT_FALSE(band->isHidden());
    EXPECT_DOUBLE_EQ(header->frame().height(), 96 + 15);
}

TEST_F(MainPageViewControllerTest, RowTapsOpenTheirPages) {
    json ts = json::array();
    for (int i = 0; i < 3; ++i) ts.push_back({{"id", 20301 + i}, {"title", "条中帖" + std::to_string(i + 1)}, {"pics", json::array()}});
    server.replyOnce(kFeed, Reply::envelope(200, "", page({postRow(20101, "标题"), adRow(99), json{{"f", 6}, {"ts", ts}}, json{{"f", 9}}}, 4)));
    start();

    // A post card: the detail page with the summary, over the tab bar.
    list().userSelectRow(ui::IndexPath::forRow(0, 0));
    finishAnimations();
    runUntilIdle();
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    // The page loads the post the card named, as opened from a list (not a notification).
    runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "20101"; });
    EXPECT_EQ(lastSent("topic/info.json")->param("banner"), "0");
    tabBar()->navigationController()->popViewController(false);
    runUntilIdle();

    // An advertisement this version does not know: a message and no page.
    auto before = top();
    EXPECT_TRUE(findAll<ui::ProgressHUD>(home()->view()).empty());
    list().userSelectRow(ui::IndexPath::forRow(1, 0));
    runUntilIdle();
    auto huds = findAll<ui::ProgressHUD>(home()->view());
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0]->labelText(), "当前版本不支持此功能");
    EXPECT_EQ(top(), before);
    advance(3s);
    finishAnimations();
    runUntilIdle();

    // A post of the posts strip: pushed with its own summary.
    list().layoutIfNeeded();
    auto strip = std::dynamic_pointer_cast<MainPageTopicsCell>(list().cellForRow(ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(strip);
    ASSERT_TRUE(tapText(strip, "条中帖2"));
    finishAnimations();
    detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "20302"; });
    tabBar()->navigationController()->popViewController(false);
    runUntilIdle();

    // A kind the page does not know: an empty row of no height that opens nothing.
    EXPECT_DOUBLE_EQ(list().rectForRow(ui::IndexPath::forRow(3, 0)).height(), 0);
    before = top();
    list().userSelectRow(ui::IndexPath::forRow(3, 0));
    runUntilIdle();
    EXPECT_EQ(top(), before);
}

// The goods and campaign rows, and the goods strip's tiles, open their pages on the tab bar's
// stack, each asking for the record it was opened for.
TEST_F(MainPageViewControllerTest, GoodsAndCampaignRowsAndTheGoodsStripOpenTheirPages) {
    const json goods = {{"f", 3}, {"product", {{"id", 30101}, {"type", 1}, {"title", "北欧风陶瓷手冲咖啡壶"}, {"price", "268元"}}}};
    const json strip = {{"f", 4}, {"ptheme", {{"pt", {{"id", 501}, {"title", "冬日好物推荐"}}},
                                              {"ps", {{{"id", 30202}, {"type", 1}, {"title", "黄铜阅读台灯"}, {"price", "459元"}}}}}}};
    const json campaign = {{"f", 5}, {"act", {{"id", 801}, {"title", "年末好物征集"}, {"head", ""}}}};
    server.replyOnce(kFeed, Reply::envelope(200, "", page({goods, strip, campaign}, 3)));
    start();
    auto stripCell = [&] { return list().cellForRow(*rowShowing(list(), "冬日好物推荐")); };

    struct Case {
        const char* name;
        std::function<bool()> tap;
        const char *path, *key, *value;
    };
    const Case cases[] = {
        {"goods card", [&] { return tapRowShowing(list(), "北欧风陶瓷手冲咖啡壶"); }, "product/info.json", "productid", "30101"},
        {"goods of the strip", [&] { return tapText(stripCell(), "黄铜阅读台灯"); }, "product/info.json", "productid", "30202"},
        // The strip's last tile, after its goods: the special topic.
        {"strip's more tile", [&] { return tap(findById<ui::ScrollView>(stripCell(), "home.tileStrip")->subviews().back()); },
         "product/theme.json", "themeid", "501"},
        // A picture without a text: the row after the strip.
        {"campaign", [&] {
             list().userSelectRow(ui::IndexPath::forRow(rowShowing(list(), "冬日好物推荐")->row + 1, 0));
             return true;
         },
         "act/home.json", "actid", "801"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = top();
        ASSERT_TRUE(c.tap());
        finishAnimations();
        runUntilIdle();
        ASSERT_NE(top().get(), before.get());
        runUntil([&] { return lastSent(c.path) && lastSent(c.path)->param(c.key) == c.value; });
        tabBar()->navigationController()->popViewController(false);
        finishAnimations();
        runUntilIdle();
    }
    // The strip's row itself, off its tiles, opens nothing (its taps are on its tiles).
    const auto before = top();
    list().userSelectRow(*rowShowing(list(), "冬日好物推荐"));
    finishAnimations();
    runUntilIdle();
    EXPECT_EQ(top().get(), before.get());
}

TEST_F(MainPageViewControllerTest, APhotoTagOpensItsPostsAndTheMessageButtonPassesTheLoginGate) {
    start();
    // The first card's picture arrives and its tags are laid on it, with tap toggling off.
    auto card = std::dynamic_pointer_cast<MainPageTopicCell_3>(list().cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(card);
    runUntil([&] { return bool(isShown(card, "耳机")); });
    EXPECT_FALSE(card->tagImageView()->touchEnabled());
    svc::Analytics::shared().clear();
    ASSERT_TRUE(tapText(card, "耳机"));
    finishAnimations();
    auto events = svc::Analytics::shared().eventsNamed("tapAction");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes, fnd::Value::dict({{"title", "耳机"}}));
    auto tagged = std::dynamic_pointer_cast<TopicListViewController>(top());
    ASSERT_TRUE(tagged);
    // The list asks for the posts it was opened for.
    runUntil([&] { return lastSent("topic/listbytagid.json") && lastSent("topic/listbytagid.json")->param("tagid") == "314"; });
    ASSERT_TRUE(lastSent("topic/listbytagid.json"));
    EXPECT_EQ(lastSent("topic/listbytagid.json")->param("tagid"), "314");  // the seed's 耳机
    tabBar()->navigationController()->popViewController(false);
    runUntilIdle();

    // The message button: nobody signed in, the login sheet and no page.
    auto buttons = findAll<ui::Button>(findById<ui::View>(home()->view(), "page.head"));
    ASSERT_EQ(buttons.size(), 2u);
    std::shared_ptr<ui::Button> message = buttons[0]->frame().minX() > buttons[1]->frame().minX() ? buttons[0] : buttons[1];
    auto before = top();
    QAVLoginUtil::setLoginState(false);
    ASSERT_TRUE(tap(message));
    finishAnimations();
    EXPECT_EQ(top(), before);
    EXPECT_TRUE(svc::Analytics::shared().eventsNamed("messagePageSelect").empty());
    ASSERT_TRUE(findViewByText(window(), "请先登录"));
    ASSERT_TRUE(tapText(window(), "取消"));
    finishAnimations();
    runUntilIdle();
    // Signed in: the message centre, reported with where it was opened from.
    storeUser(7);
    QAVLoginUtil::setLoginState(true);
    ASSERT_TRUE(tap(message));
    finishAnimations();
    EXPECT_EQ(top(), AppShell::messageCentre());
    auto opened = svc::Analytics::shared().eventsNamed("messagePageSelect");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].attributes, fnd::Value::dict({{"进入来源", "首页进入"}}));
}

TEST_F(MainPageViewControllerTest, ThePromptGreetsTwoSecondsAfterTheServersCountsAndOpensTheMissedPosts) {
    server.hold(kFeed);
    launch();
    passSplash();
    server.release(kFeed);
    runUntil([&] { return home() && shownRowCount(home()->view()) > 0; });
    runUntilIdle();
    // The counts came with the reply, after the page appeared: the prompt waits its two seconds.
    EXPECT_TRUE(prompts().empty());
    advance(1500ms);
    runUntilIdle();
    EXPECT_TRUE(prompts().empty());
    advance(600ms);
    runUntilIdle();
    ASSERT_EQ(prompts().size(), 1u);
    auto prompt = prompts()[0];
    EXPECT_EQ(prompt->superview(), ui::Application::shared().keyWindow());
    // Its close mark lies whole within the card, once the card has grown in.
    finishAnimations();
    const auto card = findById(prompt, "prompt.card"), close = findById(prompt, "prompt.close");
    const ui::Rect cardRect = card->convertRectTo(card->bounds(), nullptr);
    const ui::Rect closeRect = close->convertRectTo(close->bounds(), nullptr);
    EXPECT_EQ(cardRect.intersection(closeRect), closeRect);

    // "你没来的这3天里，…筛选了10篇最Zarv文。" (the seed's posts since its last visit): the two
    // counts in the red, the rest dark.
    const auto message = std::dynamic_pointer_cast<ui::Label>(
        findViewByText(prompt, "你没来的这3天里，错过了不少新Zarv。Zarv编特地为你筛选了10篇最Zarv文。"));
    ASSERT_TRUE(message);
    const auto text = message->attributedText();
    EXPECT_EQ(text.string(), "你没来的这3天里，错过了不少新Zarv。Zarv编特地为你筛选了10篇最Zarv文。");
    const auto red = ui::Color::rgba(237 / 255.0, 78 / 255.0, 23 / 255.0);
    const auto dark = ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0);
    const int64_t posts = text.length() - 10;  // "10" sits before "篇最Zarv文。"
    EXPECT_EQ(text.attributesAt(5).color, red);
    EXPECT_EQ(text.attributesAt(4).color, dark);
    EXPECT_EQ(text.attributesAt(6).color, dark);
    EXPECT_EQ(text.attributesAt(posts).color, red);
    EXPECT_EQ(text.attributesAt(posts + 1).color, red);
    EXPECT_EQ(text.attributesAt(posts - 1).color, dark);
    EXPECT_EQ(text.lineSpacing(), 6);  // two lines at this width
    // Where the message fits one line, it has no line spacing.
    auto wide = QAVPromptView::promptView();
    wide->setFrame({0, 0, 1200, 667});
    wide->setPromptViewWithMisstopic(12, 3);
    const auto wideMessage = findAllByTextContaining(wide, "你没来的这3天里");
    ASSERT_EQ(wideMessage.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(wideMessage[0])->attributedText().lineSpacing(), 0);

    // Nothing else is due: no second prompt, however long.
    advance(5s);
    runUntilIdle();
    EXPECT_EQ(prompts().size(), 1u);

    ASSERT_TRUE(tapText(prompt, "马上去看看"));
    finishAnimations();
    runUntilIdle();
    EXPECT_TRUE(prompts().empty());
    auto missed = std::dynamic_pointer_cast<MainTopicListViewController>(top());
    ASSERT_TRUE(missed);
    EXPECT_TRUE(isShown(missed->view(), "错过的Zarv文"));
    runUntil([&] { return lastSent("home/miss.json").has_value(); });  // the missed posts, not a category's
    EXPECT_EQ(sentCount("topic/listbyhcid.json"), 0u);
}

TEST_F(MainPageViewControllerTest, OnlyTheServersAnswerWithBothCountsBringsThePrompt) {
    start();
    ASSERT_TRUE(prompts().empty());
    // The refresh is answered at once from the cache, counts included (3 days, 10 posts), and by
    // the server with 3 posts and no days: neither brings a prompt.
    server.replyOnce(kFeed, Reply::envelope(200, "", page(json::array({postRow(1, "帖子")}), 1, 3, 0)));
    server.hold(kFeed);
    const auto before = sentCount(kFeed);
    pullToRefresh(list());
    runUntil([&] { return sentCount(kFeed) > before; });
    EXPECT_EQ(list().numberOfRows(0), 20);  // the cached page
    advance(3s);
    runUntilIdle();
    EXPECT_TRUE(prompts().empty());
    server.release(kFeed);
    runUntil([&] { return shownRowCount(home()->view()) == 1; });
    advance(3s);
    runUntilIdle();
    EXPECT_TRUE(prompts().empty());

    // Both counts from the server: the prompt.
    server.replyOnce(kFeed, Reply::envelope(200, "", page(json::array({postRow(1, "帖子")}), 1, 3, 1)));
    const auto asked = sentCount(kFeed);
    pullToRefresh(list());
    runUntil([&] { return sentCount(kFeed) > asked; });
    runUntilAnswered();
    advance(2s);
    runUntilIdle();
    EXPECT_EQ(prompts().size(), 1u);
}

TEST_F(MainPageViewControllerTest, TheFirstRunPresentsTheInterestPickerAndNoPrompt) {
    fnd::UserDefaults::standard()->setBool(false, "isFirstLogin");
    launch();
    passSplash();
    runUntil([&] { return home() && shownRowCount(home()->view()) > 0; });
    advance(3s);
    runUntilIdle();
    auto picker = std::dynamic_pointer_cast<InterestSelectViewController>(home()->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(prompts().empty());

    // The counts wait for the page's first appearance outside the first run: the first run's
    // movie ends on its still picture, a tap on it leaves the picker, and "进入Zarv" ends the run.
    ASSERT_TRUE(splash());
    const auto still = findById<ui::Button>(splash(), "splash.poster");
    const auto workersDone = [&] { return loop().awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) == 0; };
    for (int i = 0; i < 1000 && window()->hitTest({187, 333}) != still; ++i) {
        advance(20ms);
        runUntil(workersDone);
    }
    ASSERT_EQ(window()->hitTest({187, 333}), still);
    ASSERT_TRUE(tap(still));
    finishAnimations();
    runUntilIdle();
    ASSERT_TRUE(tapText(picker->view(), "进入Zarv"));
    finishAnimations();
    runUntilIdle();
    EXPECT_FALSE(home()->presentedViewController());
    advance(2100ms);
    runUntilIdle();
    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_TRUE(findViewByText(prompts()[0], "你没来的这3天里，错过了不少新Zarv。Zarv编特地为你筛选了10篇最Zarv文。"));
}

}  // namespace
}  // namespace zarv::test
