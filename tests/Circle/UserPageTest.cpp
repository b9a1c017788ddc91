#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Message/PrivateSixinDetailViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/FansViewController.h"
#include "Profile/TadeHeadCell.h"
#include "Profile/TadeViewController.h"
#include "Profile/XuanzeView.h"
#include "UIDriver.h"
#include "Widgets/JiazaiMoreViewCell.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kPage = "user/hisPage.json";

json items(int from, int count) {
    json list = json::array();
    for (int i = from; i < from + count; ++i) list.push_back({{"a", {{"id", i}, {"head", ""}, {"name", "物品"}}}, {"tid", i}});
    return list;
}
json posts(int from, int count) {
    json list = json::array();
    for (int i = from; i < from + count; ++i) list.push_back({{"id", 100 + i}, {"type", 1}, {"title", "帖子"}});
    return list;
}
json replies(int from, int count, int videoAt = -1) {
    json list = json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back({{"id", 900 + i}, {"c", "回帖"}, {"user", {{"uid", 5}, {"nick", "作者"}}},
                        {"topicBeReplyModel", {{"tid", 300 + i}, {"type", i == videoAt ? 4 : 1}}}});
    return list;
}
json page(json articles, int total, json topics, int totalW, json rs, int totalR, int fans = 1288) {
    return {{"huinfo", {{"uid", 1006}, {"nick", "露营老周"}, {"head", "http://127.0.0.1:1/h.png"}, {"fans", fans}, {"care", 3}, {"isCare", 0}}},
            {"articles", articles}, {"total", total}, {"hisTopic", topics}, {"totalW", totalW},
            {"hisReply", rs}, {"totalR", totalR}, {"hrzs", json::array()}};
}

class UserPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    void TearDown() override {
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        user.reset();
        AppTest::TearDown();
    }
    void open(int64_t uid = 1006) {
        user = std::make_shared<TadeViewController>();
        user->setUidNum(uid);
        nav = showInNavigation(user, true);
        settle();
    }
    void settle() {
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();
        finishAnimations();
        advance(2s);
        runUntilIdle();
    }
    ui::TableView& list() { return *shownTable(user->view()); }
    template <class Cell>
    std::shared_ptr<Cell> cell(int64_t section, int64_t row = 0) {
        list().layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(list().cellForRow({section, row}));
    }
    std::shared_ptr<ui::ViewController> top() {
        finishAnimations();
        return nav->topViewController();
    }
    bool footerShown() { return findById(list().shared_from_this(), "list.loadMore") != nullptr; }

    std::shared_ptr<TadeViewController> user;
    std::shared_ptr<ui::NavigationController> nav;
};

// The kind text sits under the level picture, whose height the picture's name gives.
TEST_F(UserPageTest, TheKindTextClearsALevelPictureOfAnyHeight) {
    struct Case {
        const char* levelpic;
        double kindTop;
    };
    const Case cases[] = {{"", 62}, {"http://127.0.0.1:1/lv2_15.png", 62}, {"http://127.0.0.1:1/lv6_20.png", 67},
                          {"http://127.0.0.1:1/lv9_30.png", 77}};
    auto head = TadeHeadCell::create();
    for (const auto& c : cases) {
        head->setUpTadeHeadWithDict(User(fnd::Value::fromJSON(json{{"nick", "小鹿"}, {"type", "数码达人"}, {"levelpic", c.levelpic}}.dump())), AppEnvironment::top());
        EXPECT_EQ(findById<ui::Label>(head, "user.loginKind")->frame().y(), c.kindTop) << c.levelpic;
    }
}

