/*
 * Drives the circle screens as a user would, against a demo server, and checks what they lay out,
 * what they request and which page a tap opens. Row cells are built directly and measured at
 * several widths. The pages run inside a navigation controller: a test sets the reply if it needs
 * a special one, opens the page, lets requests and animations run out, then taps or posts a
 * notification. The JSON builders number their ids in fixed patterns, so an id in a later request
 * tells which row or cell was hit. Screen size and navigation stack are shared state, put back
 * before the base teardown runs.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "App/MainTabBarViewController.h"
#include "AppTest.h"
#include "Circle/ComMainViewController.h"
#include "Circle/ComTabBarController.h"
#include "Circle/ZoomMainViewController.h"
#include "Circle/ZoomTopNoticeCell.h"
#include "Widgets/ZoomTopicCell.h"
#include "Circle/ZoomTopicCell_2.h"
#include "Home/TopicListViewController.h"
#include "Post/TieZiDetailViewController.h"
#include "Profile/TadeViewController.h"
#include "Publish/SendTopicManager.h"
#include "UIDriver.h"
#include "Core/QAVReadHintView.h"
#include "Widgets/QAVTableView.h"
#include "foundation/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Both the prepared replies and the lookups of sent requests are keyed by these paths, so a page's
// reply and the check of its request must use the same constant.
constexpr const char* kDirectory = "comm/home.json";
constexpr const char* kCircle = "comm/info.json";

// The image entries are blank because the layout tests depend on how many there are, not on what
// they load.
json pics(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back({{"img", ""}});
    return list;
}
// The id is repeated in the title and, as 500 + id, in the author's uid, so a row can be
// recognised by its text. The community is 11 for every topic, which a tap on the source line must
// send back. The counts matter to the layout test: 1234 has four characters and 12 has two.
json topic(int64_t id, int pictures = 1) {
    return {{"id", id}, {"title", "帖子" + std::to_string(id)}, {"pics", pics(pictures)}, {"picnum", pictures},
            {"reply", 12}, {"praise", 1234}, {"user", {{"uid", 500 + id}, {"nick", "作者"}}},
            {"community", {{"id", 11}, {"nick", "数码控"}}}};
}
// Ids run up from 11 in list order, so the n-th circle from zero has id 11 + n.
json circles(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back({{"id", 11 + i}, {"nick", "圈" + std::to_string(i)}, {"head", ""}, {"member", 9}});
    return list;
}
// The total is passed apart from the rows, since the reply carries it as its own field; a caller
// has to keep the two in step.
json directoryPage(int circleCount, json rows, int total) {
    return {{"comm", circles(circleCount)}, {"ttotal", total}, {"tdatas", rows}};
}
// Posts with a null sender, so what an observer learns comes from the name and the user info
// alone.
void postNotification(const std::string& name, const fnd::Value& userInfo = {}) {
    fnd::NotificationCenter::defaultCenter().post(name, fnd::Value(), userInfo);
}

// The rows of the circle pages.

class CircleRowsTest : public ZarvTest {
protected:
    // The tests resize the main screen, which is shared, so the 375 by 667 size the other tests
    // reckon with is put back first.
    void TearDown() override {
        ui::Screen::main().setSize({375, 667});
        ZarvTest::TearDown();
    }
};

// The table follows from the width: the box is W - 20, and three pictures with gaps of 2 fill it,
// fractions dropped. At 320 the box is 300 and (300 - 4) / 3 gives a side of 98, so pictures stand
// at 0, 100 and 200; at 375, (355 - 4) / 3 gives 117 and a step of 119.
TEST_F(CircleRowsTest, TheFramedPostRowPlacesItsPicturesAndCountsByTheWidth) {
    struct Case {
        double width;
        int pictures;
        int32_t height;
        double box;                       // the picture box's width
        double side;                      // a picture's side
        std::vector<double> pictureLeft;  // where the pictures shown stand in the box
    };
    // The rows cover no pictures, fewer than three, exactly three, and more than three, where the
    // surplus is told by a count label instead of further pictures.
    const Case cases[] = {
        {320, 0, 132, 300, 98, {}},
        {320, 5, 242, 300, 98, {0, 100, 200}},
        {375, 3, 258, 355, 117, {0, 119, 238}},
        {414, 2, 270, 394, 130, {0, 132}},
        {414, 0, 132, 394, 130, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.pictures));
        // The setup call below takes no width, so the screen has to have the case's width before
        // the cell is created.
        ui::Screen::main().setSize({c.width, 667});
        const fnd::Value post = fnd::Value::fromJSON(topic(1, c.pictures).dump());
        EXPECT_EQ(ZoomTopicCell_2::zoomTopicCell_2Height(Post(post), c.width), c.height);
        // The community tab's post row is as high as this one.
        EXPECT_EQ(ZoomTopicCell::zoomTopicCellHeight(Post(post), c.width), c.height);
        auto cell = ZoomTopicCell_2::create();
        cell->setupZoomTopicCell_2(Post(post));
        const double W = c.width;
        const auto main = findById<ui::View>(cell, "card.pictureBox")->frame();
        EXPECT_EQ(main.width(), c.box);
        // Without pictures the box shrinks to nothing and the author line moves up with it,
        // because that line is placed 18 below the box's bottom edge.
        EXPECT_EQ(main.height(), c.pictures ? c.side : 0);
        for (size_t i = 0; i < c.pictureLeft.size(); ++i) {
            EXPECT_FALSE(cell->imgViews()[i]->isHidden());
            EXPECT_EQ(cell->imgViews()[i]->frame(), (ui::Rect{c.pictureLeft[i], 0, c.side, c.side}));
        }
        // Three pictures fit, so the count label appears from the fourth on: the case with 5 shows
        // it, the one with 3 does not.
        EXPECT_EQ(findById<ui::Label>(cell, "card.pictureCount")->isHidden(), c.pictures < 4);
        if (c.pictures >= 4) {
            EXPECT_TRUE(isShown(cell, "5张"));
            // The label's frame is relative to the picture box, hence the box's x is added to get
            // the position in the cell; 320 - 25 is 295. The literal holds because the one case
            // with four or more pictures is 320 wide.
            EXPECT_EQ(main.x() + findViewByText(cell, "5张")->frame().maxX(), 295);  // 25 in from the right
        }
        const auto counts = findById<ui::View>(cell, "card.authorLine");
        EXPECT_EQ(counts->frame().y(), main.maxY() + 18);
        EXPECT_EQ(cell->bottomLineView()->frame().y(), counts->frame().maxY());
        // Counts 8 points a character, laid from the right edge.
        EXPECT_EQ(cell->praiseLab()->frame().maxX(), W - 10);
        // 1234 is four characters, so 32 points. At width 375 the label runs from 333 to 365, its
        // icon ends at 330, and the reply count, 16 wide, ends 8 before that icon's left edge. A
        // longer praise count would therefore push the whole reply group to the left.
        EXPECT_EQ(cell->praiseLab()->frame().width(), 32);
        EXPECT_EQ(cell->praiseImageView()->frame().maxX(), cell->praiseLab()->frame().x() - 3);
        EXPECT_EQ(cell->replyLab()->frame().maxX(), cell->praiseImageView()->frame().x() - 8);
        EXPECT_EQ(cell->replyLab()->frame().width(), 16);
        EXPECT_EQ(cell->replyImageView()->frame().maxX(), cell->replyLab()->frame().x() - 3);
    }
}

// One cell is set up again for each case, as a table would reuse it, so the order counts: kind 3
// directly follows kind 2 and must still show the tag kind 2 left behind. Kind 1 then proves the
// tag can change.
TEST_F(CircleRowsTest, ANoticeRowShowsItsTagAndLineAndAnUnknownKindKeepsTheTag) {
    auto cell = ZoomTopNoticeCell::create();
    struct Case {
        int identity;
        bool last;
        std::string tag;
    };
    for (const Case& c : {Case{2, false, "公告"}, Case{3, true, "公告"}, Case{1, true, "置顶"}}) {
        cell->setupZoomTopNoticeCell(ZoomNotice(fnd::Value::dict({{"identity", c.identity}, {"title", "规范"}})), c.last);
        EXPECT_TRUE(isShown(cell, c.tag));
        // The divider belongs to the last notice, which is also 9 points higher than the others:
        // 51 against 42.
        EXPECT_EQ(findById<ui::View>(cell, "row.divider")->isHidden(), !c.last);
        EXPECT_EQ(ZoomTopNoticeCell::zoomTopNoticeCellHeightLastCell(c.last), c.last ? 51 : 42);
    }
    EXPECT_TRUE(isShown(cell, "规范"));
}

// The circle tab and its directory.

class CircleDirectoryTest : public AppTest {
protected:
    // Emptying the stack releases the pages from the navigation controller before the pointers go,
    // and all of it happens while the app fixture is still up.
    void TearDown() override {
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        tabs.reset();
        AppTest::TearDown();
    }
    // The count taken before the page exists matters when one test opens the tab several times: a
    // request left from an earlier opening must not satisfy the wait. The directory must exist,
    // nothing may be unanswered, and the path must have been asked once more than before.
    void open() {
        const size_t before = sentCount(kDirectory);
        tabs = std::make_shared<ComTabBarController>();
        nav = showInNavigation(tabs);
        // This page's own request answered (a cached page of an earlier one may come first).
        runUntil([&] { return directory() && sent().unanswered() == 0 && sentCount(kDirectory) > before; });
        runUntilIdle();
        finishAnimations();
    }
    // The circle directory among the tabs' pages.
    std::shared_ptr<ComMainViewController> directory() {
        // Null until the tabs have made their child pages, which the wait in open() takes as not
        // ready yet.
        if (!tabs) return nullptr;
        for (auto& child : tabs->childViewControllers())
            if (auto page = std::dynamic_pointer_cast<ComMainViewController>(child)) return page;
        return nullptr;
    }
    // A tap on the fold, whichever of its two texts it shows.
    void toggleGrid() {
        // The second text is tried just when tapping the first fails, so one call makes one tap. A
        // failed assertion returns from this helper, not from the test that called it.
        ASSERT_TRUE(tapText(directory()->view(), "显示全部") || tapText(directory()->view(), "返回"));
        finishAnimations();
    }
    std::shared_ptr<ui::View> header() { return shownTable(directory()->view())->tableHeaderView(); }
    // Folded circles stay in the picker as subviews with zero alpha, so the shown ones are counted
    // by alpha and not by the number of subviews.
    std::vector<std::shared_ptr<ui::View>> gridCells() {
        std::vector<std::shared_ptr<ui::View>> cells;
        for (const auto& v : findById<ui::View>(directory()->view(), "circles.picker")->subviews())
            if (v->alpha() > 0) cells.push_back(v);
        return cells;
    }
    // An answer can start animations or delayed work, so after the requests are done the loop is
    // drained, a further second passes, and the loop is drained again.
    void settle() {
        runUntil([&] { return sent().unanswered() == 0; });
        runUntilIdle();
        finishAnimations();
        advance(1s);
        runUntilIdle();
    }

    std::shared_ptr<ComTabBarController> tabs;
    std::shared_ptr<ui::NavigationController> nav;
};

// Expects seven circles from the server's standing reply. Cells stand three to a row in steps of
// 95 by 90, so seven need three rows, 270 points. With the fixed 65 and 97 below the grid the
// header is 432; folded to one row it is 90 + 65 + 97 = 252.
TEST_F(CircleDirectoryTest, TheGridFoldsAndUnfoldsAndSevenCirclesGiveA432PointHeader) {
    open();
    EXPECT_EQ(tabs->selectedViewController(), directory());
    auto sent = lastSent(kDirectory);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("type"), "1");
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "10");
    EXPECT_EQ(gridCells().size(), 3u);
    EXPECT_TRUE(isShown(directory()->view(), "显示全部"));
    EXPECT_EQ(header()->frame().height(), 90 + 65 + 97);

    ASSERT_TRUE(tapText(directory()->view(), "显示全部"));
    finishAnimations();
    auto cells = gridCells();
    ASSERT_EQ(cells.size(), 7u);
    // Column is a % 3 and row is a / 3: the seventh cell, a = 6, starts a third row at (0, 180).
    for (int64_t a = 0; a < 7; ++a)
        EXPECT_EQ(cells[static_cast<size_t>(a)]->frame().origin, (ui::Point{95.0 * (a % 3), 90.0 * (a / 3)}));
    EXPECT_EQ(findById<ui::View>(directory()->view(), "circles.picker")->frame().height(), 270);
    EXPECT_EQ(header()->frame().height(), 432);  // the table's header, grown with the grid
    EXPECT_TRUE(isShown(directory()->view(), "返回"));
    // Scaling y by -1 turns the drop-down mark upside down while the grid is unfolded.
    EXPECT_EQ(findById<ui::ImageView>(directory()->view(), "circles.moreMark")->transform(), ui::AffineTransform::scale(1, -1));

    // A circle of the grid opens its home.
    ASSERT_TRUE(tap(cells[5]));
    // The push has to finish before the top controller is read.
    finishAnimations();
    auto home = std::dynamic_pointer_cast<ZoomMainViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    runUntil([&] { return sentCount(kCircle) > 0; });
    // The sixth cell stands for id 16, as the circles are numbered from 11.
    EXPECT_EQ(lastSent(kCircle)->param("commid"), "16");
    nav->popViewController(false);
    settle();
}

// With two circles the folded count of 3 differs from 2, so the label starts as "显示全部", becomes
// "返回" when a tap sets the count to 2, and goes back on the next tap. With three circles both
// states equal the circle count, and the label stays "返回" throughout.
TEST_F(CircleDirectoryTest, TheFoldLabelFollowsTheCircleCount) {
    // Shown count equal to the circle count reads "返回"; each tap goes 3 ↔ all.
    struct Case {
        int circles;
        std::vector<std::string> labels;  // after the load, then after each of two taps
    };
    for (const Case& c : {Case{2, {"显示全部", "返回", "显示全部"}}, Case{3, {"返回", "返回", "返回"}}}) {
        SCOPED_TRACE(c.circles);
        server.reply(kDirectory, Reply::envelope(200, "", directoryPage(c.circles, json::array(), 0)));
        open();
        // The fold label shows one of its two texts, never both.
        auto fold = [&] {
            // Any text found is appended, so if both were on screen the result would be the two
            // joined and match no expected label.
            std::string shown;
            for (const char* text : {"显示全部", "返回"})
                if (findViewByText(directory()->view(), text)) shown += text;
            return shown;
        };
        std::vector<std::string> labels{fold()};
        if (c.circles == 2) {
            // Beside the label: the drop-down chevron (turned up while everything shows).
            auto label = findViewByText(directory()->view(), "显示全部");
            ASSERT_TRUE(label);
            // Image views without a picture are left out, and comparing the whole list also proves
            // there is no second arrow beside the label.
            std::vector<std::string> arrows;
            for (const auto& view : label->superview()->subviews())
                if (auto arrow = std::dynamic_pointer_cast<ui::ImageView>(view); arrow && arrow->image())
                    arrows.push_back(arrow->image()->name());
            EXPECT_EQ(arrows, std::vector<std::string>{"选择照片箭头"});
        }
        for (int i = 0; i < 2; ++i) {
            toggleGrid();
            labels.push_back(fold());
        }
        EXPECT_EQ(labels, c.labels);
        // The old pages go before the next case, so that open() builds new ones and directory()
        // cannot find the previous tab.
        nav->setViewControllers({}, false);
        nav.reset();
        tabs.reset();
    }
    // An empty circle list leaves the grid and the header as they were: here as the cached page
    // of four circles laid them, folded to three, before the server's empty answer.
    server.reply(kDirectory, Reply::envelope(200, "", directoryPage(4, json::array(), 0)));
    open();
    // Unfolds to four cells first. Finding three at the end then shows that the cached page was
    // laid out again, and not merely that nothing moved.
    toggleGrid();
    // The reload below must find the four-circle page in the cache, so its write has to be
    // complete before the reply is swapped.
    waitForCacheWrites();
    server.reply(kDirectory, Reply::envelope(200, "", directoryPage(0, json::array(), 0)));
    // Selecting the tab from the main bar makes the directory load again, cached page first and
    // then the empty answer.
    tabs->mainTabBarFirstSelect();
    settle();
    EXPECT_EQ(gridCells().size(), 3u);
    EXPECT_EQ(header()->frame().height(), 90 + 65 + 97);
}

// The dot of "中Zarv" follows the message centre's count of new posts; choosing the tab asks the
// server to mark them seen, and the dot goes once the server says so. A failure keeps it.
TEST_F(CircleDirectoryTest, TheHookedTabClearsTheDotOnceTheServerHasMarkedThePostsSeen) {
    // The signed-in user's id is what the request to mark posts seen must carry as uid.
    storeUser(7);
    open();
    const auto hint = findById<QAVReadHintView>(tabs->view(), "circles.hookedTabHint");
    ASSERT_TRUE(hint);
    struct Case {
        int location, number;
        bool dot;
    };
    // The cases run on one hint and build on each other. Location 1 sets the dot by whether its
    // number is above zero; location 2 leaves it alone, so it stays on after (2, 0) and off after
    // (2, 5). The last case turns it on for the steps that follow.
    for (const Case& c : {Case{1, 3, true}, Case{2, 0, true}, Case{1, 0, false}, Case{2, 5, false}, Case{1, 1, true}}) {
        postNotification(kMainTableBarViewControllerHint, fnd::Value::dict({{"location", c.location}, {"number", c.number}}));
        EXPECT_EQ(hint->isCanPoint(), c.dot) << c.location << "/" << c.number;
    }

    // Observing starts after the posts above, so the list holds just the hints that come from
    // choosing tabs.
    std::vector<fnd::Value> hints;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        kMainTableBarViewControllerHint, [&](const fnd::Notification& n) { hints.push_back(n.userInfo); });
    // Refused: the posts are still new, the dot stays.
    server.replyOnce("comm/cleanzdnew.json", Reply::envelope(500, "服务器忙"));
    ASSERT_TRUE(tapText(tabs->view(), "中Zarv"));
    EXPECT_NE(tabs->selectedViewController(), directory());  // the hooked items' posts
    runUntil([&] { return sentCount("comm/cleanzdnew.json") == 1 && sent().unanswered() == 0; });
    settle();
    EXPECT_TRUE(hint->isCanPoint());
    // A refused request must not announce a zero count, or whoever listens would clear a dot that
    // is still due.
    EXPECT_TRUE(hints.empty());
    auto clean = lastSent("comm/cleanzdnew.json");
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->method, "POST");
    EXPECT_EQ(clean->param("uid"), "7");

    // Accepted: the dot shows until the answer, then goes here and on the main tab bar.
    ASSERT_TRUE(tapText(tabs->view(), "发现"));
    // The single refusal is used up, so this request will be accepted; holding its answer opens a
    // gap in which the dot can be seen to wait for the server instead of vanishing on the tap.
    server.hold("comm/cleanzdnew.json");
    ASSERT_TRUE(tapText(tabs->view(), "中Zarv"));
    runUntil([&] { return server.heldCount("comm/cleanzdnew.json") == 1; });
    runUntilIdle();
    EXPECT_TRUE(hint->isCanPoint());
    server.release("comm/cleanzdnew.json");
    runUntil([&] { return !hint->isCanPoint(); });
    // One accepted request gives one hint, and its number 0 at location 1 is the same message
    // shape that switched the dot off in the cases above.
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].toJSON(), fnd::Value::dict({{"location", 1}, {"number", 0}}).toJSON());
    // "发现" again: no hint, no server call.
    ASSERT_TRUE(tapText(tabs->view(), "发现"));
    settle();
    EXPECT_EQ(hints.size(), 1u);
    // One refused and one accepted request. Settling first gives a stray third one time to show
    // up.
    EXPECT_EQ(sentCount("comm/cleanzdnew.json"), 2u);
}

// At 375 wide a post without pictures is 132 high and one with pictures 258, so the first row's
// height tells it apart from the rest. Had the row gone but its cached height stayed, the list
// would read 132, 258.
TEST_F(CircleDirectoryTest, ADeletedPostTakesItsRowAndCachedHeight) {
    json rows = json::array({topic(1, 0), topic(2, 3), topic(3, 1)});
    server.reply(kDirectory, Reply::envelope(200, "", directoryPage(3, rows, 3)));
    open();
    auto list = shownTable(directory()->view());
    list->layoutIfNeeded();
    ASSERT_EQ(rowHeights(*list), (std::vector<int32_t>{132, 258, 258}));

    // An id that is not in the list must remove nothing.
    postNotification("kDelTopicSuccessNotification", fnd::Value::dict({{"Tid", 99}}));
    EXPECT_EQ(list->numberOfRows(0), 3);
    postNotification("kDelTopicSuccessNotification", fnd::Value::dict({{"Tid", 1}}));
    EXPECT_EQ(list->numberOfRows(0), 2);
    EXPECT_EQ(rowHeights(*list), (std::vector<int32_t>{258, 258}));
    auto first = rowTexts(*list, {0, 0});
    EXPECT_NE(std::find(first.begin(), first.end(), "帖子2"), first.end());

    // Rows open the post (community detail), the head its author, the source line its circle.
    list->userSelectRow({0, 0});
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    // The first row now belongs to post 2, so this also shows that selection follows the shortened
    // list.
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "2");
    EXPECT_EQ(lastSent("topic/info.json")->param("banner"), "0");
    nav->popViewController(false);
    finishAnimations();
    // Row 0 needs a laid-out cell again after the pop, since the tap goes to a view inside it.
    list->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ZoomTopicCell_2>(list->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tap(cell->fromView()));
    finishAnimations();
    auto home = std::dynamic_pointer_cast<ZoomMainViewController>(nav->topViewController());
    ASSERT_TRUE(home);
    runUntil([&] { return sentCount(kCircle) > 0; });
    EXPECT_EQ(lastSent(kCircle)->param("commid"), "11");
    nav->popViewController(false);
    settle();
}

// The circle home.

class CircleHomeTest : public AppTest {
protected:
    // Page and stack are let go before the shared screen gets its usual size back, so no live page
    // has to follow the change.
    void TearDown() override {
        if (nav) nav->setViewControllers({}, false);
        nav.reset();
        page.reset();
        ui::Screen::main().setSize({375, 667});
        AppTest::TearDown();
    }
    // A null reply keeps the server's standing one. The summary is handed over before the page is
    // shown: its id 12 becomes the commid of the request, and its name and member count are what
    // the header shows. A test that wants another screen size must set it before this call.
    void open(const json& reply = nullptr) {
        if (!reply.is_null()) server.reply(kCircle, Reply::envelope(200, "", reply));
        page = std::make_shared<ZoomMainViewController>();
        page->setZoomDic(ZoomSummary(fnd::Value::dict({{"id", 12}, {"nick", "咖啡研究所"}, {"head", ""}, {"member", 2048}})));
        nav = showInNavigation(page, true);
        settle();
    }
    // Nothing is unanswered before the first request goes out either, so the wait also asks that
    // the circle was requested at least once.
    void settle() {
        runUntil([&] { return sentCount(kCircle) > 0 && sent().unanswered() == 0; });
        runUntilIdle();
        finishAnimations();
        advance(1s);
        runUntilIdle();
    }
    // The ranking row, which ends with the circle's count: its texts left to right, and the
    // pictures it shows.
    std::shared_ptr<ui::View> rankRow() {
        // The row has no id to look up, so it is reached through its closing label's superview. A
        // missing or doubled label is recorded as a failure, and a missing one gives null.
        auto total = findAllByTextContaining(page->view(), "本版共");
        EXPECT_EQ(total.size(), 1u);
        return total.empty() ? nullptr : total[0]->superview();
    }
    std::vector<std::string> rankTexts() { return shownTexts(rankRow()); }
    // Counts visible images, since a slot without a ranked item may keep its image view hidden in
    // the row.
    size_t rankPictures() {
        size_t n = 0;
        for (auto& image : findAll<ui::ImageView>(rankRow())) n += isVisible(*image);
        return n;
    }
    // The owners' pictures under "认证已拥有".
    std::shared_ptr<ui::View> owners() { return findById<ui::View>(page->view(), "circle.verifiedUsers"); }
    size_t avatars() { return owners()->subviews().size(); }
    std::shared_ptr<ui::View> header() { return shownTable(page->view())->tableHeaderView(); }

    std::shared_ptr<ZoomMainViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

// One number sets both the stated owner total and the length of the user list, so the two agree
// here. The item total is fixed at 126, which the ranking row repeats in its last text.
json circleReply(int owners, json toxic, json top, json topics, int total) {
    json users = json::array();
    for (int i = 0; i < owners; ++i) users.push_back({{"uid", i + 1}, {"head", ""}});
    return {{"dwtotal", 126}, {"rztotal", owners}, {"users", users}, {"toxic", toxic}, {"top", top},
            {"topics", topics}, {"total", total}};
}

TEST_F(CircleHomeTest, TheHeaderFollowsTheOwnersAndTheRanking) {
    json ranked = json::array({{{"head", ""}, {"ratio", "92%"}}, {{"head", ""}, {"ratio", "85%"}}, {{"head", ""}, {"ratio", "78%"}}});
    json notices = json::array({{{"id", 23001}, {"identity", 1}, {"title", "圈子发帖规范"}}, {{"id", 23002}, {"identity", 2}, {"title", "交流会报名"}}});
    json rows = json::array();
    for (int64_t id = 1; id <= 5; ++id) rows.push_back(topic(id));
    open(circleReply(12, ranked, notices, rows, 5));
    auto sent = lastSent(kCircle);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("commid"), "12");
    EXPECT_EQ(sent->param("start"), "0");
    EXPECT_EQ(sent->param("size"), "10");
    EXPECT_TRUE(isShown(page->view(), "咖啡研究所"));
    EXPECT_TRUE(isShown(page->view(), "2048"));
    EXPECT_EQ(header()->frame().height(), 245);
    EXPECT_TRUE(isShown(page->view(), "认证已拥有(12)"));
    // Twelve owners are announced but eight pictures fit at width 375. They stand 37 apart, so the
    // eighth begins at 259.
    ASSERT_EQ(avatars(), 8u);
    EXPECT_EQ(owners()->subviews()[7]->frame().x(), 7 * 37);
    // The first a text as it came, the second a number.
    const auto ranks = rankTexts();
    ASSERT_GE(ranks.size(), 3u);
    EXPECT_EQ(ranks[0], "92%");
    EXPECT_EQ(ranks[1], "85%");
    EXPECT_EQ(ranks.back(), "本版共126个Zarv");
    auto table = shownTable(page->view());
    // Section 0 holds the pinned notices and section 1 the posts.
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_EQ(table->numberOfRows(1), 5);  // the circle's posts

    // No owners, one ranked item: the short header and only slot 1.
    server.reply(kCircle, Reply::envelope(200, "", circleReply(0, json::array({{{"head", ""}, {"ratio", 7}}}), json::array(),
                                                               json::array(), 0)));
    postNotification(kSendTopicSuccessNotification);  // any sent post reloads the circle
    settle();
    // One request from opening and one from the notification; a third would mean the page reloaded
    // twice.
    EXPECT_EQ(sentCount(kCircle), 2u);
    // Without owners the header is 38 points lower than the 245 above, because the row of pictures
    // is hidden.
    EXPECT_EQ(header()->frame().height(), 207);
    EXPECT_TRUE(isShown(page->view(), "尚无人认证拥有"));
    EXPECT_TRUE(owners()->isHidden());
    EXPECT_EQ(avatars(), 0u);
    // The number 7 is shown bare, with no percent sign added, and the two free slots contribute no
    // text.
    EXPECT_EQ(rankTexts(), (std::vector<std::string>{"7", "本版共126个Zarv"}));  // a number
    EXPECT_EQ(rankPictures(), 1u);
}

// Twenty owners are more than fit, so the width alone sets the limit: one picture fewer at 320
// than at 375.
TEST_F(CircleHomeTest, SevenAvatarsFitOnANarrowScreen) {
    ui::Screen::main().setSize({320, 568});
    open(circleReply(20, json::array(), json::array(), json::array(), 0));
    EXPECT_EQ(avatars(), 7u);
}

// Post 5 is listed twice and pinned once. One deletion takes the copy ahead of post 6, so the
// posts read 6, 5, and the pinned row with the same id stays.
TEST_F(CircleHomeTest, ADeletedPostLeavesOnlyItsFirstCopyAndThePinnedRows) {
    json top = json::array({{{"id", 5}, {"identity", 1}, {"title", "置顶帖"}}});
    open(circleReply(1, json::array(), top, json::array({topic(5), topic(6), topic(5)}), 3));
    postNotification("kDelTopicSuccessNotification", fnd::Value::dict({{"Tid", 5}}));
    auto table = shownTable(page->view());
    EXPECT_EQ(table->numberOfRows(0), 1);
    // Stops the test here if the count is off, as the checks below read rows 0 and 1 by index.
    ASSERT_EQ(table->numberOfRows(1), 2);
    auto shows = [&](int64_t row, const std::string& text) {
        auto texts = rowTexts(*table, {1, row});
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows(0, "帖子6"));
    EXPECT_TRUE(shows(1, "帖子5"));

    // A pinned row opens its post as the posts do.
    table->userSelectRow({0, 0});
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<TieZiDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    runUntil([&] { return sentCount("topic/info.json") > 0; });
    EXPECT_EQ(lastSent("topic/info.json")->param("tid"), "5");
    EXPECT_EQ(lastSent("topic/info.json")->param("banner"), "0");
    nav->popViewController(false);
    finishAnimations();
}

}  // namespace
}  // namespace zarv::test
