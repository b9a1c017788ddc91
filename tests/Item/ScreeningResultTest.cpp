/*
 * Checks the search results page, whose posts and goods tabs are filled by one first reply and
 * then page separately. Small builders make replies with numbered posts and goods and freely
 * chosen totals, so a row's title shows which page of which reply it came from. A test installs a
 * reply, opens the page with a text, a tag and a starting tab, and compares the requests sent with
 * the rows shown. Holding a reply on the server opens a gap in which cached rows, a tab switch or
 * a record handed to another page can be observed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/CacheManager.h"
#include "AppTest.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/ShangPinController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "ScreeningSupport.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RefreshBackFooter.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

constexpr const char* kSearch = "home/seach.json";

// Type 4 is the video kind and gets an address with the post's id in it, so a test can tell which
// video a player was given.
json postJson(int64_t id, int type = 0) {
    json p = {{"id", id}, {"type", type}, {"title", "手冲咖啡第" + std::to_string(id) + "杯"},
              {"pics", {{{"img", "http://127.0.0.1:1/p.png"}}}}, {"user", {{"nick", "阿橙"}}}};
    if (type == 4) p["video"] = {{"url", "http://127.0.0.1:1/v" + std::to_string(id) + ".mp4"}};
    return p;
}
json goodsJson(int64_t id) {
    return {{"id", id}, {"target", 0}, {"type", 1}, {"title", "滤杯" + std::to_string(id)}, {"price", 8900}};
}
// A reply with posts [p0, p0+np) and goods [g0, g0+ng) and the two totals.
json page(int p0, int np, int ttotal, int g0, int ng, int ptotal) {
    // The totals are independent of the rows: page(0, 10, 30, 0, 3, 3) carries posts 2000 to 2009
    // but claims 30, and goods 3000 to 3002, which are all three.
    json t = json::array(), g = json::array();
    for (int i = p0; i < p0 + np; ++i) t.push_back(postJson(2000 + i));
    for (int i = g0; i < g0 + ng; ++i) g.push_back(goodsJson(3000 + i));
    return {{"ttotal", ttotal}, {"ptotal", ptotal}, {"tdatas", t}, {"pdatas", g}};
}

class ScreeningResultTest : public AppTest {
protected:
    void TearDown() override {
        results.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The text, the tag and the starting tab are set before the page is shown, since its first
    // request is built from them. No text and an empty text are different inputs.
    void open(std::optional<std::string> text, int64_t tagId, bool showLeft) {
        results = std::make_shared<MainScreeningResultViewController>();
        results->setScreeningStr(std::move(text));
        results->setTagId(tagId);
        results->setShowLeft(showLeft);
        nav = showInNavigation(results, true);
    }
    // Looked up on every call, so it is the table on screen at that moment. It needs an open
    // results page that shows a table.
    QAVTableView& table() { return *std::dynamic_pointer_cast<QAVTableView>(shownTable(results->view())); }
    bool footerShown() { return !findAll<RefreshBackFooter>(table().shared_from_this()).empty(); }
    // The address the player of a video page plays ("" while it plays nothing).
    static std::string playing(VideoShowController& page) {
        // A player view may exist without a player, and a player without an item; both read as
        // playing nothing.
        auto players = findAll<XYPlayerView>(page.view());
        EXPECT_EQ(players.size(), 1u);
        if (players.size() != 1 || !players[0]->player() || !players[0]->player()->currentItem()) return "";
        return players[0]->player()->currentItem()->url();
    }
    void tapRow(int64_t row) {
        // The first layout gives the rows their places for the scroll, and the second creates the
        // cell at the new position, which is then looked up and tapped.
        table().layoutIfNeeded();
        table().scrollToRow({0, row}, ui::TableViewScrollPosition::None, false);
        table().layoutIfNeeded();
        auto cell = table().cellForRow({0, row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tap(cell));
    }
    // The tabs head the list: scrolled back up first, as a person would.
    void switchTo(bool posts) {
        table().setContentOffset(table().minimumContentOffset());
        table().layoutIfNeeded();
        // Matched by the part before the number, because the total that follows differs between
        // tests.
        const auto tab = findAllByTextContaining(results->view(), posts ? "晒物 · " : "商品 · ");
        ASSERT_FALSE(tab.empty());
        ASSERT_TRUE(tap(tab.front()));
        finishAnimations();
    }

    std::shared_ptr<MainScreeningResultViewController> results;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ScreeningResultTest, TheRequestCarriesOnlyWhatWasGiven) {
    // `hasC` is kept apart from the text because an empty text is still sent, while an absent one
    // leaves the parameter out. An empty `tagid` here means that none is expected.
    struct Case {
        std::optional<std::string> text;
        int64_t tag;
        bool hasC;
        std::string tagid;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, false, ""},
        {"", 0, true, ""},
        {"耳机", 12, true, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        // All cases add to the same record of requests, so each waits for one more than was there
        // before it opened.
        const size_t before = sentCount(kSearch);
        open(c.text, c.tag, true);
        runUntil([&] { return sentCount(kSearch) == before + 1; });
        auto sent = lastSent(kSearch);
        EXPECT_EQ(sent->hasParam("c"), c.hasC);
        if (c.hasC) {
            EXPECT_EQ(sent->param("c"), *c.text);
        }
        // Tag 0 stands for no tag, and the parameter is then left out rather than sent as 0.
        EXPECT_EQ(sent->hasParam("tagid"), !c.tagid.empty());
        EXPECT_EQ(sent->param("tagid"), c.tagid);
        EXPECT_EQ(sent->param("type"), "0");
        EXPECT_EQ(sent->param("start"), "0");
        EXPECT_EQ(sent->param("size"), "10");
        results.reset();
        nav.reset();
    }
}

TEST_F(ScreeningResultTest, EachTabPagesOnItsOwnAndANextPageKeepsAKnownTotal) {
    server.onRequest(kSearch, [](const demo::Request& r) {
        // This reply answers the next page of posts, 2010 to 2019, with both totals zero. The
        // first request has type 0 and gets the other reply.
        if (r.param("type") == "1") return Reply::envelope(200, "", page(10, 10, 0, 0, 0, 0));  // no totals
        return Reply::envelope(200, "", page(0, 10, 30, 0, 3, 3));
    });
    open("咖啡", 0, false);
    // The page was opened on the goods tab, so the first rows to appear are the three goods and
    // not the ten posts.
    runUntil([&] { return shownRowCount(results->view()) == 3; });
    EXPECT_TRUE(isShown(results->view(), "共搜索出30篇晒物,3个商品"));
    EXPECT_TRUE(isShown(results->view(), "晒物 · 30"));
    EXPECT_TRUE(isShown(results->view(), "商品 · 3"));
    EXPECT_THAT(shownHUDTexts(results->view()), ::testing::IsEmpty());
    EXPECT_EQ(table().numberOfRows(0), 3);
    // Three goods of three are loaded, so this tab has no footer, while the posts tab with 10 of
    // 30 does.
    EXPECT_FALSE(footerShown());
    // The underline covers half of the 375-point width: it starts at 187.5 under goods and at 0
    // under posts.
    EXPECT_EQ(findById(results->view(), "tabs.underline")->frame().minX(), 375 / 2.0);

    const size_t sentBefore = sentCount(kSearch);
    switchTo(true);
    EXPECT_EQ(sentCount(kSearch), sentBefore);  // a switch asks nothing
    EXPECT_EQ(table().numberOfRows(0), 10);
    EXPECT_EQ(findById(results->view(), "tabs.underline")->frame().minX(), 0);
    ASSERT_TRUE(footerShown());
    pullUp(table());
    runUntil([&] { return shownRowCount(results->view()) == 20; });
    EXPECT_EQ(lastSent(kSearch)->param("type"), "1");
    // Ten posts are loaded, so the next page starts at 10; the search text goes along with it
    // again.
    EXPECT_EQ(lastSent(kSearch)->param("start"), "10");
    EXPECT_EQ(lastSent(kSearch)->param("c"), "咖啡");
    // The next page's missing totals leave the known ones.
    switchTo(false);
    EXPECT_EQ(table().numberOfRows(0), 3);
    EXPECT_TRUE(isShown(results->view(), "晒物 · 30"));
    EXPECT_TRUE(isShown(results->view(), "商品 · 3"));
}

TEST_F(ScreeningResultTest, ANextPageLandsInTheTabItWasAskedForWhenTheUserSwitchedMeanwhile) {
    server.onRequest(kSearch, [](const demo::Request& r) {
        if (r.param("type") == "1") return Reply::envelope(200, "", page(10, 10, 30, 0, 0, 0));
        return Reply::envelope(200, "", page(0, 10, 30, 0, 3, 3));
    });
    open(std::nullopt, 7, true);
    runUntil([&] { return shownRowCount(results->view()) == 10; });
    // Held only once the first page is in, so the one reply waiting is that of the next page.
    server.hold(kSearch);
    pullUp(table());
    // The request must have reached the server before the switch, or the test would not cover a
    // page that is already under way.
    runUntil([&] { return server.heldCount(kSearch) == 1; });
    switchTo(false);
    server.release(kSearch);
    runUntil([&] { return server.heldCount(kSearch) == 0 && sent().requests().back().answered; });
    runUntilIdle();
    // The ten posts that just arrived must not be added to the goods on screen.
    EXPECT_EQ(table().numberOfRows(0), 3);
    EXPECT_THAT(rowTexts(table(), {0, 0}), ::testing::Contains(std::string("滤杯3000")));
    switchTo(true);
    EXPECT_EQ(table().numberOfRows(0), 20);
    // Row 19 is the tenth post of the second page, which began at 2010.
    EXPECT_THAT(rowTexts(table(), {0, 19}), ::testing::Contains(std::string("手冲咖啡第2019杯")));
}

TEST_F(ScreeningResultTest, ACachedFirstPageThenTheServersLeavesOnlyTheServersRows) {
    // This first reply is there to fill the cache: four posts and two goods.
    server.reply(kSearch, Reply::envelope(200, "", page(0, 4, 4, 0, 2, 2)));
    open("香水", 0, true);
    runUntil([&] { return shownRowCount(results->view()) == 4; });
    bool written = false;
    CacheManager::afterPendingWrites([&] { written = true; });
    // The page is closed only after its reply has been written, so that the second visit finds it
    // in the cache.
    runUntil([&] { return written; });
    results.reset();
    nav.reset();

    // The new posts start at 2050 and number three, so neither their titles nor their count can be
    // mistaken for the four cached ones.
    server.reply(kSearch, Reply::envelope(200, "", page(50, 3, 3, 60, 1, 1)));
    server.hold(kSearch);
    open("香水", 0, true);
    runUntil([&] { return shownRowCount(results->view()) == 4; });
    server.release(kSearch);
    // Three rows mean the cached ones were replaced; adding to them would have given seven.
    runUntil([&] { return shownRowCount(results->view()) == 3; });
    EXPECT_THAT(rowTexts(table(), {0, 0}), ::testing::Contains(std::string("手冲咖啡第2050杯")));
    EXPECT_TRUE(isShown(results->view(), "晒物 · 3"));
    EXPECT_TRUE(isShown(results->view(), "商品 · 1"));
}

TEST_F(ScreeningResultTest, AnotherTextOrNoTextNeverShowsTheCachedPageOfAText) {
    server.reply(kSearch, Reply::envelope(200, "", page(0, 4, 4, 0, 2, 2)));
    open("香水", 0, true);
    runUntil([&] { return shownRowCount(results->view()) == 4; });
    bool written = false;
    CacheManager::afterPendingWrites([&] { written = true; });
    runUntil([&] { return written; });
    results.reset();
    nav.reset();

    // No reply gets through during the loop, so a row on screen could come from the cache alone.
    server.hold(kSearch);
    size_t held = 0;
    // The three near misses of the cached text are its first character, an empty text and no text
    // at all.
    for (const std::optional<std::string>& text : {std::optional<std::string>("香"), std::optional<std::string>(""),
                                                   std::optional<std::string>()}) {
        SCOPED_TRACE(text.value_or("(none)"));
        open(text, 0, true);
        // Nothing is released between the rounds, so the held requests add up to 1, 2 and 3.
        ++held;
        runUntil([&] { return server.heldCount(kSearch) == held; });
        runUntilIdle();  // a cached page would have been shown by now
        EXPECT_EQ(table().numberOfRows(0), 0);
        results.reset();
        nav.reset();
    }
    // The three waiting requests are let go before the fixture is torn down.
    server.release(kSearch);
    runUntilIdle();
}

TEST_F(ScreeningResultTest, RowsOpenTheVideoPostThePostOrTheGoods) {
    // page() supplies the totals and the one goods item; its empty post list is then replaced by a
    // video post, a plain post and a video post that has no address.
    json reply = page(0, 0, 3, 0, 1, 1);
    reply["tdatas"] = json::array({postJson(2001, 4), postJson(2002, 0), {{"id", 2003}, {"type", 4}}});
    server.reply(kSearch, Reply::envelope(200, "", reply));
    open("咖啡", 0, true);
    runUntil([&] { return shownRowCount(results->view()) == 3; });

    // The video pages play the address the row handed on while their post's reply waits.
    server.hold("topic/vInfo.json");
    tapRow(0);
    finishAnimations();
    auto video = topAs<VideoShowController>(nav);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->fromType(), 5u);
    runUntil([&] { return server.heldCount("topic/vInfo.json") == 1; });
    EXPECT_EQ(server.lastRequest("topic/vInfo.json")->param("tid"), "2001");
    // The post's own reply is still held, so this address can have come only from the tapped row.
    EXPECT_EQ(playing(*video), "http://127.0.0.1:1/v2001.mp4");
    nav->popViewController(false);
    finishAnimations();

    tapRow(2);  // a video post without an address: nothing to play yet
    finishAnimations();
    ASSERT_TRUE(topAs<VideoShowController>(nav));
    // The first video's request is still held after its page was closed, so the second one makes
    // two.
    runUntil([&] { return server.heldCount("topic/vInfo.json") == 2; });
    EXPECT_EQ(server.lastRequest("topic/vInfo.json")->param("tid"), "2003");
    EXPECT_EQ(playing(*topAs<VideoShowController>(nav)), "");
    nav->popViewController(false);
    finishAnimations();
    server.release("topic/vInfo.json");

    // The post's own reply would replace the record handed on: it waits on the server.
    server.hold("topic/info.json");
    // Row 1 is the plain post, type 0, and opens the post page instead of the video page.
    tapRow(1);
    finishAnimations();
    auto detail = topAs<TieZiDetailViewController>(nav);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->fromType(), 5u);
    runUntil([&] { return server.heldCount("topic/info.json") == 1; });
    EXPECT_EQ(server.lastRequest("topic/info.json")->param("tid"), "2002");  // the post the page loads
    nav->popViewController(false);
    finishAnimations();
    server.release("topic/info.json");

    // The goods tab was filled by the same first reply, so its row 0 is goods 3000.
    switchTo(false);
    tapRow(0);
    finishAnimations();
    auto goods = topAs<ShangPinController>(nav);
    ASSERT_TRUE(goods);
    // The goods page loads the goods it was opened for.
    runUntil([&] { return lastSent("product/info.json") && lastSent("product/info.json")->param("productid") == "3000"; });
    ASSERT_TRUE(lastSent("product/info.json"));
    EXPECT_EQ(lastSent("product/info.json")->param("productid"), "3000");
    nav->popViewController(false);
    finishAnimations();
}

}  // namespace
}  // namespace zarv::test