TEST_F(UserPageTest, HookedRowsFollowTheItemsHeldAndTheirTotal) {
    struct Case {
        int held, total;
        int64_t hookedRows, moreRows;
        bool lastTaller;
    };
    for (const Case c : {Case{0, 0, 0, 0, false}, Case{7, 7, 4, 0, true}, Case{6, 20, 3, 1, false}}) {
        SCOPED_TRACE(c.held);
        server.reply(kPage, Reply::envelope(200, "", page(items(0, c.held), c.total, posts(0, 1), 1, json::array(), 0)));
        open();
        auto sent = lastSent(kPage);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->param("touid"), "1006");
        EXPECT_EQ(sent->param("start"), "0");
        EXPECT_EQ(sent->param("size"), "6");
        EXPECT_EQ(list().numberOfRows(1), c.hookedRows);
        EXPECT_EQ(list().numberOfRows(2), c.moreRows);
        if (c.hookedRows > 1) {
            const double item = list().rectForRow({1, 1}).height();
            EXPECT_EQ(list().rectForRow({1, c.hookedRows - 1}).height(), c.lastTaller ? item + 10 : item);
        }
        if (c.total == 20) break;  // the last case stays on screen
        nav->setViewControllers({}, false);
        nav.reset();
    }
    // 6 of 20: the more row offers 14 and asks from 6.
    auto more = cell<JiazaiMoreViewCell>(2);
    ASSERT_TRUE(more);
    ASSERT_TRUE(more->moreBtn());
    EXPECT_EQ(more->moreBtn()->titleForState(ui::Normal), "点击加载更多  (14)");
    // The spinner turns while the items are on their way: after a failure it stops, and the
    // next tap asks again.
    EXPECT_TRUE(more->juhua()->isHidden());
    server.replyOnce("article/getMore.json", Reply::envelope(500, "服务器繁忙"));
    ASSERT_TRUE(tap(more->moreBtn()));
    EXPECT_FALSE(more->juhua()->isHidden());
    EXPECT_TRUE(more->juhua()->isAnimating());
    settle();
    EXPECT_FALSE(more->juhua()->isAnimating());
    EXPECT_TRUE(more->juhua()->isHidden());
    server.reply("article/getMore.json", Reply::envelope(200, "", {{"articles", items(6, 14)}}));
    ASSERT_TRUE(tap(more->moreBtn()));
    EXPECT_TRUE(more->juhua()->isAnimating());
    settle();
    EXPECT_FALSE(more->juhua()->isAnimating());
    EXPECT_TRUE(more->juhua()->isHidden());
    auto sent = lastSent("article/getMore.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("uid"), "7");
    EXPECT_EQ(sent->param("touid"), "1006");
    EXPECT_EQ(sent->param("start"), "6");
    EXPECT_EQ(sent->param("size"), "21");
    EXPECT_EQ(list().numberOfRows(1), 1 + 7);  // the title row, then the 20 items three to a row
    EXPECT_EQ(list().numberOfRows(2), 0);
}

TEST_F(UserPageTest, TabsSwitchFromMemoryAndPageTheirOwnList) {
    server.reply(kPage, Reply::envelope(200, "", page(json::array(), 0, posts(0, 6), 14, replies(0, 6, 2), 6)));
    open();
    EXPECT_EQ(list().numberOfRows(4), 6);
    EXPECT_TRUE(footerShown());  // 6 of 14 posts
    const size_t requests = sentCount(kPage);
    auto tabs = cell<XuanzeView>(3);
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(isShown(tabs, "晒物 · 14"));
    ASSERT_TRUE(tap(findAllByTextContaining(tabs, "回帖 · ").at(0)));
    runUntilIdle();
    EXPECT_EQ(sentCount(kPage), requests);
    EXPECT_FALSE(user->fatieSelected());
    EXPECT_FALSE(footerShown());  // 6 of 6 replies

    // A reply to a video post opens the video page from the user page.
    list().userSelectRow({4, 2});
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    runUntil([&] { return sentCount("topic/vInfo.json") > 0; });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "302");
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("banner"), "0");
    nav->popViewController(false);
    settle();

    // Posts again: the next page from the posts held, ten; a late page joins its own list only.
    tabs = cell<XuanzeView>(3);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(tap(findAllByTextContaining(tabs, "晒物 · ").at(0)));
    server.reply(kPage, Reply::envelope(200, "", page(json::array(), 0, posts(6, 8), 14, replies(6, 0), 6)));
    server.hold(kPage);
    pullUp(list());
    runUntil([&] { return server.heldCount(kPage) == 1; });
    EXPECT_EQ(lastSent(kPage)->param("start"), "6");
    EXPECT_EQ(lastSent(kPage)->param("size"), "10");
    // The pull scrolled the tabs away: back to the top to switch.
    list().setContentOffset({0, 0});
    tabs = cell<XuanzeView>(3);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(tap(findAllByTextContaining(tabs, "回帖 · ").at(0)));
    server.release(kPage);
    settle();
    EXPECT_EQ(list().numberOfRows(4), 6);  // the replies on screen; the posts show their 14 below
    list().setContentOffset({0, 0});
    tabs = cell<XuanzeView>(3);
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(tap(findAllByTextContaining(tabs, "晒物 · ").at(0)));
    EXPECT_EQ(list().numberOfRows(4), 14);
    EXPECT_FALSE(footerShown());
}

