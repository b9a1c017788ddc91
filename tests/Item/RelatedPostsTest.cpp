/*
 * Opens the page of posts belonging to one item and checks its paging, its empty view and what it
 * hands to a post it opens. A request handler cuts each page out of a numbered list as long as
 * `total`, so a test shapes the next reply by setting that number before it opens, pulls or
 * refreshes. After each such step settle() waits for the newest list request to be answered and
 * lets a second pass, and the checks then compare the request's parameters with the rows and
 * footer on screen.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <string>

#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Item/RenzhengController.h"
#include "Post/TieZiDetailViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

using demo::Reply;
using nlohmann::json;

constexpr const char* kPath = "topic/listByArticle.json";

class RelatedPostsTest : public AppTest {
protected:
    // The handler is installed before a test opens the page, so the first list request already
    // finds it.
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
        // The item's posts: `total` of them, titled "帖子N", a page from `start` of `size`.
        server.onRequest(kPath, [this](const demo::Request& r) {
            // `total` is read once per request, so the rows and the total in one reply agree even
            // if a test changes the number meanwhile.
            const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size")), all = total.load();
            json topics = json::array();
            // With a total of 12, start 5 and size 10 the loop runs from 5 to 11: seven posts, ids
            // 9005 to 9011, titled 6 to 12.
            for (int i = start; i < std::min(start + size, all); ++i)
                topics.push_back({{"id", 9000 + i}, {"title", "帖子" + std::to_string(i + 1)}, {"ct", 1718600400000},
                                  {"user", {{"nick", "用户"}, {"head", ""}}}});
            return Reply::envelope(200, "", {{"topics", topics}, {"total", all}});
        });
    }
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void open() {
        page = std::make_shared<RenzhengController>();
        page->setIdNum(1001);
        nav = showInNavigation(page, true);
        settle();
    }
    // The newest request is looked up on every check, so the step that sends a request has to come
    // before this call.
    void settle() {
        runUntil([&] {
            auto r = lastSent(kPath);
            return r && r->answered;
        });
        advance(std::chrono::seconds(1));
    }
    bool footerShown() { return findById(shownTable(page->view()), "list.loadMore") != nullptr; }

    // Atomic because the test writes it while the request handler reads it.
    std::atomic<int> total{12};
    std::shared_ptr<RenzhengController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(RelatedPostsTest, FiveFirstThenTenAPageAndARefreshStartsOver) {
    open();
    EXPECT_TRUE(isShown(page->view(), "相关帖子"));
    EXPECT_EQ(lastSent(kPath)->param("articleid"), "1001");
    EXPECT_EQ(lastSent(kPath)->param("start"), "0");
    EXPECT_EQ(lastSent(kPath)->param("size"), "5");
    EXPECT_EQ(shownRowCount(page->view()), 5);
    EXPECT_TRUE(footerShown());

    pullUp(*shownTable(page->view()));
    settle();
    EXPECT_EQ(lastSent(kPath)->param("start"), "5");
    EXPECT_EQ(lastSent(kPath)->param("size"), "10");
    // Five rows and the seven left of twelve reach the total, so the footer goes.
    EXPECT_EQ(shownRowCount(page->view()), 12);
    EXPECT_FALSE(footerShown());

    // A pull brings back the first five.
    scrollTo(*shownTable(page->view()), shownTable(page->view())->minimumContentOffset());
    pullToRefresh(*shownTable(page->view()));
    settle();
    EXPECT_EQ(lastSent(kPath)->param("start"), "0");
    EXPECT_EQ(lastSent(kPath)->param("size"), "5");
    // An assertion rather than an expectation, since the next check reads row 4.
    ASSERT_EQ(shownRowCount(page->view()), 5);
    EXPECT_THAT(rowTexts(*shownTable(page->view()), {0, 4}), ::testing::Contains(std::string("帖子5")));
    EXPECT_TRUE(footerShown());
}

TEST_F(RelatedPostsTest, ATotalOfFiveHasNoFooterAndNoneShowsTheEmptyView) {
    total = 5;
    open();
    EXPECT_EQ(shownRowCount(page->view()), 5);
    EXPECT_FALSE(footerShown());
    EXPECT_TRUE(isNotShown(page->view(), "无相关信息"));

    // The same page is refreshed, so its five rows must give way to the empty view.
    total = 0;
    pullToRefresh(*shownTable(page->view()));
    settle();
    EXPECT_EQ(shownRowCount(page->view()), 0);
    EXPECT_TRUE(isShown(page->view(), "无相关信息"));
    EXPECT_TRUE(isShown(page->view(), "没有搜索到相关帖子"));
}

TEST_F(RelatedPostsTest, APostOpensWithItsRecordAndTheSource) {
    open();
    server.hold("topic/info.json");  // the record as handed over, before the page's own load
    ASSERT_TRUE(tapText(page->view(), "帖子2"));
    finishAnimations();
    auto post = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(post);
    EXPECT_EQ(post->fromType(), 15u);
    // The page asks for the post it was handed, and holds the handed record meanwhile.
    runUntil([&] { return server.heldCount("topic/info.json") == 1; });
    ASSERT_TRUE(lastSent("topic/info.json"));
    // Titles count from 1 and ids from 9000, so the second post is 9001.
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "9001");
    // The handed record's title shows meanwhile.
    ASSERT_TRUE(shownTable(post->view()));
    EXPECT_EQ(rowTexts(*shownTable(post->view()), {TieZiDetailViewController::kSectionTitle, 0}), std::vector<std::string>{"帖子2"});
    server.release("topic/info.json");
}

}  // namespace
}  // namespace zarv::test
