/*
 * Exercises browsing by tag: the category page, the page of sub-tags below a tag, and the cells
 * that show categories. The page tests script a reply, show the page in a navigation controller
 * and wait for its grid or sections before tapping. A tap on a tag has to reach a results page,
 * whose search request and open tab are then checked; the scripted search reply offers both a post
 * and goods, so what is visible tells which tab is open. The cell tests fill cells directly,
 * without opening a page, and check heights, entries and delegate calls.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "Item/ZoomRankViewController.h"
#include "AppTest.h"
#include "Category/TextSize.h"
#include "Circle/ZoomMainViewController.h"
#include "Item/BtnCollectionViewCell.h"
#include "Item/ClassifyViewCell.h"
#include "Item/LeibieController.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/MainSonTagsViewController.h"
#include "Item/MyClassView1.h"
#include "Item/SonTagsContentCell.h"
#include "Item/SonTagsTitleCell.h"
#include "ScreeningSupport.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using demo::Reply;
using json = nlohmann::json;

// ---- The category page.

class CategoryPageTest : public AppTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    // The mode is set before the page is shown, since it decides the request's page parameter and
    // where the grid goes.
    void open(bool shopping) {
        page = std::make_shared<LeibieController>();
        page->setIsShopping(shopping);
        nav = showInNavigation(page, true);
    }
    // The tag grid: the only collection view on the page, made once the tags came.
    std::shared_ptr<ui::CollectionView> grid() {
        auto all = findAll<ui::CollectionView>(page->view());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_LE(all.size(), 1u);
        return all.empty() ? nullptr : all.front();
    }
    std::shared_ptr<LeibieController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(CategoryPageTest, ModesPlaceTheGridAndOpenTheirTab) {
    // One row per mode: the page parameter it sends, the top of its grid and whether the ranking
    // entry is there. Without that entry the grid starts 71 higher, at 140 instead of 211.
    struct Case {
        bool shopping;
        std::string page;
        double top;
        bool rankShown;
    };
    for (const Case& c : std::vector<Case>{{false, "1", 211, true}, {true, "2", 140, false}}) {
        SCOPED_TRACE(c.shopping ? "shopping" : "plain");
        server.reply("tag/seachTag.json", Reply::envelope(200, "", {{"tags", tagsJson({"香", "手冲咖啡", "露营"})}}));
        server.reply("home/seach.json", Reply::envelope(200, "", postAndGoods()));
        // Holds the reply stored above, so that the page can be seen before its tags arrive.
        server.hold("tag/seachTag.json");
        open(c.shopping);
        runUntil([&] { return server.heldCount("tag/seachTag.json") == 1; });
        runUntilIdle();
        EXPECT_FALSE(grid());  // no grid before a reply
        server.release("tag/seachTag.json");
        runUntil([&] { return grid() != nullptr; });
        EXPECT_EQ(lastSent("tag/seachTag.json")->param("page"), c.page);
        EXPECT_EQ(grid()->frame().minY(), c.top);
        // The grid reaches the bottom of the 667-high screen: 456 high in the plain mode, 527 in
        // the shopping mode.
        EXPECT_EQ(grid()->frame().height(), 667 - c.top);
        EXPECT_EQ(bool(isShown(page->view(), "本周Zarv排行")), c.rankShown);
        // The heading stands over the grid, under the ranking entry when there is one.
        auto heading = findViewByText(page->view(), "全部分类");
        ASSERT_TRUE(heading);
        // The heading keeps 35 above the grid in both modes, at 176 and at 105.
        EXPECT_EQ(heading->frame().minY(), c.top - 35);

        // Lays the grid out first, so that it has a cell to give for the item.
        grid()->layoutIfNeeded();
        // The second of the three tags; the search it starts is expected to carry tagid 301.
        auto cell = grid()->cellForItem({0, 1});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tap(cell));
        finishAnimations();
        auto results = topAs<MainScreeningResultViewController>(nav);
        ASSERT_TRUE(results);
        runUntil([&] {
            auto sent = lastSent("home/seach.json");
            // Waits for the answer and not just for the request, because the results page has
            // nothing to show until then.
            return sent && sent->param("tagid") == "301" && sent->answered;
        });
        runUntilIdle();
        // The plain mode opens on the posts, the shopping mode on the goods.
        EXPECT_TRUE(isShown(results->view(), c.shopping ? kFoundGoods : kFoundPost));
        EXPECT_TRUE(isNotShown(results->view(), c.shopping ? kFoundPost : kFoundGoods));
        nav->popViewController(false);

        // The tag search went to the same path, so lastSent alone could be satisfied by the old
        // request. The count shows that a new one went out.
        const size_t searches = sentCount("home/seach.json");
        auto bars = findAll<ui::SearchBar>(page->view());
        ASSERT_EQ(bars.size(), 1u);
        // Nothing has been typed, so this searches for an empty text.
        bars[0]->pressSearch();
        finishAnimations();
        results = topAs<MainScreeningResultViewController>(nav);
        ASSERT_TRUE(results);
        // An empty text, sent as such, and no tag.
        runUntil([&] { return sentCount("home/seach.json") == searches + 1 && lastSent("home/seach.json")->answered; });
        runUntilIdle();
        // Checked apart from the value, so that an empty parameter is not confused with one that
        // was left out.
        EXPECT_TRUE(lastSent("home/seach.json")->hasParam("c"));
        EXPECT_EQ(lastSent("home/seach.json")->param("c"), "");
        EXPECT_FALSE(lastSent("home/seach.json")->hasParam("tagid"));
        EXPECT_TRUE(isShown(results->view(), c.shopping ? kFoundGoods : kFoundPost));
        EXPECT_TRUE(isNotShown(results->view(), c.shopping ? kFoundPost : kFoundGoods));
        // The page of this mode goes before the loop turns, and the idle run lets its remaining
        // work finish before the next mode sets its replies.
        page.reset();
        nav.reset();
        runUntilIdle();
    }
}

TEST_F(CategoryPageTest, TagsAreAtLeast70WideAnd30High) {
    const std::string longName = "一个非常非常非常非常非常非常非常非常非常非常非常非常长的标签";
    server.reply("tag/seachTag.json", Reply::envelope(200, "", {{"tags", tagsJson({"香", "手冲咖啡", longName})}}));
    open(false);
    runUntil([&] { return grid() != nullptr; });
    auto& cv = *grid();
    // An unchecked downcast: it holds as long as the grid uses a flow layout.
    auto& layout = static_cast<const ui::CollectionViewFlowLayout&>(*cv.collectionViewLayout());
    // The single character is narrower than 30, so the minimum of 70 applies, which is that 30
    // plus the same 40 that wider names get. The next name comes to 100, so it measures 60.
    EXPECT_EQ(page->sizeForItem(cv, layout, {0, 0}), (ui::Size{70, 30}));
    // A name past 30 points: its width plus 40.
    EXPECT_EQ(page->sizeForItem(cv, layout, {0, 1}), (ui::Size{100, 30}));
    // A name wider than the screen less 20 is measured at that width.
    EXPECT_LE(page->sizeForItem(cv, layout, {0, 2}).width, 355 + 40);
    // Even the longest name stays one line high.
    EXPECT_EQ(page->sizeForItem(cv, layout, {0, 2}).height, 30);
}

TEST_F(CategoryPageTest, TheRankingEntryOpensTheRanking) {
    open(false);
    runUntil([&] { return grid() != nullptr; });
    // Taken before the tap, so that the comparison at the end shows whether opening the ranking
    // asked for a single circle's list.
    const size_t perCircle = sentCount("article/toxicrank.json");
    ASSERT_TRUE(tapText(page->view(), "本周Zarv排行"));
    finishAnimations();
    auto top = std::dynamic_pointer_cast<ZoomRankViewController>(nav->topViewController());
    ASSERT_TRUE(top);
    // All circles' ranking, not one circle's.
    runUntil([&] { return sentCount("article/toxicallrank.json") > 0; });
    EXPECT_EQ(sentCount("article/toxicrank.json"), perCircle);
}

// ---- The sub-tags page.

json sonReply(std::vector<int> groupSizes, json users) {
    json son = json::array();
    // Ids run on through all groups instead of starting again in each: sizes {7, 0} give tags 600
    // to 606, so a label's number names one tag.
    int64_t id = 600;
    for (size_t g = 0; g < groupSizes.size(); ++g) {
        json tags = json::array();
        // The id goes up after the push, so a tag's id and the number in its name agree.
        for (int i = 0; i < groupSizes[g]; ++i) tags.push_back({{"id", id}, {"name", "标签" + std::to_string(id)}}), ++id;
        // A size of 0 still makes a group, with its name and an empty tag list.
        son.push_back({{"second", {{"name", "分组" + std::to_string(g)}}}, {"tags", tags}});
    }
    // The circle is fixed except for its users: the member count of 1286 is sent even when the
    // list of users is empty.
    return {{"son", son}, {"sq", {{"id", 14}, {"nick", "咖啡研究所"}, {"member", 1286}, {"users", users}}}};
}
json threeUsers() {
    return json::array({{{"head", "http://127.0.0.1:1/a.png"}}, {{"head", "http://127.0.0.1:1/b.png"}},
                        {{"head", "http://127.0.0.1:1/c.png"}}});
}

class SubTagsTest : public AppTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void open() {
        page = std::make_shared<MainSonTagsViewController>();
        page->setTagId(301);
        page->setTagName("手冲咖啡");
        nav = showInNavigation(page, true);
    }
    // Needs a list on the page. Here the list is there before the reply, so the tests use it
    // straight after open().
    ui::TableView& table() { return *shownTable(page->view()); }
    std::shared_ptr<MainSonTagsViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SubTagsTest, GroupsOfThreeAndATapOpensTheResultsOfThatTag) {
    server.reply("tag/son.json", Reply::envelope(200, "", sonReply({7, 0}, threeUsers())));
    server.reply("home/seach.json", Reply::envelope(200, "", postAndGoods()));
    open();
    // Two sections mean the reply has been laid out; the empty group counts as one as well.
    runUntil([&] { return shownTable(page->view())->numberOfSections() == 2; });
    EXPECT_EQ(lastSent("tag/son.json")->param("tagid"), "301");
    EXPECT_EQ(table().numberOfSections(), 2);
    // A title row plus rows of three tags: 7 tags need 3 rows, which makes 4. The empty group
    // keeps its title row alone.
    EXPECT_EQ(table().numberOfRows(0), 4);
    EXPECT_EQ(table().numberOfRows(1), 1);
    EXPECT_TRUE(isNotShown(page->view(), "无相关信息"));
    table().layoutIfNeeded();
    auto title = std::dynamic_pointer_cast<SonTagsTitleCell>(table().cellForRow({0, 0}));
    ASSERT_TRUE(title);
    EXPECT_TRUE(isShown(title, "分组0"));
    // Row 3 is the third row of tags and holds just the seventh, 606. Containers are numbered from
    // 1, so 2 and 3 have nothing to show.
    auto last = std::dynamic_pointer_cast<SonTagsContentCell>(table().cellForRow({0, 3}));
    ASSERT_TRUE(last);
    EXPECT_TRUE(isShown(last, "标签606"));
    EXPECT_FALSE(last->container(1)->isHidden());
    EXPECT_TRUE(last->container(2)->isHidden());
    EXPECT_TRUE(last->container(3)->isHidden());

    // A label without a tag does nothing, even when its recogniser fires.
    auto& hidden = *findById<ui::Label>(last, "tag.child3")->gestureRecognizers().front();
    // Fired on the recogniser itself, past the hidden container, so the handler has to notice the
    // absent tag.
    static_cast<ui::TapGestureRecognizer&>(hidden).simulateTap({5, 5});
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);

    // Row 0 is the title, so row 1 holds tags 600 to 602 and the tap lands on the middle one.
    auto row = std::dynamic_pointer_cast<SonTagsContentCell>(table().cellForRow({0, 1}));
    ASSERT_TRUE(tapText(row, "标签601"));
    finishAnimations();
    auto results = topAs<MainScreeningResultViewController>(nav);
    ASSERT_TRUE(results);
    // That tag, and no text.
    runUntil([&] {
        auto sent = lastSent("home/seach.json");
        return sent && sent->param("tagid") == "601" && sent->answered;
    });
    // A search by tag leaves the text out altogether, unlike the category page's search bar, which
    // sends it empty.
    EXPECT_FALSE(lastSent("home/seach.json")->hasParam("c"));
    runUntilIdle();
    // The goods tab.
    EXPECT_TRUE(isShown(results->view(), kFoundGoods));
    EXPECT_TRUE(isNotShown(results->view(), kFoundPost));
}

TEST_F(SubTagsTest, TheHeadShowsTheMembersAndOpensTheCircleOnlyOnceItIsKnown) {
    server.reply("tag/son.json", Reply::envelope(200, "", sonReply({3}, threeUsers())));
    // The reply is kept back so that the head can be tapped while the page does not yet know its
    // circle.
    server.hold("tag/son.json");
    open();
    runUntil([&] { return server.heldCount("tag/son.json") == 1; });
    // The head is a picture strip that opens the circle.
    auto head = findById(page->view(), "list.head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->frame().height(), 58);
    EXPECT_TRUE(isShown(page->view(), "无相关信息"));
    ASSERT_TRUE(tap(head));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);  // no circle yet

    server.release("tag/son.json");
    runUntil([&] { return shownTable(page->view())->numberOfSections() == 1; });
    // The strip of members adds 30 to the 58 that the head has without it.
    EXPECT_EQ(head->frame().height(), 88);
    // The reply updates the same head view instead of replacing it, which is why the pointer taken
    // before the reply still serves for the tap below.
    EXPECT_EQ(table().tableHeaderView(), head);
    EXPECT_TRUE(isShown(page->view(), "咖啡研究所"));
    // The members' strip: their pictures and the count.
    auto users = findById(page->view(), "tag.users");
    std::vector<double> xs;
    for (auto& v : users->subviews()) xs.push_back(v->frame().minX());
    ASSERT_EQ(xs.size(), 5u);  // three pictures, the count, the arrow
    // Pictures stand 38 apart, and the count follows at 3 × 38 = 114. The arrow is counted above,
    // but its place is not checked.
    EXPECT_EQ(std::vector<double>(xs.begin(), xs.begin() + 4), (std::vector<double>{0, 38, 76, 114}));
    EXPECT_TRUE(findViewByText(users, "1286人"));
    // The strip is centred on the 375-wide screen, at 187.5; the tolerance allows for rounding to
    // whole points.
    EXPECT_NEAR(users->frame().midX(), 375 / 2.0, 0.5);

    ASSERT_TRUE(tap(head));
    finishAnimations();
    auto circle = topAs<ZoomMainViewController>(nav);
    ASSERT_TRUE(circle);
    EXPECT_TRUE(isShown(circle->view(), "咖啡研究所"));
    nav->popViewController(false);
    finishAnimations();

    // A refresh whose circle has no members: the same head, 58 high, no pictures.
    server.reply("tag/son.json", Reply::envelope(200, "", sonReply({1}, json::array())));
    advance(1s);
    pullToRefresh(table());
    // There is one section before and after this refresh, so the section count could not show that
    // it is done. The old member text going away does.
    runUntil([&] { return bool(isNotShown(page->view(), "1286人")); });
    EXPECT_EQ(table().tableHeaderView(), head);
    EXPECT_EQ(head->frame().height(), 58);
    EXPECT_TRUE(users->subviews().empty());
}

// ---- The category cell.

RecordList<TopicCategory> items(int n) {
    // Entries are named by their index, 类0 to 类(n-1), so a name that comes back from a tap tells
    // which entry was hit.
    fnd::Value out = fnd::Value::array();
    for (int i = 0; i < n; ++i)
        out.append(fnd::Value::dict({{"name", "类" + std::to_string(i)}, {"des", "说明" + std::to_string(i)}}));
    return RecordList<TopicCategory>(out);
}

// Records what the cell reports: the names of tapped entries in order, and how often the more row
// was tapped.
struct ClassifyProbe : ClassifyViewCellDelegate {
    std::vector<std::string> tapped;
    int more = 0;
    void classViewClicked(MyClassView1& v) override { tapped.push_back(v.dict().name()); }
    void classifyViewCellShowMoreButtonClicked(ClassifyViewCell&) override { ++more; }
};

// A grid cell shows a tag's name, or a text given as it is.
TEST_F(CategoryPageTest, AGridCellShowsATagOrAText) {
    auto cell = BtnCollectionViewCell::create();
    cell->setBtnCollectionViewCellWithDict(Tag(fnd::Value::dict({{"id", 5}, {"name", "手冲咖啡"}})));
    EXPECT_TRUE(isShown(cell, "手冲咖啡"));
    // The same cell is filled again, so the tag's name from the first call has to be replaced.
    cell->setBtnCollectionViewCellWithStr("全部分类");
    EXPECT_TRUE(isShown(cell, "全部分类"));
    EXPECT_TRUE(isNotShown(cell, "手冲咖啡"));
}

TEST(ClassifyViewCellTest, HeightsEntriesAndTheMoreRowFollowTheCountAndTheFlag) {
    struct Case {
        int n;
        bool expanded;
        double height;
        size_t entries;
        std::string more;  // "" = no more row
    };
    // Tiles stand four to a row. Two rows alone take 153, and a more row adds 30, giving 183 for 9
    // entries cut to 8. Expanded, each further row of tiles adds 55: 238 for 9 and for 12 entries,
    // 293 for 13.
    const std::vector<Case> cases = {
        {8, false, 153, 8, ""},      {9, false, 183, 8, "全部分类"}, {9, true, 238, 9, "收回"},
        {12, true, 238, 12, "收回"}, {13, true, 293, 13, "收回"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.expanded ? " expanded" : ""));
        auto cell = ClassifyViewCell::create();
        cell->setShowMore(c.expanded);
        cell->setClassifyViewCellWithArray(items(c.n), c.expanded);
        // The height is computed without the cell, from the same list and flag, and is then used
        // as the cell's frame.
        EXPECT_EQ(ClassifyViewCell::setClassifyViewCellHeightWithArray(items(c.n), c.expanded), c.height);
        cell->setFrame({0, 0, 375, c.height});
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->subViews().size(), c.entries);
        EXPECT_EQ(findById(cell, "category.tiles")->subviews().size(), c.entries);  // the old entries went
        if (c.more.empty()) {
            EXPECT_TRUE(isNotShown(cell, "全部分类"));
            EXPECT_TRUE(isNotShown(cell, "收回"));
        } else {
            EXPECT_TRUE(isShown(cell, c.more));
            // A scale of -1 turns the mark upside down while the list is expanded.
            EXPECT_EQ(findById<ui::ImageView>(cell, "category.dropMark")->transform().scaleY, c.expanded ? -1 : 1);
        }
        for (size_t i = 0; i < cell->subViews().size(); ++i) {
            const auto& e = cell->subViews()[i];
            // The first tile of a row hides its line: indexes 0, 4, 8 and 12.
            EXPECT_EQ(e->shuxianView()->isHidden(), i % 4 == 0) << i;
            // Four tiles of 86.25 make 345, the width of 375 less 30. Tile 5 is second in the
            // second row, at x 86.25 and y 55.
            EXPECT_EQ(e->frame(), (ui::Rect{86.25 * static_cast<double>(i % 4), 55.0 * static_cast<double>(i / 4), 86.25, 25}));
        }
    }
}

TEST(ClassifyViewCellTest, TapsReachTheDelegateWhenThereIsOne) {
    auto cell = ClassifyViewCell::create();
    cell->setClassifyViewCellWithArray(items(9), false);
    cell->setFrame({0, 0, 375, 183});
    cell->layoutIfNeeded();
    // Fires the entry's recogniser directly, so no window or hit testing is needed.
    auto tapEntry = [&](size_t i) {
        auto& g = static_cast<ui::TapGestureRecognizer&>(*cell->subViews()[i]->gestureRecognizers().front());
        g.simulateTap({5, 5});
    };
    tapEntry(2);  // no delegate: nothing to reach
    // Kept in a local until the end of the test, so it stays alive whether or not the cell owns
    // its delegate.
    auto probe = std::make_shared<ClassifyProbe>();
    cell->setDelegate(probe);
    tapEntry(5);
    ASSERT_TRUE(tapText(cell, "全部分类"));
    // Just the second tap is recorded: the one made before the delegate was set is not delivered
    // later.
    EXPECT_EQ(probe->tapped, (std::vector<std::string>{"类5"}));
    EXPECT_EQ(probe->more, 1);
}

}  // namespace
}  // namespace zarv::test