TEST_F(UserPageTest, FollowingCountsAFanAndARefusalPutsItBack) {
    server.reply(kPage, Reply::envelope(200, "", page(json::array(), 0, json::array(), 0, json::array(), 0)));
    open();
    QAVLoginUtil::setLoginState(true);
    auto head = cell<TadeHeadCell>(0);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->fansLab()->text(), "1288");
    server.reply("care/edit.json", Reply::httpError(500));
    ASSERT_TRUE(tapText(head, "关注"));
    EXPECT_EQ(head->fansLab()->text(), "1289");
    settle();
    EXPECT_EQ(lastSent("care/edit.json")->param("status"), "1");
    EXPECT_EQ(lastSent("care/edit.json")->param("touid"), "1006");
    EXPECT_EQ(head->fansLab()->text(), "1288");
    EXPECT_TRUE(isShown(head, "关注"));

    server.clearReplies("care/edit.json");
    ASSERT_TRUE(tapText(head, "关注"));
    settle();
    EXPECT_EQ(head->fansLab()->text(), "1289");
    // Drawn again, the header keeps the follow.
    list().reloadData();
    head = cell<TadeHeadCell>(0);
    EXPECT_EQ(head->fansLab()->text(), "1289");
    EXPECT_TRUE(isShown(head, "已关注"));

    // The fans area opens the user's fans.
    ASSERT_TRUE(tap(head->fansView()));
    auto fans = std::dynamic_pointer_cast<FansViewController>(top());
    ASSERT_TRUE(fans);
    EXPECT_TRUE(isShown(fans->view(), "粉丝"));
    runUntil([&] { return sentCount("care/fans.json") > 0; });
    EXPECT_EQ(lastSent("care/fans.json")->param("touid"), "1006");
    nav->popViewController(false);
    settle();
}

// A follow the server took stays through a refresh it does not answer: the cached copy of the
// user's page, from before the follow, does not replace the server's page.
TEST_F(UserPageTest, AFollowTheServerTookStaysThroughARefreshLeftUnanswered) {
    server.reply(kPage, Reply::envelope(200, "", page(items(1, 2), 2, posts(1, 1), 1, json::array(), 0)));
    open();
    QAVLoginUtil::setLoginState(true);
    waitForCacheWrites();
    ASSERT_TRUE(tapText(cell<TadeHeadCell>(0), "关注"));
    settle();
    EXPECT_EQ(cell<TadeHeadCell>(0)->fansLab()->text(), "1289");

    server.reply(kPage, Reply::httpError(500));
    pullToRefresh(list());
    settle();
    EXPECT_EQ(sentCount(kPage), 2u);
    auto head = cell<TadeHeadCell>(0);
    EXPECT_EQ(head->fansLab()->text(), "1289");
    EXPECT_TRUE(isShown(head, "已关注"));
    EXPECT_FALSE(user->showsLoadFailure());
}

