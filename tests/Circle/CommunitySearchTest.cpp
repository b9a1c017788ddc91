/*
 * Runs the community search from its field and tag buttons through to the result lists, and checks
 * the request behind every step. The fixture signs in a user, shows a page in a navigation
 * controller and waits until answers and animations are done, so a test can read the top page and
 * the last request sent. Where paging or particular rows matter, the server's reply is replaced
 * before the page opens. The two drop-downs share a base class and are put through the same cases
 * by way of a common factory type.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenFinders.h"
#include "AppTest.h"
#include "Circle/CustomTitleView.h"
#include "Circle/NewComSearchController.h"
#include "Circle/NewScreenViewController.h"
#include "Circle/NewZoomCell.h"
#include "Circle/PeopleListViewController.h"
#include "Circle/QAVHeadAlertView.h"
#include "Item/MainScreeningResultViewController.h"
#include "Post/VideoShowController.h"
#include "Profile/TadeViewController.h"
#include "Profile/TieziShowController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

class CommunitySearchTest : public AppTest {
protected:
    // The user can be stored once the app fixture is up, and has to be there before a test opens a
    // page.
    void SetUp() override {
        AppTest::SetUp();
        storeUser(7);
    }
    void TearDown() override {
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }
    // Tags are set before the page is shown, so they are there when it lays out its buttons.
    std::shared_ptr<NewScreenViewController> openSearch(const fnd::Value& tags) {
        auto page = std::make_shared<NewScreenViewController>();
        page->setTagsArray(RecordList<Tag>(tags));
        nav = showInNavigation(page, true);
        settle();
        return page;
    }
    // The wait covers answers first, then the animations they start, then a second for delayed
    // work, and drains the loop once more.
    void settle() {
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();
        finishAnimations();
        advance(1s);
        runUntilIdle();
    }
    // During a push or pop the top page may still be changing, so the animations are finished
    // before it is read.
    std::shared_ptr<ui::ViewController> top() {
        finishAnimations();
        return nav->topViewController();
    }
    // The search field, by its hint; the panel of tag buttons under it.
    static std::shared_ptr<ui::TextField> searchField(const std::shared_ptr<NewScreenViewController>& page) {
        return fieldWithPlaceholder(page->view(), "搜索");
    }
    static std::shared_ptr<ui::View> tagsOf(const std::shared_ptr<NewScreenViewController>& page) {
        return findById<ui::View>(page->view(), "tags.strip");
    }
    std::shared_ptr<ui::NavigationController> nav;
};

// Ids count up from 301 in the order of the names, so the fourth tag is 304.
fnd::Value tags(const std::vector<std::string>& names) {
    auto list = fnd::Value::array();
    for (size_t i = 0; i < names.size(); ++i)
        list.append(fnd::Value::dict({{"id", static_cast<int64_t>(301 + i)}, {"name", names[i]}}));
    return list;
}

// Replays the wrapping rule over the real frames instead of fixing positions, because the widths
// depend on the font's measure of the names.
TEST_F(CommunitySearchTest, TagButtonsWrapInRowsAndOpenTheirPosts) {
    const std::string longName(40, 'W');
    auto page = openSearch(tags({"耳机", "机械键盘和鼠标垫", "手冲咖啡壶与磨豆机", "露营", longName}));
    const double W = 375;
    std::vector<ui::Rect> frames;
    for (const auto& v : tagsOf(page)->subviews()) frames.push_back(v->frame());
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].origin, (ui::Point{20, 0}));
    EXPECT_EQ(frames[0].width(), 70);  // a short name still gets 70
    // A long one is measured within W - 70: it stops at W - 40.
    EXPECT_LE(frames[4].width(), W - 40);
    EXPECT_GT(frames[4].width(), W - 70);
    // Buttons start at x = 20, with 15 between them, fractions dropped, and 20 kept free on the
    // right. After a 70-wide first button the next x is 20 + 70 + 15 = 105. One that would pass
    // the right margin goes to a new row 47 lower. A button of the largest width, 335, just fits a
    // row of its own, since 20 + 335 + 20 is not more than 375.
    double y = 0, x = 20;
    for (const auto& f : frames) {
        if (x + f.width() + 20 > W) y += 47, x = 20;
        EXPECT_EQ(f.origin, (ui::Point{x, y}));
        x = std::trunc(x + f.width() + 15);
    }
    EXPECT_GT(y, 0);  // some wrapped
    // The strip ends with the last row, whose buttons are 27 high, so y is the top of that row.
    EXPECT_EQ(tagsOf(page)->frame().height(), y + 27);

    ASSERT_TRUE(tapText(tagsOf(page), "露营"));
    auto list = std::dynamic_pointer_cast<TieziShowController>(top());
    ASSERT_TRUE(list);
    EXPECT_TRUE(isShown(list->view(), "露营"));
    runUntil([&] { return sentCount("tab/home2160.json") > 0; });
    // "露营" is the fourth name, hence 304.
    EXPECT_EQ(lastSent("tab/home2160.json")->param("tabid"), "304");
    EXPECT_EQ(lastSent("tab/home2160.json")->param("type"), "0");
    nav->popViewController(false);
    settle();
}

TEST_F(CommunitySearchTest, TheSearchKeyOpensPostsOrPeopleWithTheTextAsTyped) {
    auto page = openSearch(fnd::Value::array());
    // Posts, with an empty field too.
    for (const std::string text : {"", "耳机"}) {
        searchField(page)->setText(text);
        searchField(page)->pressReturn();
        auto results = std::dynamic_pointer_cast<MainScreeningResultViewController>(top());
        ASSERT_TRUE(results) << text;
        // The flag is set on a result page opened from the search key, for both texts.
        EXPECT_TRUE(results->showLeft());
        runUntil([&] { return sentCount("home/seach.json") > 0 && lastSent("home/seach.json")->answered; });
        EXPECT_EQ(lastSent("home/seach.json")->param("c"), text);
        nav->popViewController(false);
        settle();
    }
    // People: chosen in the bubble.
    ASSERT_TRUE(tapText(page->view(), "晒物"));
    finishAnimations();
    // The bubble is added to the page's own view, so it is searched for there, and there must be
    // exactly one.
    auto bubble = findAll<QAVHeadAlertView>(page->view());
    ASSERT_EQ(bubble.size(), 1u);
    // The bubble's panel and its rows' marks are pictures of the bundle.
    for (const auto& picture : findAll<ui::ImageView>(bubble[0])) {
        // Hidden or zero-width image views draw nothing, so a missing picture in them is no
        // failure.
        if (!isVisible(*picture) || picture->frame().width() < 1) continue;
        EXPECT_TRUE(picture->image()) << "a picture of the bubble is missing from the bundle";
    }
    for (const char* kind : {"晒物", "达人"}) {
        auto row = buttonTitled(bubble[0], kind);
        ASSERT_TRUE(row) << kind;
        EXPECT_TRUE(row->currentImage()) << kind << ": its mark is missing from the bundle";
    }
    ASSERT_TRUE(tapText(bubble[0], "达人"));
    finishAnimations();
    // Choosing a row changes the kind on the page itself. The bubble must be gone, so this text
    // can't come from its row.
    EXPECT_TRUE(isShown(page->view(), "达人"));
    EXPECT_TRUE(findAll<QAVHeadAlertView>(page->view()).empty());
    searchField(page)->pressReturn();
    auto people = std::dynamic_pointer_cast<PeopleListViewController>(top());
    ASSERT_TRUE(people);
    settle();
    // The field was not touched since the second round of posts, so the same text now goes to the
    // people search: the chosen kind alone decides which page the key opens.
    EXPECT_EQ(lastSent("user/seach.json")->param("c"), "耳机");
    nav->popViewController(false);
    settle();
    EXPECT_EQ(searchField(page)->text(), "耳机");  // the page keeps its text
}

// The community's two drop-downs close alike: a row calls the click block with its tag and title
// and closes, the backdrop only closes; a second close while the first fades changes nothing, the
// dismiss block runs once and the drop-down leaves the page.
TEST_F(CommunitySearchTest, DropDownsCloseOnceFromARowOrTheBackdrop) {
    auto page = openSearch(fnd::Value::array());
    using Make = std::function<std::shared_ptr<DropDownPanel>(DropDownPanel::ClickBlock, DropDownPanel::DismissBlock)>;
    const Make titleDropDown = [&](DropDownPanel::ClickBlock click, DropDownPanel::DismissBlock dismiss) {
        auto dropDown = CustomTitleView::initWithClickBlock(std::move(click), std::move(dismiss), true);
        dropDown->showViewInView(page->view());
        return std::shared_ptr<DropDownPanel>(dropDown);
    };
    const Make kindBubble = [&](DropDownPanel::ClickBlock click, DropDownPanel::DismissBlock dismiss) {
        auto bubble = QAVHeadAlertView::initWithClickBlock(std::move(click), std::move(dismiss));
        bubble->showInView(page->view());
        return std::shared_ptr<DropDownPanel>(bubble);
    };
    // The tag is what the click block should report for the row, and goes unused where the
    // backdrop is tapped.
    struct Case {
        const char* name;
        Make make;
        std::string row;  // empty: the backdrop is tapped
        int64_t tag;
    };
    for (const Case& c : {Case{"title drop-down, row", titleDropDown, "关注的人", 1},
                          Case{"title drop-down, backdrop", titleDropDown, "", 0},
                          Case{"kind bubble, row", kindBubble, "晒物", 0},
                          Case{"kind bubble, backdrop", kindBubble, "", 0}}) {
        // Fresh for every case, so a count of one can't include calls from the drop-down before.
        std::vector<std::pair<int64_t, std::string>> clicks;
        int dismissed = 0;
        auto dropDown = c.make([&](int64_t tag, const std::string& title, ui::Button&) { clicks.emplace_back(tag, title); },
                               [&] { ++dismissed; });
        finishAnimations();
        if (c.row.empty()) ASSERT_TRUE(tap(findById<ui::View>(dropDown, "dim.backdrop"))) << c.name;
        else ASSERT_TRUE(tapText(dropDown, c.row)) << c.name;
        // This has to stay between the tap and the finished animations, as it is the second close
        // arriving during the fade. Later it would test a drop-down that has already left.
        dropDown->bjViewClick();
        finishAnimations();
        const auto expected = c.row.empty() ? std::vector<std::pair<int64_t, std::string>>{}
                                            : std::vector<std::pair<int64_t, std::string>>{{c.tag, c.row}};
        EXPECT_EQ(clicks, expected) << c.name;
        EXPECT_EQ(dismissed, 1) << c.name;
        // The local pointer keeps the drop-down alive after it leaves the page, so its superview
        // can still be asked.
        EXPECT_EQ(dropDown->superview(), nullptr) << c.name;
    }
}

// The handler plays a server with 25 people and cuts out the part asked for: start 0 and size 20
// give 20 rows, start 20 gives min(25, 40) - 20 = 5.
TEST_F(CommunitySearchTest, PeopleResultsPageByTwentyAndSayWhenNoneMatch) {
    server.onRequest("user/seach.json", [](const demo::Request& r) {
        const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size"));
        json rows = json::array();
        for (int i = start; i < std::min(25, start + size); ++i) rows.push_back({{"uid", 3000 + i}, {"nick", "达人"}});
        return Reply::envelope(200, "", {{"total", 25}, {"datas", rows}});
    });
    auto page = std::make_shared<PeopleListViewController>();
    page->setSearchStr("耳机");
    nav = showInNavigation(page, true);
    settle();
    auto first = lastSent("user/seach.json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->param("c"), "耳机");
    EXPECT_EQ(first->param("size"), "20");
    auto table = shownTable(page->view());
    EXPECT_EQ(table->numberOfRows(0), 20);
    // The footer that loads more is there while rows are missing, 20 of 25, and goes once all 25
    // are in.
    EXPECT_TRUE(onlyOne<RefreshBackFooter>(table) != nullptr);
    pullUp(*table);
    settle();
    EXPECT_EQ(lastSent("user/seach.json")->param("start"), "20");
    EXPECT_EQ(table->numberOfRows(0), 25);
    EXPECT_FALSE(onlyOne<RefreshBackFooter>(table) != nullptr);

    // The paging handler is dropped first, so that the empty answer is the one the next page gets.
    server.clearReplies("user/seach.json");
    server.reply("user/seach.json", Reply::envelope(200, "", {{"total", 0}, {"datas", json::array()}}));
    auto none = std::make_shared<PeopleListViewController>();
    none->setSearchStr("无人");
    nav->pushViewController(none, false);
    settle();
    EXPECT_TRUE(isShown(none->view(), "没搜索到相关达人"));
}

// The nick contains the uid, so the name that is tapped and the id that is requested can be
// matched. The signed-in user is 7, so 3002 can come from nowhere but the tapped row.
TEST_F(CommunitySearchTest, APersonTappedByNameOpensTheirPageAndTheRowIsLeftUnselected) {
    server.onRequest("user/seach.json", [](const demo::Request&) {
        json rows = json::array();
        for (int i = 0; i < 3; ++i) rows.push_back({{"uid", 3000 + i}, {"nick", "达人" + std::to_string(3000 + i)}});
        return Reply::envelope(200, "", {{"total", 3}, {"datas", rows}});
    });
    auto page = std::make_shared<PeopleListViewController>();
    page->setSearchStr("耳机");
    nav = showInNavigation(page, true);
    settle();
    auto table = shownTable(page->view());
    ASSERT_TRUE(table);
    ASSERT_TRUE(tapRowShowing(*table, "达人3002"));
    // Selection is cleared by the tap's own handling, so the row isn't found highlighted on
    // return.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    ASSERT_TRUE(std::dynamic_pointer_cast<TadeViewController>(top()));
    runUntil([&] { return sentCount("user/hisPage.json") > 0; });
    EXPECT_EQ(lastSent("user/hisPage.json")->param("touid"), "3002");
}

// Post 41 has a picture of its own as well as a cover inside its video, with different names, so
// the check can tell which one the card took. Post 42 has neither picture nor video and shows that
// the video mark goes away.
TEST_F(CommunitySearchTest, ThePostResultsAskTenAndAVideoWithAPictureShowsThePicture) {
    json rows = json::array({{{"id", 41}, {"type", 4}, {"pic", {{"img", "http://127.0.0.1:1/pic.png"}}},
                              {"video", {{"url", "http://127.0.0.1:1/v.mov"}, {"pic", {{"img", "http://127.0.0.1:1/cover.png"}}}}},
                              {"des", "一行"}, {"reply", 3}, {"praise", 1234}},
                             {{"id", 42}, {"type", 1}, {"des", ""}}});
    server.reply("tab/seach.json", Reply::envelope(200, "", {{"total", 2}, {"datas", rows}}));
    auto page = std::make_shared<NewComSearchController>();
    page->setSearchStr("耳机");
    nav = showInNavigation(page, true);
    settle();
    auto sent = lastSent("tab/seach.json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("size"), "10");
    EXPECT_EQ(sent->param("c"), "耳机");
    auto table = shownTable(page->view());
    // Both posts of a total of two are loaded, so there is nothing left to page for.
    EXPECT_FALSE(onlyOne<RefreshBackFooter>(table) != nullptr);
    // Cells can be fetched by row once the table has laid them out.
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<NewZoomCell>(table->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(findById<ui::ImageView>(cell, "card.videoMark")->isHidden());
    EXPECT_EQ(findById<ui::ImageView>(cell, "card.image")->imageURL(), "http://127.0.0.1:1/pic.png");
    EXPECT_TRUE(isShown(cell, "1234"));
    auto plain = std::dynamic_pointer_cast<NewZoomCell>(table->cellForRow({0, 1}));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(findById<ui::ImageView>(plain, "card.videoMark")->isHidden());

    table->userSelectRow({0, 0});
    // A post with a video opens the video page, and the request there must name the post by its
    // own id.
    auto video = std::dynamic_pointer_cast<VideoShowController>(top());
    ASSERT_TRUE(video);
    runUntil([&] { return sentCount("topic/vInfo.json") > 0; });
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("tid"), "41");
    EXPECT_EQ(lastSent("topic/vInfo.json")->param("banner"), "0");
    nav->popViewController(false);
    settle();
}

}  // namespace
}  // namespace zarv::test
