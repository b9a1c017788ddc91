/*
 * Runs the video topic page against scripted server replies and simulated taps, and checks what it
 * requests, how it lays out its groups and where its controls lead. Two builders make the JSON for
 * a reply; a test stores it before the page opens, then pumps the loop until the section count
 * shows that the list has taken it in. Holding a path keeps its reply back, so the state before an
 * answer can be examined. The page and its navigation controller live in the fixture, which drops
 * them before the base teardown. The closing tests launch the whole app or set the page beside two
 * other topic pages.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/MainTabBarViewController.h"
#include "ScreenFinders.h"
#include "AppTest.h"
#include "Widgets/XYPlayerView.h"
#include "media/AVPlayer.h"
#include "media/AVPlayerItem.h"
#include "Category/ViewFrame.h"
#include "Home/VideoSpecialTextCell.h"
#include "Home/TopicSpecialViewController.h"
#include "Home/VideoSpecialViewController.h"
#include "render/Renderer.h"
#include "Home/ZhuantiController.h"
#include "Widgets/PostViewCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/TadeViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

constexpr const char* kVideoSpecialPath = "topic/vtheme.json";

// The uid is 1000 plus the post id, so the author of card 2 is user 1002 and a request for a user
// page can be traced back to its card.
json card(int64_t id, int type) {
    json c = {{"id", id}, {"type", type}, {"des", "周末的露营 vlog"}, {"picnum", 3}, {"view", 100}, {"reply", 2}, {"praise", 9},
              {"pic", {{"img", "http://127.0.0.1:1/p.png"}}}, {"user", {{"uid", 1000 + id}, {"nick", "阿木木"}}}};
    // Type 4 alone gets a video. The clip's address holds the post id, so id 1 gives clip1.mp4 and
    // a player's item names the card it came from.
    if (type == 4) c["video"] = {{"url", "http://127.0.0.1:1/clip" + std::to_string(id) + ".mp4"}, {"pic", {{"img", "http://127.0.0.1:1/v.png"}}}};
    return c;
}

// Post ids run on from firstId: {4, 2} with firstId 10 gives posts 10 and 11. The caller keeps the
// ranges of its groups apart. An empty types list still sends "t", as an empty array.
json group(const std::string& text, std::vector<int> types, int64_t firstId) {
    json posts = json::array();
    for (size_t i = 0; i < types.size(); ++i) posts.push_back(card(firstId + static_cast<int64_t>(i), types[i]));
    return {{"c", text}, {"t", posts}};
}

class VideoSpecialTest : public AppTest {
protected:
    // The fixture lets go of its page and navigation controller first, so the base teardown does
    // not run with them still held here.
    void TearDown() override {
        topic.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The ids are set before the page is shown, because showing it sends the request that carries
    // them.
    void open() {
        topic = std::make_shared<VideoSpecialViewController>();
        topic->setSpecialId(701);
        topic->setFromType(11);
        nav = showInNavigation(topic, true);
    }
    // The groups the list shows, one section each; -1 while no list shows.
    int64_t shownSections() {
        // Looked up afresh on each call, since the list may not exist yet. An empty list gives 0,
        // which a wait can tell from the -1 of no list.
        auto list = shownTable(topic->view());
        return list ? list->numberOfSections() : -1;
    }
    // Dereferences without a check, so call it once shownSections() has stopped returning -1.
    ui::TableView& table() { return *shownTable(topic->view()); }

    std::shared_ptr<VideoSpecialViewController> topic;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(VideoSpecialTest, GroupsBecomeATextRowAndPairsOfCardsWithNoLoadMore) {
    // An odd, an even and an empty group, to cover a half-filled row, full rows and no card row at
    // all.
    json groups = json::array({group("第一组：厨房里的小实验。", {4, 4, 2}, 1), group("第二组：出门去。", {4, 2, 4, 4}, 10), group("敬请期待。", {}, 20)});
    // Three groups of a larger total: still no load-more.
    server.reply(kVideoSpecialPath, Reply::envelope(200, "", {{"theme", {{"head", "http://127.0.0.1:1/h.png"}, {"des", "用一分钟的视频记录一个周末。"}}},
                                                  {"ts", groups}, {"total", 99}}));
    storeUser(7);
    open();
    // The request is already out when open() returns, so there is no wait before it is read.
    auto sent = lastSent(kVideoSpecialPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("themeid"), "701");
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "20");
    runUntil([&] { return shownSections() == 3; });
    EXPECT_TRUE(findAll<RefreshBackFooter>(shownTable(topic->view())).empty());
    EXPECT_TRUE(isNotShown(topic->view(), "获取相关信息"));
    EXPECT_TRUE(isNotShown(topic->view(), "没有相关内容"));
    // A section has one text row plus a row for every two cards, rounded up: 3 cards give 1 + 2, 4
    // cards give 1 + 2, none gives 1.
    EXPECT_EQ(table().numberOfRows(0), 3);  // text, a pair, one card
    EXPECT_EQ(table().numberOfRows(1), 3);  // text, two pairs
    EXPECT_EQ(table().numberOfRows(2), 1);  // text only
    // Cut to whole points, as the row heights below are compared with it exactly.
    const int32_t pair = static_cast<int32_t>(PostViewCell::setPostCellHeightMargin(15, table().bounds().width()));  // 242
    EXPECT_EQ(pair, 242);
    EXPECT_EQ(table().rectForRow({0, 1}).height(), pair);
    // The last row of a section is 20 higher than a plain pair. Rows {0, 2} and {1, 2} are last in
    // theirs, {0, 1} is not.
    EXPECT_EQ(table().rectForRow({0, 2}).height(), pair + 20);
    EXPECT_EQ(table().rectForRow({1, 2}).height(), pair + 20);

    // The lone card of the first group hides its right half.
    auto lone = std::dynamic_pointer_cast<PostViewCell>(table().cellForRow({0, 2}));
    // The cast gives null for a cell of another class, so this checks the kind of row as well as
    // guarding the calls below.
    ASSERT_TRUE(lone);
    EXPECT_TRUE(lone->fatherView2()->isHidden());
    EXPECT_EQ(lone->fatherView1()->frame().x(), 15);
    EXPECT_EQ(lone->fatherView1()->borderWidth(), 0.5);
    // The first group's text starts at 20 without a band; the next one's band is 20 high.
    auto first = std::dynamic_pointer_cast<VideoSpecialTextCell>(table().cellForRow({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(findById<ui::View>(first, "head.divider")->isHidden());
    EXPECT_EQ(top(*findViewByText(first, "第一组：厨房里的小实验。")), 20);
    // The second section starts below all rows of the first, so it is brought to the top before
    // its cell is asked for.
    table().scrollToRow({1, 0}, ui::TableViewScrollPosition::Top, false);
    auto second = std::dynamic_pointer_cast<VideoSpecialTextCell>(table().cellForRow({1, 0}));
    ASSERT_TRUE(second);
    const auto band = findById<ui::View>(second, "head.divider");
    EXPECT_FALSE(band->isHidden());
    EXPECT_EQ(band->frame().height(), 20);
    // The band's 20 plus the same gap of 20 that the first group has above its text.
    EXPECT_EQ(top(*findViewByText(second, "第二组：出门去。")), 40);
    EXPECT_EQ(table().rectForRow({1, 0}).height(),
              VideoSpecialTextCell::videoSpecialTextCellHeight(VideoSpecialGroup(fnd::Value::dict({{"c", "第二组：出门去。"}})), true,
                                                               table().bounds().width()));
    // The two texts differ in length, so the difference is just the band's 20 while both take the
    // same number of lines. A text long enough to wrap would break this.
    EXPECT_EQ(table().rectForRow({1, 0}).height() - table().rectForRow({0, 0}).height(), 20);
}

// The community button floats over the bottom of the list; at the end of the list the last
// cards' authors lie above it.
TEST_F(VideoSpecialTest, TheLastAuthorsScrollClearOfTheCommunityButton) {
    // Four cards fill two rows, so the last row has an author in both halves.
    json groups = json::array({group("第一组", {4, 4, 2, 4}, 1)});
    server.reply(kVideoSpecialPath, Reply::envelope(200, "", {{"theme", {{"head", "http://127.0.0.1:1/h.png"}}}, {"ts", groups}, {"total", 1}}));
    open();
    runUntil([&] { return shownSections() == 1; });
    reachBottom(table());
    // Positions are read after the scrolling has come to rest; frames taken earlier could still be
    // moving.
    finishAnimations();
    auto community = findViewByText(topic->view(), "查看更多晒物");
    // The button and the names sit in different parents, so both are converted to the page's
    // coordinates before they are compared.
    const ui::Rect button = community->convertRectTo(community->bounds(), topic->view().get());
    // Holds the lowest bottom edge among the visible names. It starts at 0, so if no name is
    // visible the ASSERT_GT fails, where the last check alone would pass without having measured
    // anything.
    double lowest = 0;
    for (const auto& name : findAllByTextContaining(table().shared_from_this(), "阿木木"))
        if (isVisible(*name)) lowest = std::max(lowest, name->convertRectTo(name->bounds(), topic->view().get()).maxY());
    ASSERT_GT(lowest, button.y() - 200) << "the last authors are in sight";
    EXPECT_LE(lowest, button.y());
}

TEST_F(VideoSpecialTest, TheHeaderIsThePictureAloneWithoutADescriptionAndEmptyThemesSaySo) {
    server.reply(kVideoSpecialPath, Reply::envelope(200, "", {{"theme", {{"head", "http://127.0.0.1:1/h.png"}, {"des", "一段介绍。"}}},
                                                  {"ts", json::array({group("一组", {2}, 1)})}, {"total", 1}}));
    // Before the reply: the page's own texts, not the list's waiting state.
    server.hold(kVideoSpecialPath);
    open();
    // A held count of 1 shows that the request has arrived and waits. The idle run then lets the
    // page settle, so the texts are judged in its resting state.
    runUntil([&] { return server.heldCount(kVideoSpecialPath) == 1; });
    runUntilIdle();
    EXPECT_TRUE(isShown(topic->view(), "获取相关信息"));
    EXPECT_TRUE(isShown(topic->view(), "正在获取相关"));
    EXPECT_FALSE(findViewByText(topic->view(), "努力获取中"));
    server.release(kVideoSpecialPath);
    runUntil([&] { return shownSections() == 1; });
    // 375 × 7/15 in single precision, truncated: 175.
    EXPECT_GT(table().tableHeaderView()->frame().height(), 175 + 20);
    EXPECT_TRUE(isShown(topic->view(), "一段介绍。"));
    EXPECT_TRUE(std::ranges::any_of(findAll<ui::ImageView>(table().tableHeaderView()),
                                    [](const auto& v) { return v->imageURL() == "http://127.0.0.1:1/h.png"; }));

    // The reply for the refresh: the same picture, but no description and no groups.
    server.reply(kVideoSpecialPath, Reply::envelope(200, "", {{"theme", {{"head", "http://127.0.0.1:1/h.png"}}}, {"ts", json::array()}, {"total", 0}}));
    advance(1s);
    pullToRefresh(table());
    // Waits for 0, not -1: the list has to stay on the page when its theme is empty.
    runUntil([&] { return shownSections() == 0; });
    // Exactly the picture's height, so no room is left over from the description that was there
    // before.
    EXPECT_EQ(table().tableHeaderView()->frame().height(), 175);
    EXPECT_TRUE(isNotShown(topic->view(), "一段介绍。"));
    EXPECT_TRUE(isShown(topic->view(), "没有相关内容"));
}

TEST_F(VideoSpecialTest, CardsOpenVideoOrPostPagesAndAvatarsTheAuthor) {
    // Both cards share row {0, 1}: the video post 1 on the left, the plain post 2 on the right.
    server.reply(kVideoSpecialPath, Reply::envelope(200, "", {{"theme", json::object()}, {"ts", json::array({group("一组", {4, 2}, 1)})}, {"total", 1}}));
    open();
    runUntil([&] { return shownSections() == 1; });
    auto cell = std::dynamic_pointer_cast<PostViewCell>(table().cellForRow({0, 1}));
    ASSERT_TRUE(cell);

    // (The post is the test's own: its page plays nothing once the server says it has no such post.)
    server.hold("topic/vInfo.json");
    ASSERT_TRUE(tap(cell->card1().imageView));
    finishAnimations();
    auto video = std::dynamic_pointer_cast<VideoShowController>(nav->topViewController());
    ASSERT_TRUE(video);
    // The pages opened from a card get 2 as their from type, not the 11 that open() gave the topic
    // page.
    EXPECT_EQ(video->fromType(), 2u);
    // It loads the card's post and plays its video.
    runUntil([&] { return lastSent("topic/vInfo.json").has_value(); });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "1");
    auto player = onlyShown<XYPlayerView>(video->view());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->player()->currentItem());
    // The post's own reply is still held here, so this address can only have come from the card.
    EXPECT_EQ(player->player()->currentItem()->url(), "http://127.0.0.1:1/clip1.mp4");
    server.release("topic/vInfo.json");
    // Back to the topic page, whose cell is used again for the next tap.
    nav->popViewController(false);
    finishAnimations();

    ASSERT_TRUE(tap(cell->card2().imageView));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The detail page loads the post it was opened for.
    runUntil([&] { return lastSent("topic/info.json") && lastSent("topic/info.json")->param("tid") == "2"; });
    ASSERT_TRUE(lastSent("topic/info.json"));
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "2");
    EXPECT_EQ(detail->fromType(), 2u);
    nav->popViewController(false);
    finishAnimations();

    // The same card as before, but its avatar leads to the author instead of the post.
    ASSERT_TRUE(tap(cell->card2().headImage));
    finishAnimations();
    auto author = std::dynamic_pointer_cast<TadeViewController>(nav->topViewController());
    ASSERT_TRUE(author);
    // The user's page loads the user it was opened for.
    runUntil([&] { return lastSent("user/hisPage.json") && lastSent("user/hisPage.json")->param("touid") == "1002"; });
    ASSERT_TRUE(lastSent("user/hisPage.json"));
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "1002");
}

TEST_F(VideoSpecialTest, TheCommunityButtonLeavesForTheCommunityTab) {
    // The button leads to a tab of the main bar, so this test launches the whole app instead of
    // using open(). The splash is passed before the bar is asked for.
    markFirstRunDone();
    launch();
    passSplash();
    auto bar = tabBar();
    // Starting on tab 0 makes the later index of 1 proof of a switch.
    ASSERT_EQ(bar->selectedIndex(), 0);
    // The page is pushed on the controller that also holds the tab bar, so leaving it means coming
    // back to the bar as the top controller.
    auto appNav = bar->navigationController();
    topic = std::make_shared<VideoSpecialViewController>();
    topic->setSpecialId(701);
    appNav->pushViewController(topic, false);
    finishAnimations();
    ASSERT_TRUE(buttonTitled(topic->view(), "查看更多晒物"));
    // The top edge is at 667 - 48 = 619, and with a height of 41 the button ends 7 above the
    // bottom of the screen.
    EXPECT_EQ(buttonTitled(topic->view(), "查看更多晒物")->frame(), (ui::Rect{15, 667 - 48, 375 - 30, 41}));
    {
        // It reads as a button to tap: its title white on the dark bar, not a switched-off grey.
        auto button = buttonTitled(topic->view(), "查看更多晒物");
        auto shot = render::Renderer(1).renderView(*button, button->bounds().size);
        ASSERT_TRUE(shot);
        int brightest = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y)
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                const auto p = shot->pixel(x, y);
                // A pixel scores by its weakest channel, so a strong colour does not pass for
                // white: (255, 0, 0) scores 0, (240, 235, 250) scores 235.
                brightest = std::max(brightest, std::min({int(p.r), int(p.g), int(p.b)}));
            }
        // One pixel above the limit is enough, so blended edges on thin strokes do no harm.
        EXPECT_GT(brightest, 230);
    }
    ASSERT_TRUE(tapText(topic->view(), "查看更多晒物"));
    finishAnimations();
    EXPECT_EQ(appNav->topViewController(), bar);
    EXPECT_EQ(bar->selectedIndex(), 1);
}

// Each topic has its own way back: the goods and post topics a round button over their picture,
// the video topic the dark bar's arrow.
TEST_F(VideoSpecialTest, EachTopicLeavesByItsOwnBackButton) {
    struct Case {
        std::shared_ptr<QAVBaseViewController> page;
        // A function, so the button is looked up after the page has been shown and the view is not
        // asked for while the table is being built.
        std::function<std::shared_ptr<ui::View>()> back;
    };
    auto goods = std::make_shared<ZhuantiController>();
    auto posts = std::make_shared<TopicSpecialViewController>();
    auto videos = std::make_shared<VideoSpecialViewController>();
    std::vector<Case> cases = {
        {goods, [goods] { return std::static_pointer_cast<ui::View>(findById<ui::Button>(goods->view(), "top.back")); }},
        {posts, [posts] { return std::static_pointer_cast<ui::View>(findById<ui::Button>(posts->view(), "top.back")); }},
        {videos, [videos] { return std::static_pointer_cast<ui::View>(findById<ui::Button>(videos->view(), "nav.back")); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.page->className());
        nav = showInNavigation(c.page, true);
        // Two controllers mean the page lies over a root. One left after the tap shows that the
        // button popped it.
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        ASSERT_TRUE(tap(c.back()));
        finishAnimations();
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
    // The closures hold the pages too, so the cases go along with the locals and the navigation
    // controller before the loop is run to idle.
    cases.clear();
    goods.reset();
    posts.reset();
    videos.reset();
    nav.reset();
    runUntilIdle();
}

}  // namespace
}  // namespace zarv::test