// A tab that comes with no rows says so beneath the tab row, wherever the hooked items put it.
TEST_F(UserPageTest, AnEmptyTabSaysSoBeneathTheTabs) {
    for (const int hooked : {0, 3, 6}) {
        SCOPED_TRACE(hooked);
        server.reply(kPage, Reply::envelope(200, "", page(items(0, hooked), hooked, json::array(), 0, replies(0, 2), 2)));
        open();
        auto title = findViewByText(user->view(), "无相关信息");
        ASSERT_TRUE(title);
        EXPECT_TRUE(findViewByText(user->view(), "没有搜索到相关帖子"));
        auto tabs = cell<XuanzeView>(3);
        ASSERT_TRUE(tabs);
        const double tabsBottom = tabs->convertRectTo(tabs->bounds(), nullptr).maxY();
        const ui::Rect shown = title->convertRectTo(title->bounds(), nullptr);
        EXPECT_GT(shown.minY(), tabsBottom);
        EXPECT_LT(shown.maxY(), user->view()->window()->bounds().height());

        // The replies tab has rows: the text goes; back on the posts tab it returns.
        ASSERT_TRUE(tapText(tabs, "回帖 · 2"));
        settle();
        EXPECT_FALSE(findViewByText(user->view(), "无相关信息"));
        ASSERT_TRUE(tapText(cell<XuanzeView>(3), "晒物 · 0"));
        settle();
        EXPECT_TRUE(findViewByText(user->view(), "没有搜索到相关帖子"));
        nav->setViewControllers({}, false);
    }

    // With posts, and an empty replies tab, only the replies tab says it is empty.
    server.reply(kPage, Reply::envelope(200, "", page(json::array(), 0, posts(0, 2), 2, json::array(), 0)));
    open();
    EXPECT_FALSE(findViewByText(user->view(), "无相关信息"));
    ASSERT_TRUE(tapText(cell<XuanzeView>(3), "回帖 · 0"));
    settle();
    EXPECT_TRUE(findViewByText(user->view(), "没有搜索到相关回帖"));

    // A failed first load (of a user with nothing cached) says nothing about lists it never saw.
    nav->setViewControllers({}, false);
    server.reply(kPage, Reply::httpError(500));
    open(1010);
    EXPECT_FALSE(findViewByText(user->view(), "无相关信息"));
}

// On the demo data: the header's fans count is the number of rows of the fans list, before and
// after following the user.
TEST_F(UserPageTest, TheFansCountIsTheFansListsLength) {
    QAVLoginUtil::setLoginState(true);
    const auto fansRows = [&] {
        auto head = cell<TadeHeadCell>(0);
        EXPECT_TRUE(tap(head->fansView()));
        auto fans = std::dynamic_pointer_cast<FansViewController>(top());
        EXPECT_TRUE(fans);
        if (!fans) return std::string();
        settle();
        const auto rows = std::to_string(shownTable(fans->view())->numberOfRows(0));
        nav->popViewController(false);
        settle();
        return rows;
    };
    open(1001);
    auto head = cell<TadeHeadCell>(0);
    ASSERT_TRUE(head);
    const std::string before = head->fansLab()->text();
    EXPECT_NE(before, "0");
    EXPECT_EQ(fansRows(), before);

    ASSERT_TRUE(tapText(cell<TadeHeadCell>(0), "关注"));
    settle();
    head = cell<TadeHeadCell>(0);
    EXPECT_TRUE(isShown(head, "已关注"));
    EXPECT_EQ(head->fansLab()->text(), std::to_string(std::stoi(before) + 1));
    EXPECT_EQ(fansRows(), head->fansLab()->text());
}

TEST_F(UserPageTest, PrivateChatAndAvatarNeedTheRightUserAndARecord) {
    QAVLoginUtil::setLoginState(true);
    // Before the first answer the avatar has nothing to show.
    server.hold(kPage);
    user = std::make_shared<TadeViewController>();
    user->setUidNum(1006);
    nav = showInNavigation(user, true);
    runUntil([&] { return server.heldCount(kPage) == 1; });
    auto head = cell<TadeHeadCell>(0);
    ASSERT_TRUE(head);
    ASSERT_TRUE(tap(findById<ui::ImageView>(head, "user.avatar")));
    EXPECT_TRUE(findViewByText(user->view(), "信息错误"));
    EXPECT_EQ(top(), user);
    server.release(kPage);
    settle();

    ASSERT_TRUE(tapText(cell<TadeHeadCell>(0), "私聊"));
    auto chat = std::dynamic_pointer_cast<PrivateSixinDetailViewController>(top());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->touid(), 1006);
    nav->setViewControllers({}, false);
    nav.reset();

    // One's own page: "自己？" and no conversation.
    open(7);
    ASSERT_TRUE(tapText(cell<TadeHeadCell>(0), "私聊"));
    EXPECT_TRUE(findViewByText(user->view(), "自己？"));
    EXPECT_EQ(top(), user);
}

}  // namespace
}  // namespace zarv::test
