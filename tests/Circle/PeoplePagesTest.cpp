/*
 * Drives the pages that list people, shops and comments through their views, against a scripted
 * server, and checks both what the rows show and which requests went out. A test scripts its
 * replies, shows a page in a navigation controller, lets it settle, then taps, pulls or deletes as
 * a user would. Where the state during a request matters, the test holds the path, looks at the
 * page meanwhile and releases it. The fixture keeps the navigation controller, through which
 * pushed pages are found again. Row builders derive names and ids from one number, so a text or a
 * parameter can be traced back to its row.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Core/QAVLoginUtil.h"
#include "AppTest.h"
#include "Widgets/ShopMessageCell.h"
#include "Post/TieZiDetailViewController.h"
#include "Widgets/TieZiReplyCell_2.h"
#include "Post/VideoShowController.h"
#include "Widgets/FansMessageCell.h"
#include "Profile/FansViewController.h"
#include "Profile/HuiTieViewController.h"
#include "Profile/MyCloselyViewController.h"
#include "Profile/TadeViewController.h"
#include "Core/QAVSheetView.h"
#include "Mall/ShopHomeController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TextInputViewController.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The nick carries the uid, so a row can be recognised by its text: uid 2044 shows as "用户2044".
// With the default `isCare` of 0 the follow button starts as "关注".
json user(int64_t uid, int isCare = 0) {
    return {{"uid", uid}, {"nick", "用户" + std::to_string(uid)}, {"head", ""}, {"fans", 12}, {"topic", 3}, {"isCare", isCare}};
}
// Answers pages of `total` users from start, `size` at most.
Reply usersPage(const demo::Request& r, int total) {
    // std::stoi throws on text that is not a number, so a request without a numeric start and size
    // cannot pass for a first page.
    const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size"));
    // Made an array at once: a default json is null, and a page without rows would then be sent as
    // null instead of [].
    json rows = json::array();
    // The smaller bound cuts the last page short: with total 45, start 40 and size 20 it adds
    // users 2040 to 2044, five rows. A start at or beyond the total adds none.
    for (int i = start; i < std::min(total, start + size); ++i) rows.push_back(user(2000 + i));
    return Reply::envelope(200, "", {{"total", total}, {"datas", rows}});
}

class PeoplePagesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // People, replies and posts of the tests' own making, which the server does not hold.
        for (const char* path : {"care/edit.json", "reply/add.json", "reply/del.json"}) answerAsCanned(path);
        // User 7 is "oneself" in these tests, which decides between the "你" and "TA" wordings.
        // Storing the user does not sign in: a follow still brings the login sheet until
        // setLoginState(true).
        storeUser(7);
    }
    void TearDown() override {
        // The stack is emptied before the pointer goes, so the pages are let go even if something
        // else still holds the controller. `nav` is null when a test has already reset it.
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        AppTest::TearDown();
    }
    // Waits for the first load as well, so replies must be scripted and the page configured before
    // this call.
    void show(const std::shared_ptr<ui::ViewController>& page) {
        nav = showInNavigation(page, true);
        settle();
    }
    // Replies come first, then the work they queue, then animations, then a second of clock for
    // timed work, and once more whatever that started. It waits for every request to be answered,
    // so tests with a held path wait on heldCount instead.
    void settle() {
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();
        finishAnimations();
        advance(1s);
        runUntilIdle();
    }
    // A push may still be animating when a test asks, so animations are finished before the top
    // page is read.
    std::shared_ptr<ui::ViewController> top() {
        finishAnimations();
        return nav->topViewController();
    }
    template <class Cell>
    std::shared_ptr<Cell> cellAt(ui::TableView& table, int64_t row) {
        // Laid out first so that a row just loaded has its cell. The result is null when there is
        // no cell or it is of another class, so the cast also checks the kind of row.
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRow({0, row}));
    }
    static bool footerShown(ui::TableView& table) { return findById(table.shared_from_this(), "list.loadMore") != nullptr; }
    static bool rowShows(ui::TableView& table, int64_t row, const std::string& text) {
        // Compares whole texts, not parts of them. That keeps "关注" and "已关注" apart, which the
        // follow tests depend on.
        auto texts = rowTexts(table, {0, row});
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Replaced by each show(); null until the first one.
    std::shared_ptr<ui::NavigationController> nav;
};

// Fans, follows and experts.

TEST_F(PeoplePagesTest, EachKindAsksItsListTwentyAPage) {
    struct Case {
        int type;
        std::string path, title;
    };
    // One number picks both the path and the title, so each case checks that the two belong
    // together.
    for (const Case& c : {Case{0, "care/fans.json", "粉丝"}, Case{1, "care/list.json", "关注"}, Case{2, "tab/darenList.json", "热门达人"}}) {
        SCOPED_TRACE(c.path);
        auto page = std::make_shared<FansViewController>();
        // Differs from the stored user 7, so a page that sent its own user's id as `touid` would
        // fail.
        page->setListUID(1004);
        page->setListType(c.type);
        show(page);
        auto sent = lastSent(c.path);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->param("start"), "0");
        EXPECT_EQ(sent->param("size"), "20");
        EXPECT_EQ(sent->param("touid"), "1004");
        EXPECT_TRUE(findViewByText(page->view(), c.title));
        // Passes when no progress view was made and also when one was made and taken off again.
        EXPECT_FALSE(page->progress() && page->progress()->superview());
        // TearDown clears only the last controller, so each round takes its own page down before
        // the next is shown.
        nav->setViewControllers({}, false);
        nav.reset();
    }
}

TEST_F(PeoplePagesTest, FortyFiveFansLoadInThreePagesAndOnesOwnRowHasNoButton) {
    // A handler rather than a fixed reply, as each page has to be cut by the start and size asked
    // for.
    server.onRequest("care/fans.json", [](const demo::Request& r) { return usersPage(r, 45); });
    storeUser(2000);  // the first fan is oneself
    auto page = std::make_shared<FansViewController>();
    page->setListUID(2000);
    show(page);
    auto table = shownTable(page->view());
    // The first load brought 20 rows; two pulls add 20 and 5. Settling in between lets the second
    // pull start from 40 rows.
    for (int i = 0; i < 2; ++i) {
        pullUp(*table);
        settle();
    }
    std::vector<std::string> starts;
    for (const auto& r : sent().requestsFor("care/fans.json")) starts.push_back(r.param("start"));
    // Comparing the whole list of starts also catches a page asked for twice or one request too
    // many at the end.
    EXPECT_EQ(starts, (std::vector<std::string>{"0", "20", "40"}));
    EXPECT_EQ(table->numberOfRows(0), 45);
    EXPECT_TRUE(rowShows(*table, 44, "用户2044"));
    // With 45 rows of 45 there is nothing left to load, so the footer must be gone.
    EXPECT_FALSE(footerShown(*table));

    // One's own row: no follow button; a row opens its user.
    EXPECT_TRUE(rowShows(*table, 0, "用户2000"));
    EXPECT_FALSE(rowShows(*table, 0, "关注"));
    EXPECT_TRUE(rowShows(*table, 1, "关注"));
    // Row 1 holds user 2001, the uid the opened page must ask for.
    table->userSelectRow({0, 1});
    auto user = std::dynamic_pointer_cast<TadeViewController>(top());
    ASSERT_TRUE(user);
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "2001");
    nav->popViewController(false);
    settle();
}

TEST_F(PeoplePagesTest, EmptyListsSayWhoseTheyAre) {
    struct Case {
        int type;
        int64_t uid;
        std::string path, text;
    };
    // List owner 7 is the stored user and gets "你"; 9 is someone else and gets "TA". The text for
    // type 2 names no owner.
    for (const Case& c : {Case{0, 7, "care/fans.json", "你还没有关注任何粉丝"}, Case{0, 9, "care/fans.json", "TA还没有关注任何粉丝"},
                          Case{2, 7, "tab/darenList.json", "没有任何达人信息"}}) {
        SCOPED_TRACE(c.text);
        server.reply(c.path, Reply::envelope(200, "", {{"total", 0}, {"datas", json::array()}}));
        auto page = std::make_shared<FansViewController>();
        page->setListUID(c.uid);
        page->setListType(c.type);
        show(page);
        EXPECT_TRUE(isShown(page->view(), "无相关信息"));
        EXPECT_TRUE(isShown(page->view(), c.text));
        nav->setViewControllers({}, false);
        nav.reset();
    }
}

TEST_F(PeoplePagesTest, AFollowToggleShowsAtOnceIgnoresTapsWhileOutAndUndoesAFailure) {
    server.reply("care/fans.json", Reply::envelope(200, "", {{"total", 1}, {"datas", json::array({user(31)})}}));
    auto page = std::make_shared<FansViewController>();
    page->setListUID(7);
    show(page);
    auto table = shownTable(page->view());
    auto cell = cellAt<FansMessageCell>(*table, 0);
    ASSERT_TRUE(cell);

    // Signed out: the login sheet, nothing sent.
    ASSERT_TRUE(tapText(cell, "关注"));
    finishAnimations();
    // Searched from the window, as the sheet need not lie inside the page's own view.
    auto sheets = findAll<QAVSheetView>(std::shared_ptr<ui::View>(window()));
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0]->closeSelf();
    finishAnimations();
    EXPECT_EQ(sentCount("care/edit.json"), 0u);

    QAVLoginUtil::setLoginState(true);
    // Holding the reply keeps the request open long enough to tap a second time.
    server.hold("care/edit.json");
    ASSERT_TRUE(tapText(cell, "关注"));
    // Read straight after the tap, before any reply can have come: the button changes ahead of the
    // server's answer.
    EXPECT_TRUE(isShown(cell, "已关注"));
    ASSERT_TRUE(tapText(cell, "已关注"));  // ignored while the request is out
    runUntil([&] { return server.heldCount("care/edit.json") == 1; });
    // Still one request after two taps, and its status is 1, so the second tap neither sent an
    // unfollow nor replaced the follow.
    EXPECT_EQ(sentCount("care/edit.json"), 1u);
    EXPECT_EQ(lastSent("care/edit.json")->param("touid"), "31");
    EXPECT_EQ(lastSent("care/edit.json")->param("status"), "1");
    server.release("care/edit.json");
    settle();
    table->reloadData();  // the row drawn again keeps the follow
    EXPECT_TRUE(rowShows(*table, 0, "已关注"));
    // Fetched again because the reload may have given the row another cell.
    cell = cellAt<FansMessageCell>(*table, 0);

    // A refused unfollow puts the follow back.
    server.reply("care/edit.json", Reply::httpError(500));
    // The reply is now a failure. The button must first read "关注" and return to "已关注" only after
    // settling, which shows that the tap took effect and was then undone.
    ASSERT_TRUE(tapText(cell, "已关注"));
    EXPECT_TRUE(isShown(cell, "关注"));
    settle();
    EXPECT_EQ(lastSent("care/edit.json")->param("status"), "0");
    EXPECT_TRUE(isShown(cell, "已关注"));
    // A reload draws from the page's data, so this tells a restored follow from a button whose
    // title alone was put back.
    table->reloadData();
    EXPECT_TRUE(rowShows(*table, 0, "已关注"));
}

TEST_F(PeoplePagesTest, FollowsShowShopsFirstAndDropALateReplyOfTheTabLeft) {
    json shops = json::array({{{"id", 301}, {"name", "拾光相机馆"}, {"head", {{"img", ""}}}, {"productCount", 12}, {"isCare", 1}},
                              {{"id", 302}, {"name", "青柚数码"}, {"head", {{"img", ""}}}, {"productCount", 3}, {"isCare", 1}}});
    server.reply("store/list.json", Reply::envelope(200, "", {{"total", 2}, {"datas", shops}}));
    server.reply("care/list.json", Reply::envelope(200, "", {{"total", 1}, {"datas", json::array({user(41, 1)})}}));
    auto page = std::make_shared<MyCloselyViewController>();
    page->setListUID(9);
    show(page);
    auto sent = lastSent("store/list.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("touid"), "9");
    EXPECT_EQ(sent->param("size"), "20");
    auto table = shownTable(page->view());
    ASSERT_EQ(table->numberOfRows(0), 2);
    EXPECT_TRUE(rowShows(*table, 0, "拾光相机馆"));
    // The line is hidden on the first row and shown on the second.
    EXPECT_TRUE(cellAt<ShopMessageCell>(*table, 0)->lineView()->isHidden());
    EXPECT_FALSE(cellAt<ShopMessageCell>(*table, 1)->lineView()->isHidden());

    // People: asked at once; the shops stay until the people come.
    server.hold("care/list.json");
    // With the people's reply held, the two shop rows must stay instead of giving way to an empty
    // table.
    ASSERT_TRUE(tapText(page->view(), "用户"));
    runUntil([&] { return server.heldCount("care/list.json") == 1; });
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_TRUE(rowShows(*table, 1, "青柚数码"));
    server.release("care/list.json");
    settle();
    // One row, not three: the people replace the shops rather than being added below them.
    ASSERT_EQ(table->numberOfRows(0), 1);
    EXPECT_TRUE(rowShows(*table, 0, "用户41"));
    EXPECT_TRUE(cellAt<FansMessageCell>(*table, 0));

    // Back to shops while the people's reply is slow: the late people rows are dropped.
    server.hold("care/list.json");
    ASSERT_TRUE(tapText(page->view(), "用户"));
    runUntil([&] { return server.heldCount("care/list.json") == 1; });
    ASSERT_TRUE(tapText(page->view(), "店铺"));
    // The second store request and the return to two rows together prove that the shops are back
    // before the late reply is let go. Releasing earlier would not test a reply for a tab already
    // left.
    runUntil([&] { return sentCount("store/list.json") == 2 && table->numberOfRows(0) == 2; });
    server.release("care/list.json");
    settle();
    ASSERT_EQ(table->numberOfRows(0), 2);
    EXPECT_TRUE(rowShows(*table, 0, "拾光相机馆"));
    EXPECT_TRUE(rowShows(*table, 1, "青柚数码"));

    // Empty: whose follows they are.
    server.reply("store/list.json", Reply::envelope(200, "", {{"total", 0}, {"datas", json::array()}}));
    // The shops tab is in front, so the pull asks for shops again. List owner 9 is not the stored
    // user, hence "TA".
    pullToRefresh(*table);
    settle();
    EXPECT_TRUE(isShown(page->view(), "TA还没有关注任何店铺"));
}

TEST_F(PeoplePagesTest, AFollowedRowOpensTheShopOrThePerson) {
    json shops = json::array({{{"id", 301}, {"name", "拾光相机馆"}, {"head", {{"img", ""}}}, {"productCount", 12}, {"isCare", 1}}});
    server.reply("store/list.json", Reply::envelope(200, "", {{"total", 1}, {"datas", shops}}));
    server.reply("care/list.json", Reply::envelope(200, "", {{"total", 1}, {"datas", json::array({user(41, 1)})}}));
    auto page = std::make_shared<MyCloselyViewController>();
    page->setListUID(9);
    show(page);
    auto table = shownTable(page->view());
    ASSERT_TRUE(table);

    ASSERT_TRUE(tapRowShowing(*table, "拾光相机馆"));
    auto shop = std::dynamic_pointer_cast<ShopHomeController>(top());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->storeId(), 301);
    nav->popViewController(false);
    settle();
    // Coming back must leave no row selected.
    EXPECT_FALSE(table->indexPathForSelectedRow());

    ASSERT_TRUE(tapText(page->view(), "用户"));
    settle();
    ASSERT_TRUE(tapRowShowing(*table, "用户41"));
    auto person = std::dynamic_pointer_cast<TadeViewController>(top());
    ASSERT_TRUE(person);
    EXPECT_EQ(person->uidNum(), 41);
}

// Comments and replies.

json record(int64_t id, int topicType = 1) {
    // Every id has its own offset, so a mix-up shows in a request: record 3 has the text "评论3",
    // post 503 and user 63.
    json post = {{"tid", 500 + id}, {"type", topicType}, {"title", "帖子"}};
    if (topicType == 4) post["video"] = {{"url", "http://127.0.0.1:1/v.mov"}};
    return {{"id", id}, {"c", "评论" + std::to_string(id)}, {"ct", 0}, {"user", user(60 + id)}, {"pid", 0}, {"type", 2},
            {"topicBeReplyModel", post}};
}

TEST_F(PeoplePagesTest, RepliesToMeArePagedByTwentyAndCannotBeDeleted) {
    auto page = std::make_shared<HuiTieViewController>();
    show(page);
    auto sent = lastSent("reply/replyme.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("size"), "20");
    EXPECT_TRUE(findViewByText(page->view(), "回复我的"));
    auto table = shownTable(page->view());
    ASSERT_GT(table->numberOfRows(0), 0);
    // This list refuses deletion outright, whereas the list of one's own comments accepts it.
    EXPECT_FALSE(table->userDeleteRow({0, 0}));
    EXPECT_EQ(sentCount("reply/myReply.json"), 0u);
}

TEST_F(PeoplePagesTest, MyCommentsLoadByTenAndADeletionComesBackWhenRefused) {
    server.onRequest("reply/myReply.json", [](const demo::Request& r) {
        const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size"));
        json rows = json::array();
        // Index 1, the comment with id 2, sits on a post of type 4 and the others on type 1, which
        // the last part of the test uses to reach both kinds of page.
        for (int i = start; i < std::min(25, start + size); ++i) rows.push_back(record(i + 1, i == 1 ? 4 : 1));
        return Reply::envelope(200, "", {{"total", 25}, {"myReply", rows}});
    });
    auto page = std::make_shared<HuiTieViewController>();
    // Set before the page is shown, as its first request already goes to the path chosen here.
    page->setHuiTieEnum(1, 7);
    show(page);
    auto table = shownTable(page->view());
    for (int i = 0; i < 2; ++i) {
        pullUp(*table);
        settle();
    }
    std::vector<std::string> pages;
    for (const auto& r : sent().requestsFor("reply/myReply.json")) pages.push_back(r.param("start") + "/" + r.param("size"));
    EXPECT_EQ(pages, (std::vector<std::string>{"0/10", "10/10", "20/10"}));
    ASSERT_EQ(table->numberOfRows(0), 25);
    EXPECT_FALSE(footerShown(*table));
    EXPECT_TRUE(findViewByText(page->view(), "我的评论"));

    // Deleting: the row and one of the total go at once (no more to load); refused, both come back.
    server.reply("reply/del.json", Reply::httpError(500));
    // Row 2 holds comment 3 of post 503. Once it is gone "评论4" moves up into its place.
    ASSERT_TRUE(table->userDeleteRow({0, 2}));
    EXPECT_EQ(table->numberOfRows(0), 24);
    EXPECT_TRUE(rowShows(*table, 2, "评论4"));
    // 24 rows against a total left at 25 would bring the footer back, so its absence shows that
    // the total went down too.
    EXPECT_FALSE(footerShown(*table));
    settle();
    auto del = lastSent("reply/del.json");
    ASSERT_TRUE(del);
    EXPECT_EQ(del->method, "POST");
    EXPECT_EQ(del->param("tid"), "503");
    EXPECT_EQ(del->param("replyid"), "3");
    ASSERT_EQ(table->numberOfRows(0), 25);
    // The comment returns to its old position, not to the end of the list.
    EXPECT_TRUE(rowShows(*table, 2, "评论3"));
    EXPECT_FALSE(footerShown(*table));
    // Accepted, it stays gone.
    answerAsCanned("reply/del.json");
    ASSERT_TRUE(table->userDeleteRow({0, 2}));
    settle();
    EXPECT_EQ(table->numberOfRows(0), 24);
    EXPECT_TRUE(rowShows(*table, 2, "评论4"));

    // A comment on a video post opens the video page; others the post detail (not as from a push).
    table->userSelectRow({0, 1});
    // Rows 0 and 1 lie above the deleted row, so they still hold comments 1 and 2, with posts 501
    // and 502.
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    runUntil([&] { return sentCount("topic/vInfo.json") > 0; });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "502");
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("banner"), "0");
    nav->popViewController(false);
    table->userSelectRow({0, 0});
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(top());
    ASSERT_TRUE(detail);
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "501");
    EXPECT_EQ(lastSent("topic/info.json")->param("banner"), "0");
    nav->popViewController(false);
    settle();
}

// Deleting the only comment leaves the empty page at once; refused, the comment comes back over it.
TEST_F(PeoplePagesTest, DeletingTheLastCommentShowsTheEmptyPageUntilRefused) {
    server.reply("reply/myReply.json", Reply::envelope(200, "", {{"total", 1}, {"myReply", json::array({record(9)})}}));
    server.reply("reply/del.json", Reply::httpError(500));
    auto page = std::make_shared<HuiTieViewController>();
    page->setHuiTieEnum(1, 7);
    show(page);
    auto table = shownTable(page->view());
    // Checked beforehand, so that the empty page seen later must come from the deletion.
    EXPECT_TRUE(isNotShown(page->view(), "无相关信息"));
    ASSERT_TRUE(table->userDeleteRow({0, 0}));
    // No settling before these checks: it would let the refusal arrive and bring the row back.
    EXPECT_EQ(table->numberOfRows(0), 0);
    EXPECT_TRUE(isShown(page->view(), "无相关信息"));
    EXPECT_TRUE(isShown(page->view(), "没有搜索到相关回帖"));
    settle();
    ASSERT_EQ(table->numberOfRows(0), 1);
    EXPECT_TRUE(rowShows(*table, 0, "评论9"));
    EXPECT_TRUE(isNotShown(page->view(), "无相关信息"));
}

// A pull while the deletion of a comment is out: the list is the server's again (which still
// holds the comment), and the server refusing the deletion then lists it once.
TEST_F(PeoplePagesTest, ACommentWhoseDeletionIsRefusedDuringARefreshIsListedOnce) {
    server.reply("reply/myReply.json",
                 Reply::envelope(200, "", {{"total", 3}, {"myReply", json::array({record(1), record(2), record(3)})}}));
    // Refused by the code in the envelope, where the tests above refuse with Reply::httpError.
    server.reply("reply/del.json", Reply::envelope(500, "删除失败"));
    auto page = std::make_shared<HuiTieViewController>();
    page->setHuiTieEnum(1, 7);
    show(page);
    auto table = shownTable(page->view());
    // The comments the rows show, top to bottom.
    const auto comments = [&] {
        std::vector<std::string> shown;
        for (int64_t row = 0; row < table->numberOfRows(0); ++row)
            for (const auto& text : rowTexts(*table, {0, row}))
                if (text.rfind("评论", 0) == 0) shown.push_back(text);
        return shown;
    };
    ASSERT_EQ(comments(), (std::vector<std::string>{"评论1", "评论2", "评论3"}));

    server.hold("reply/del.json");
    ASSERT_TRUE(table->userDeleteRow({0, 1}));
    runUntil([&] { return server.heldCount("reply/del.json") == 1; });
    EXPECT_EQ(table->numberOfRows(0), 2);
    // The page has already asked when it was shown, so the wait below needs the count from before
    // the pull.
    const size_t asked = sentCount("reply/myReply.json");
    pullToRefresh(*table);
    // Both conditions must hold before the release: the refreshed three rows have to be in place
    // when the refusal arrives.
    runUntil([&] { return sentCount("reply/myReply.json") > asked && table->numberOfRows(0) == 3; });
    server.release("reply/del.json");
    runUntilAnswered();
    settle();
    // Putting comment 2 back without looking for it would list it twice, four rows in all.
    EXPECT_EQ(comments(), (std::vector<std::string>{"评论1", "评论2", "评论3"}));
}

TEST_F(PeoplePagesTest, AnAnswerSendsOnlyTheCommentAndTheText) {
    server.reply("reply/myReply.json", Reply::envelope(200, "", {{"total", 1}, {"myReply", json::array({record(9)})}}));
    auto page = std::make_shared<HuiTieViewController>();
    page->setHuiTieEnum(1, 7);
    show(page);
    auto cell = cellAt<TieZiReplyCell_2>(*shownTable(page->view()), 0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tapText(cell, "回复"));
    auto input = std::dynamic_pointer_cast<TextInputViewController>(top());
    ASSERT_TRUE(input);
    EXPECT_TRUE(findViewByText(input->view(), "回复"));
    // Nothing typed: nothing sent.
    ASSERT_TRUE(tapText(input->view(), "发送"));
    settle();
    EXPECT_EQ(sentCount("reply/add.json"), 0u);
    ASSERT_TRUE(tapText(cell, "回复"));
    // Looked up again, as the second tap on "回复" may have opened a new input page.
    input = std::dynamic_pointer_cast<TextInputViewController>(top());
    ASSERT_TRUE(typeText("同感！"));
    ASSERT_TRUE(tapText(input->view(), "发送"));
    settle();
    auto add = lastSent("reply/add.json");
    ASSERT_TRUE(add);
    // 9 is the id of the comment answered. Its post has tid 509, which must not be sent along.
    EXPECT_EQ(add->param("pid"), "9");
    EXPECT_EQ(add->param("c"), "同感！");
    EXPECT_FALSE(add->hasParam("tid"));
    EXPECT_TRUE(findViewByText(page->view(), "回复成功"));
}

}  // namespace
}  // namespace zarv::test
