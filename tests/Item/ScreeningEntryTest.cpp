/*
 * Checks the search entry page in its plain, shopping and topic-only modes: which tags it asks
 * for, how it lays them out, and which results tab a search or a tag opens. Each test sets the
 * server's replies first, then opens the page and waits for the tag buttons or the request it
 * needs. Searches are told apart by position: a test counts those already sent, acts, and reads
 * the first one after that count. The tests share the screen size and the tag cache with the code
 * they drive, so the order of replies, holds and opening matters.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Item/ZoomRankViewController.h"
#include "Core/CacheManager.h"
#include "AppTest.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/LeibieController.h"
#include "Item/MainScreeningViewController.h"
#include "Item/ShangpinLiebiaoController.h"
#include "ScreeningSupport.h"
#include "UIDriver.h"
#include "Core/HeadNavigationView.h"
#include "services/Analytics.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

constexpr const char* kTags = "tag/seachTag.json";

class ScreeningEntryTest : public AppTest {
protected:
    // The screen is shared by the whole program and one test narrows it, so its size is put back
    // here even when that test stops early.
    void TearDown() override {
        page.reset();
        nav.reset();
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }
    // Both modes are set before the page is shown, because they decide what it asks for and
    // displays on opening.
    void open(bool shopping = false, bool topicOnly = false) {
        page = std::make_shared<MainScreeningViewController>();
        page->setIsShopping(shopping);
        page->setOnlyScreeningTopic(topicOnly);
        nav = showInNavigation(page, true);
    }
    void replyTags(const json& tags) {
        server.reply(kTags, Reply::envelope(200, "", {{"tags", tags}, {"rankpic", "http://127.0.0.1:1/rank.png"}}));
    }
    std::vector<std::shared_ptr<ui::Button>> tagButtons() { return findAll<ui::Button>(findById(page->view(), "tags.strip")); }
    // The page's search bar: the only one on it.
    std::shared_ptr<ui::SearchBar> searchBar() {
        auto bars = findAll<ui::SearchBar>(page->view());
        EXPECT_EQ(bars.size(), 1u);
        return bars.empty() ? nullptr : bars.front();
    }
    // Whether the results on top show the posts tab (the found post, not the found goods) once
    // their search is answered.
    bool resultsShowPosts() {
        // Both the request and its answer are awaited, because before the answer neither found
        // item need be on screen.
        runUntil([&] { return lastSent("home/seach.json") && lastSent("home/seach.json")->answered; });
        runUntilIdle();
        const bool posts = isShown(results()->view(), kFoundPost), goods = isShown(results()->view(), kFoundGoods);
        // Exactly one of the two may show: both at once or neither fails here, so a blank results
        // page does not pass as the goods tab.
        EXPECT_NE(posts, goods);
        return posts && !goods;
    }
    std::shared_ptr<MainScreeningResultViewController> results() { return topAs<MainScreeningResultViewController>(nav); }
    // The first search the results page sent once `before` searches had gone.
    std::optional<net::SentRequest> searchAfter(size_t before) {
        // `before` must be counted ahead of the action that searches. The index n rises only on
        // search requests, so with before = 2 the loop returns the third search, whatever other
        // requests lie between.
        runUntil([&] { return sentCount("home/seach.json") > before; });
        const auto all = sent().requests();
        for (size_t i = 0, n = 0; i < all.size(); ++i)
            if (all[i].path == "home/seach.json" && n++ == before) return all[i];
        return std::nullopt;
    }
    // The source recorded with the latest search-entry event, or an empty string when there is
    // none.
    std::string eventSource() {
        auto events = svc::Analytics::shared().eventsNamed("mainSearchSelect");
        return events.empty() ? "" : events.back().attributes.get("进入来源").stringValue();
    }

    std::shared_ptr<MainScreeningViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// The search entry, the category page and the goods list draw their own bar: its arrow goes back.
TEST_F(ScreeningEntryTest, TheBackArrowOfEachSearchPageGoesBack) {
    // Factories rather than ready pages, so each page is built only when its turn comes.
    const std::vector<std::function<std::shared_ptr<QAVBaseViewController>()>> pages = {
        [] { return std::make_shared<MainScreeningViewController>(); },
        [] { return std::make_shared<LeibieController>(); },
        [] { return std::make_shared<ShangpinLiebiaoController>("相机", 11); },
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        auto shown = pages[i]();
        auto stack = showInNavigation(shown, true);
        ASSERT_EQ(stack->topViewController(), shown) << i;
        ASSERT_TRUE(tap(findById<ui::Button>(shown->view(), "top.back"))) << i;
        finishAnimations();
        // One controller is left on the stack, the one beneath the page that was opened.
        EXPECT_EQ(stack->viewControllers().size(), 1u) << i;
        EXPECT_NE(stack->topViewController(), shown) << i;
        // Requests the closed page had under way are answered before the next one opens.
        runUntilAnswered();
    }
}

TEST_F(ScreeningEntryTest, TopicOnlyModeIsTheSearchBarAloneWithTheKeyboardAndAsksNothing) {
    server.reply("home/seach.json", Reply::envelope(200, "", postAndGoods()));
    open(false, true);
    advance(1s);
    runUntilIdle();
    EXPECT_EQ(sentCount(kTags), 0u);
    EXPECT_TRUE(findById<ui::ScrollView>(page->view(), "page.scroller")->isHidden());
    EXPECT_TRUE(searchBar()->isEditing());
    EXPECT_EQ(eventSource(), "社区页面点击");

    // The search still opens the results, on the posts tab.
    ASSERT_TRUE(typeText("手冲"));
    // Counted after typing and before the search is pressed, so the search found below is the one
    // the press caused.
    const size_t searches = sentCount("home/seach.json");
    searchBar()->pressSearch();
    finishAnimations();
    ASSERT_TRUE(results());
    const auto search = searchAfter(searches);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->param("c"), "手冲");
    EXPECT_TRUE(resultsShowPosts());
    EXPECT_FALSE(searchBar()->isEditing());
}

TEST_F(ScreeningEntryTest, PlainAndShoppingModesAskTheirPageAndOpenTheirTab) {
    // One row per mode: the `page` parameter of the tag request, the height of the ranking banner,
    // and whether results open on the posts tab.
    struct Case {
        bool shopping;
        std::string page;
        double banner;
        bool postsTab;
    };
    for (const Case& c : std::vector<Case>{{false, "1", 85, true}, {true, "2", 0, false}}) {
        SCOPED_TRACE(c.shopping ? "shopping" : "plain");
        replyTags(tagsJson({"香水", "钢笔"}));
        server.reply("home/seach.json", Reply::envelope(200, "", postAndGoods()));
        open(c.shopping);
        // The strip is filled from the reply, so its buttons must exist before one can be tapped.
        runUntil([&] { return tagButtons().size() == 2; });
        EXPECT_EQ(lastSent(kTags)->param("page"), c.page);
        EXPECT_EQ(findById(page->view(), "screening.ranking")->frame().height(), c.banner);
        // The banner picture (its placeholder first) only where the banner shows.
        EXPECT_EQ(findById<ui::ImageView>(page->view(), "screening.rankingPicture")->image() != nullptr, !c.shopping);
        EXPECT_EQ(eventSource(), "首页页面点击");

        // Taken before the tap, since the results page may send its search while the animations
        // finish.
        size_t searches = sentCount("home/seach.json");
        ASSERT_TRUE(tapText(page->view(), "钢笔"));
        finishAnimations();
        ASSERT_TRUE(results());
        auto search = searchAfter(searches);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->param("tagid"), "301");
        // A tag searches by id and sends no text at all. The empty search below does the reverse:
        // it sends `c` with nothing in it and no tag id.
        EXPECT_FALSE(search->hasParam("c"));
        EXPECT_EQ(resultsShowPosts(), c.postsTab);
        // Back to the entry page, whose search bar is pressed next.
        nav->popViewController(false);

        // An empty search opens the results with an empty text.
        searches = sentCount("home/seach.json");
        searchBar()->pressSearch();
        finishAnimations();
        ASSERT_TRUE(results());
        search = searchAfter(searches);
        ASSERT_TRUE(search);
        EXPECT_TRUE(search->hasParam("c"));
        EXPECT_EQ(search->param("c"), "");
        EXPECT_FALSE(search->hasParam("tagid"));
        EXPECT_EQ(resultsShowPosts(), c.postsTab);
        // The page goes and pending work drains before the next mode sets its own replies.
        page.reset();
        nav.reset();
        runUntilIdle();
    }
}

TEST_F(ScreeningEntryTest, TagsFlowInRowsThatFitTheScreen) {
    ui::Screen::main().setSize({320, 568});
    replyTags(tagsJson({"香水", "钢笔", "茶具", "积木", "滑板", "桌搭", "耳机", "相机", "手表", "咖啡"}));
    open();
    runUntil([&] { return tagButtons().size() == 10; });
    // Buttons in their order (tag value = index).
    std::vector<double> xs(10, -1), ys(10, -1);
    // Positions are stored by tag value, so the check does not depend on the order in which the
    // buttons are found.
    for (auto& b : tagButtons()) {
        EXPECT_EQ(b->frame().width(), 70);
        EXPECT_EQ(b->frame().height(), 27);
        ASSERT_TRUE(b->tag() >= 0 && b->tag() < 10);
        xs[static_cast<size_t>(b->tag())] = b->frame().minX();
        ys[static_cast<size_t>(b->tag())] = b->frame().minY();
    }
    // Buttons 70 wide step by 85 from 20, so the third ends at 260. A fourth would run from 275 to
    // 345, past a 320-point screen, and wraps. Ten tags therefore make rows of three, three, three
    // and one.
    EXPECT_EQ(xs, (std::vector<double>{20, 105, 190, 20, 105, 190, 20, 105, 190, 20}));
    EXPECT_EQ(ys, (std::vector<double>{0, 0, 0, 47, 47, 47, 94, 94, 94, 141}));
    // Rows step by 47, so the fourth starts at 141 and its 27 points end the strip at 168.
    EXPECT_EQ(findById(page->view(), "tags.strip")->frame().height(), 168);

    // A very long name is measured within the screen less 70: it takes a row of its own and fits.
    replyTags(tagsJson({"香水", std::string(60, 'W') + "超长的标签名字"}));
    page.reset();
    nav.reset();
    open();
    // Waiting for exactly two buttons keeps the checks from reading an earlier list of ten.
    runUntil([&] { return tagButtons().size() == 2; });
    auto buttons = tagButtons();
    // The long name is the second tag, so its button carries the value 1 wherever it stands in the
    // search result.
    auto longOne = buttons[0]->tag() == 1 ? buttons[0] : buttons[1];
    EXPECT_EQ(longOne->frame().minX(), 20);
    EXPECT_EQ(longOne->frame().minY(), 47);
    EXPECT_LE(longOne->frame().maxX(), 320 - 20);
}

TEST_F(ScreeningEntryTest, ACachedListThenTheServersIsLaidOutOnceFromScratch) {
    replyTags(tagsJson({"香水", "钢笔", "茶具"}));
    open();
    runUntil([&] { return tagButtons().size() == 3; });
    // The list must have reached the cache before the page is reopened. The callback writes to
    // this local variable, so the test waits for it here.
    bool written = false;
    CacheManager::afterPendingWrites([&] { written = true; });
    runUntil([&] { return written; });
    page.reset();
    nav.reset();

    replyTags(tagsJson({"露营", "香薰"}, 500));
    // Holding the reply leaves the cached list on screen long enough to be seen. Three cached tags
    // against two from the server let the button count tell which list is up.
    server.hold(kTags);
    open();
    runUntil([&] { return tagButtons().size() == 3; });  // the cached list
    server.release(kTags);
    runUntil([&] { return tagButtons().size() == 2; });
    EXPECT_TRUE(isShown(page->view(), "露营"));
    EXPECT_TRUE(isNotShown(page->view(), "香水"));
    // Two tags fit one row of 27. Had the three old ones stayed, five buttons would need two rows,
    // 74 points.
    EXPECT_EQ(findById(page->view(), "tags.strip")->frame().height(), 27);
}

TEST_F(ScreeningEntryTest, TheBannerOpensTheRankingAndAReplyWithoutTagsEmptiesTheArea) {
    server.reply(kTags, Reply::envelope(200, "", {{"rankpic", "http://127.0.0.1:1/rank.png"}}));
    open();
    // The strip is empty before the reply too, so the answer is awaited to make the next check
    // mean something.
    runUntil([&] { return sentCount(kTags) == 1 && lastSent(kTags)->answered; });
    runUntilIdle();
    EXPECT_TRUE(tagButtons().empty());
    // Without tags the strip keeps the height of a single row.
    EXPECT_EQ(findById(page->view(), "tags.strip")->frame().height(), 27);
    // The count for one circle's ranking is taken before the tap and must not have moved once the
    // request for all circles has gone.
    const size_t perCircle = sentCount("article/toxicrank.json");
    ASSERT_TRUE(tapText(page->view(), "本周Zarv排行 · 看看大家都中了什么"));
    finishAnimations();
    auto top = std::dynamic_pointer_cast<ZoomRankViewController>(nav->topViewController());
    ASSERT_TRUE(top);
    // All circles' ranking, not one circle's.
    runUntil([&] { return sentCount("article/toxicallrank.json") > 0; });
    EXPECT_EQ(sentCount("article/toxicrank.json"), perCircle);
}

}  // namespace
}  // namespace zarv::test
