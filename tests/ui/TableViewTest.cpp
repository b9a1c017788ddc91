/*
 * Checks a TableView's geometry, cell reuse, updates, scrolling callbacks and row height caching
 * against data sources held in memory. The fixture's table is 320 by 440 with a hundred rows of
 * 44, so ten rows fill the view and most expected numbers are multiples of 44. Tests change the
 * source's strings first and then tell the table, which asks the source again for counts, cells
 * and heights. The sources double as delegates and record callbacks or height requests, so a test
 * can check what was asked as well as the result. The later tests swap in a source that goes
 * through the table's height cache.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ZarvTest.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv::test {
namespace {

using namespace ui;

// Adds nothing but the inherited constructors, which the registered factories call with a style
// and the reuse identifier.
class CountingCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
};

// A list whose rows are strings, per section.
class ListSource : public TableViewDataSource, public TableViewDelegate {
public:
    // Starts with one empty section, not with none, so that SetUp can push rows into sections[0].
    std::vector<std::vector<std::string>> sections{{}};
    std::map<IndexPath, double> heights;
    double headerHeight = 0;
    // Keyed by text and not by index path, so a count stays with its row when updates shift the
    // indexes. Rows with equal text share one count.
    std::map<std::string, int> asked;  // heights asked, by row text
    std::vector<IndexPath> selected;
    std::vector<std::string> log;

    int64_t numberOfSections(TableView&) override { return static_cast<int64_t>(sections.size()); }
    int64_t numberOfRows(TableView&, int64_t s) override { return static_cast<int64_t>(sections[s].size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
        // The cell may have shown another row before, so its text is set on every call. The
        // identifier must match the one registered in SetUp, as the result is used without a null
        // check.
        auto cell = t.dequeueReusableCell("row");
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    double heightForRow(TableView& t, IndexPath p) override {
        // Counted before the lookup, so rows that fall back to the default 44 are counted as well.
        ++asked[sections[p.section][p.row]];
        auto it = heights.find(p);
        return it == heights.end() ? 44 : it->second;
    }
    double heightForHeader(TableView&, int64_t) override { return headerHeight; }
    std::shared_ptr<View> viewForHeader(TableView&, int64_t s) override {
        auto l = std::make_shared<Label>();
        l->setText("section " + std::to_string(s));
        return l;
    }
    void didSelectRow(TableView&, IndexPath p) override { selected.push_back(p); }
    bool canEditRow(TableView&, IndexPath) override { return true; }
    void commitEditingStyle(TableView& t, TableViewCellEditingStyle, IndexPath p) override {
        // The data must lose the row before the table hears of it, because the table compares its
        // update with the row counts it reads from here.
        sections[p.section].erase(sections[p.section].begin() + p.row);
        t.deleteRows({p});
    }
    void scrollViewWillBeginDragging(ScrollView&) override { log.emplace_back("willBeginDragging"); }
    // The offset is cut to a whole number, so the log reads "didScroll 100" and compares as plain
    // text.
    void scrollViewDidScroll(ScrollView& s) override { log.emplace_back("didScroll " + std::to_string(int(s.contentOffset().y))); }
    void scrollViewDidEndDragging(ScrollView&, bool d) override { log.emplace_back(d ? "didEndDragging decelerate" : "didEndDragging"); }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.emplace_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.emplace_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { log.emplace_back("didEndScrollingAnimation"); }
};

class TableViewTest : public ZarvTest {
protected:
    // The cell factory is registered and the rows are filled in before reloadData, which needs
    // both to build the first cells. The fixture keeps its own reference to the source, through
    // which tests edit the data and read the logs.
    void SetUp() override {
        ZarvTest::SetUp();
        table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
        table->registerCellClass("row", [](const std::string& id) { return std::make_shared<CountingCell>(TableViewCell::Style::Default, id); });
        source = std::make_shared<ListSource>();
        for (int i = 0; i < 100; ++i) source->sections[0].push_back("row " + std::to_string(i));
        table->setDataSource(source);
        table->setTableDelegate(source);
        table->reloadData();
    }
    // Gives the texts in the order of visibleCells(), which the tests rely on to be top to bottom.
    // Callers take front() or back(), so at least one cell must be visible.
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> out;
        for (auto& c : table->visibleCells()) out.push_back(c->textLabel()->text());
        return out;
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<ListSource> source;
};

TEST_F(TableViewTest, LaysOutOnlyTheRowsNearTheVisibleRect) {
    // 100 rows of 44 make 4400, and 440 / 44 = 10 rows fit the view.
    EXPECT_EQ(table->contentSize(), (Size{320, 4400}));
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10u);
    EXPECT_EQ(visibleTexts().front(), "row 0");
    EXPECT_EQ(visibleTexts().back(), "row 9");
    // The cells are subviews at their content position; one more row is kept below the edge.
    auto cell = table->cellForRow({0, 3});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->superview(), table);
    EXPECT_EQ(cell->frame(), (Rect{0, 132, 320, 44}));
    EXPECT_TRUE(table->cellForRow({0, 10}));
    EXPECT_FALSE(table->cellForRow({0, 11}));
    // Geometry is known for rows that have no cell: row 50 starts at 50 * 44 = 2200. The point at
    // 2250 lies in row 51, which spans 2244 to 2288, and 5000 is past the end at 4400, so it gives
    // no row.
    EXPECT_EQ(table->rectForRow({0, 50}), (Rect{0, 2200, 320, 44}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 2250}), (IndexPath{0, 51}));
    EXPECT_FALSE(table->indexPathForRowAtPoint({10, 5000}));
}

TEST_F(TableViewTest, ScrollingReusesCellsAfterPrepareForReuse) {
    // Holding the pointer keeps the object alive, so the comparisons further down are about
    // identity and not about equal content.
    auto first = table->cellForRow({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->prepareForReuseCount(), 0);
    // Scrolls by exactly one view height: rows 10 to 19 replace rows 0 to 9, and row 0 is too far
    // off to be kept in the margin.
    table->setContentOffset({0, 440});
    EXPECT_EQ(visibleTexts().front(), "row 10");
    EXPECT_FALSE(table->cellForRow({0, 0}));
    // The rows that came into view took the cells that left it: the same objects, prepared.
    bool reused = false;
    for (auto& c : table->visibleCells()) reused = reused || c == first;
    EXPECT_TRUE(reused);
    EXPECT_EQ(first->prepareForReuseCount(), 1);
    EXPECT_EQ(first->superview(), table);
    // Cells in use never exceed what the visible rect and its margin hold.
    size_t cellSubviews = 0;
    for (auto& v : table->subviews()) cellSubviews += std::dynamic_pointer_cast<TableViewCell>(v) ? 1 : 0;
    // Ten visible rows plus two spare ones. A table that made new cells and left the old ones
    // attached would go over this.
    EXPECT_LE(cellSubviews, 12u);
}

TEST_F(TableViewTest, HeightsHeadersAndFootersMakeTheContentSize) {
    source->sections = {{"a", "b"}, {"c"}};
    // Only row "b" departs from the default of 44. The path belongs to the data as it stands at
    // the reload.
    source->heights[{0, 1}] = 100;
    source->headerHeight = 30;
    auto header = std::make_shared<View>(Rect{0, 0, 10, 50});
    auto footer = std::make_shared<View>(Rect{0, 0, 10, 20});
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->reloadData();
    // 50 + (30 + 44 + 100) + (30 + 44) + 20
    EXPECT_EQ(table->contentSize().height, 318);
    // The table header (50), section 0 (174) and the header of section 1 (30) come before this
    // row: 254. The row ends at 298, where the footer starts.
    EXPECT_EQ(table->rectForRow({1, 0}), (Rect{0, 254, 320, 44}));
    EXPECT_EQ(footer->frame(), (Rect{0, 298, 320, 20}));
    // The views were made 10 wide; the table stretches them to its own width and keeps their
    // heights.
    EXPECT_EQ(header->frame().width(), 320);
    auto h1 = table->headerViewForSection(1);
    ASSERT_TRUE(h1);
    EXPECT_EQ(h1->displayedText(), "section 1");
    // Section 1 starts at 50 + 174 = 224, and its header is the first thing in it.
    EXPECT_EQ(h1->frame(), (Rect{0, 224, 320, 30}));
}

TEST_F(TableViewTest, PlainHeadersStickWhileTheirSectionPasses) {
    source->sections = {std::vector<std::string>(20, "x"), std::vector<std::string>(20, "y")};
    source->headerHeight = 30;
    table->reloadData();
    table->setContentOffset({0, 200});
    // Section 0 spans 0 to 30 + 20 * 44 = 910, so at offset 200 its header leaves its place at 0
    // and sits at the top edge of the view.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 200);
    // Near the end of section 0 the next header pushes it up.
    table->setContentOffset({0, 30 + 880 - 10});
    // At offset 900 only 10 points of the section are left, too few for a header 30 high. It must
    // end with its section at 910, so it starts at 880, 20 above the top edge of the view.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 30 + 880 - 30);
}

TEST_F(TableViewTest, InsertAndDeleteRowsMoveCellsAndContentSize) {
    auto cell5 = table->cellForRow({0, 5});
    source->sections[0].insert(source->sections[0].begin() + 2, {"new A", "new B"});
    // Paths of inserted rows are positions after the insert, and both lie above row 5. Its cell is
    // therefore expected to be the same object, now at row 7.
    table->insertRows({{0, 2}, {0, 3}});
    EXPECT_EQ(table->contentSize().height, 102 * 44);
    EXPECT_EQ(table->cellForRow({0, 7}), cell5);
    EXPECT_EQ(cell5->frame().y(), 7 * 44);
    EXPECT_EQ(table->cellForRow({0, 2})->textLabel()->text(), "new A");

    // The data changes inside the update block, so the counts need to agree only at endUpdates.
    // "row 0", "row 1" and "new A" go, which leaves "new B" first and moves the followed cell from
    // row 7 to row 4.
    table->beginUpdates();
    source->sections[0].erase(source->sections[0].begin(), source->sections[0].begin() + 3);
    table->deleteRows({{0, 0}, {0, 1}, {0, 2}});
    table->endUpdates();
    EXPECT_EQ(table->contentSize().height, 99 * 44);
    EXPECT_EQ(table->cellForRow({0, 4}), cell5);
    EXPECT_EQ(visibleTexts().front(), "new B");
}

TEST_F(TableViewTest, RowsAppendedAtTheEndKeepTheCellsAndTheSelectionAndAskTheRowAboveAgain) {
    // The largest offset, 3960, shows rows 90 to 99, so the last row has a cell to follow.
    table->setContentOffset({0, 4400 - 440});
    auto last = table->cellForRow({0, 99});
    ASSERT_TRUE(last);
    table->selectRow(IndexPath{0, 98}, false, TableViewScrollPosition::None);
    // The old last row's height changes with what follows it; the new rows come into view.
    source->heights[{0, 99}] = 60;
    source->sections[0].push_back("row 100");
    source->sections[0].push_back("row 101");
    table->insertRows({{0, 100}, {0, 101}});
    EXPECT_EQ(table->cellForRow({0, 99}), last);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 98}));
    EXPECT_EQ(table->rectForRow({0, 99}), (Rect{0, 99 * 44, 320, 60}));
    // Row 99 starts at 4356 and is now 60 high, so row 100 starts at 4416 and row 101 at 4460. The
    // content ends at 4504.
    EXPECT_EQ(table->rectForRow({0, 101}), (Rect{0, 99 * 44 + 60 + 44, 320, 44}));
    EXPECT_EQ(table->contentSize().height, 101 * 44 + 60);
    // The new end of the content, 4504 - 440 = 4064, which puts the last added row at the bottom
    // edge.
    table->setContentOffset({0, 101 * 44 + 60 - 440});
    EXPECT_EQ(visibleTexts().back(), "row 101");
}

TEST_F(TableViewTest, AnUpdateThatDoesNotAddUpReloadsInsteadOfBreaking) {
    source->sections[0].push_back("one");
    source->sections[0].push_back("two");
    table->insertRows({{0, 100}});  // says one row, the data has two more
    // The count comes from the data, not from the announced change: 100 + 2, not 100 + 1.
    EXPECT_EQ(table->numberOfRows(0), 102);
    EXPECT_EQ(table->contentSize().height, 102 * 44);
    table->deleteRows({{0, 500}});  // no such row
    // This time the data did not change at all, so the bad path must leave the 102 rows as they
    // were.
    EXPECT_EQ(table->numberOfRows(0), 102);
}

TEST_F(TableViewTest, SectionsAreInsertedAndDeleted) {
    source->sections.insert(source->sections.begin(), {"first"});
    table->insertSections({0});
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), "first");
    // The old section 0 is now section 1 and its paths move along with it. Its first row is still
    // in view below the single row of the new section.
    EXPECT_EQ(table->cellForRow({1, 0})->textLabel()->text(), "row 0");
    source->sections.erase(source->sections.begin());
    table->deleteSections({0});
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), "row 0");
}

TEST_F(TableViewTest, SelectionAndSwipeToDelete) {
    // Acts as a tap does: the row is selected and the delegate is told. The count of selected
    // entries also shows that it is told once.
    table->userSelectRow({0, 4});
    EXPECT_EQ(source->selected, (std::vector<IndexPath>{{0, 4}}));
    EXPECT_TRUE(table->cellForRow({0, 4})->isSelected());
    table->deselectRow({0, 4}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // Goes through the source's commitEditingStyle, which removes the string and then calls
    // deleteRows, so both the row count and the first text change.
    EXPECT_TRUE(table->userDeleteRow({0, 0}));
    EXPECT_EQ(table->numberOfRows(0), 99);
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel()->text(), "row 1");
}

TEST_F(TableViewTest, ScrollToRowPositionsAndAnimatedEndComesOnTheClock) {
    table->scrollToRow({0, 50}, TableViewScrollPosition::Top, true);
    // Even when animated, the offset is at its target at once (50 * 44 = 2200). Only the callback
    // for the end waits for the test clock.
    EXPECT_EQ(table->contentOffset().y, 2200);
    EXPECT_EQ(visibleTexts().front(), "row 50");
    // Drops what the scroll itself logged, so that the list can show the end callback alone. It
    // must still be missing after 200 ms and be there by 300 ms.
    source->log.clear();
    advance(200ms);
    EXPECT_TRUE(source->log.empty());
    advance(100ms);
    EXPECT_EQ(source->log, (std::vector<std::string>{"didEndScrollingAnimation"}));
    table->scrollToRow({0, 99}, TableViewScrollPosition::Middle, false);
    // Centring row 99 would need its middle, 4378, minus half the view, 220, which is 4158. That
    // is past the largest offset, 3960.
    EXPECT_EQ(table->contentOffset().y, 4400 - 440);  // clamped to the end
}

TEST_F(TableViewTest, DraggingReportsToTheDelegateInOrder) {
    table->beginDragging();
    table->dragBy(0, 100);
    // Drags add up: 100 and then 50 more are reported as offset 150, not as the step.
    table->dragBy(0, 50);
    table->endDragging(true);
    // Deceleration does not end by itself within this test; the call stands for its end and brings
    // the last callback.
    table->endDecelerating();
    EXPECT_EQ(source->log, (std::vector<std::string>{"willBeginDragging", "didScroll 100", "didScroll 150",
                                                     "didEndDragging decelerate", "willBeginDecelerating",
                                                     "didEndDecelerating"}));
    // Pulled past the top, the content springs back once let go.
    source->log.clear();
    // Moving from 150 back to 0 is a scroll too, which is why the expected list opens with
    // "didScroll 0".
    table->setContentOffset({0, 0});
    table->beginDragging();
    table->dragBy(0, -80);
    // Passing false means a release without speed, yet the delegate hears "decelerate", because
    // the content is past its edge and has to travel back. The offset stays at -80 until
    // endDecelerating, which logs the move to 0 before its own end.
    table->endDragging(false);
    EXPECT_EQ(table->contentOffset().y, -80);
    table->endDecelerating();
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(source->log, (std::vector<std::string>{"didScroll 0", "willBeginDragging", "didScroll -80",
                                                     "didEndDragging decelerate", "willBeginDecelerating",
                                                     "didScroll 0", "didEndDecelerating"}));
}

// Cells registered by class: made by their create() where they have one, else by their constructor.
class BuiltCell : public TableViewCell {
public:
    // The identifier used where registerCell and dequeue are given none.
    static constexpr const char* kReuseIdentifier = "built";
    static std::shared_ptr<BuiltCell> create() {
        auto cell = std::make_shared<BuiltCell>();
        cell->built = true;
        return cell;
    }
    // Set by create() alone, so it tells a cell made there from one made by the plain constructor.
    bool built = false;
};

// Has no create(), so the table has to fall back to the default constructor.
class ConstructedCell : public TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "constructed";
};

TEST_F(TableViewTest, CellsRegisteredByClassAreHandedOutAsThatClass) {
    table->registerCell<BuiltCell>();
    table->registerCell<ConstructedCell>();
    // One class may be registered under several identifiers; the explicit one takes the place of
    // kReuseIdentifier.
    table->registerCell<ConstructedCell>("another");
    auto built = table->dequeue<BuiltCell>({0, 0});
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->built);
    EXPECT_EQ(built->reuseIdentifier(), "built");
    auto constructed = table->dequeue<ConstructedCell>({0, 1});
    ASSERT_TRUE(constructed);
    EXPECT_EQ(constructed->reuseIdentifier(), "constructed");
    auto another = table->dequeue<ConstructedCell>({0, 2}, "another");
    ASSERT_TRUE(another);
    // Neither way of making the cell passes an identifier, so the one read back has to come from
    // the registration.
    EXPECT_EQ(another->reuseIdentifier(), "another");
    // Another class's identifier, or none registered: no cell rather than a wrong one.
    EXPECT_FALSE(table->dequeue<BuiltCell>({0, 3}, "constructed"));
    EXPECT_FALSE(table->dequeue<BuiltCell>({0, 3}, "nothing"));
}

// Rows whose heights come through the table's cache; every measure is counted by row text.
class MeasuredSource : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    std::map<std::string, int> measured;
    int64_t numberOfSections(TableView&) override { return static_cast<int64_t>(sections.size()); }
    int64_t numberOfRows(TableView&, int64_t s) override { return static_cast<int64_t>(sections[s].size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath) override { return t.dequeueReusableCell("row"); }
    double heightForRow(TableView& t, IndexPath p) override {
        const std::string text = sections[p.section][p.row];
        // The lambda measures, and runs only if the table holds no height for this row. It
        // captures the local text by reference, so it must run within this call. The height is 20
        // plus the byte count: "ccc" gives 23.
        return t.cachedRowHeight(p, [&] {
            ++measured[text];
            return 20.0 + static_cast<double>(text.size());
        });
    }
};

TEST_F(TableViewTest, CachedRowHeightsFollowTheirRowsUntilAReload) {
    auto measuring = std::make_shared<MeasuredSource>();
    measuring->sections = {{"a", "bb", "ccc"}};
    // Replaces both roles of the fixture's source. The reload then starts the cache afresh, with
    // one measure per row.
    table->setDataSource(measuring);
    table->setTableDelegate(measuring);
    table->reloadData();
    auto heights = [&] {
        std::vector<double> out;
        for (int64_t r = 0; r < table->numberOfRows(0); ++r) out.push_back(table->rectForRow({0, r}).height());
        return out;
    };
    using Counts = std::map<std::string, int>;
    EXPECT_EQ(measuring->measured, (Counts{{"a", 1}, {"bb", 1}, {"ccc", 1}}));

    // A layout of its own (no reload) measures nothing again.
    table->setRowHeight(30);
    EXPECT_EQ(heights(), (std::vector<double>{21, 22, 23}));
    EXPECT_EQ(measuring->measured, (Counts{{"a", 1}, {"bb", 1}, {"ccc", 1}}));

    // Inserted rows are measured; the others keep their heights at their new places.
    measuring->sections[0].insert(measuring->sections[0].begin(), "dddd");
    table->insertRows({{0, 0}});
    EXPECT_EQ(heights(), (std::vector<double>{24, 21, 22, 23}));
    EXPECT_EQ(measuring->measured, (Counts{{"a", 1}, {"bb", 1}, {"ccc", 1}, {"dddd", 1}}));

    // A deleted row takes its height along.
    measuring->sections[0].erase(measuring->sections[0].begin() + 1);
    table->deleteRows({{0, 1}});
    EXPECT_EQ(heights(), (std::vector<double>{24, 22, 23}));
    EXPECT_EQ(measuring->measured, (Counts{{"a", 1}, {"bb", 1}, {"ccc", 1}, {"dddd", 1}}));

    // A reloaded or forgotten row is measured again, and a reload measures every row.
    measuring->sections[0][1] = "eeeee";
    table->reloadRows({{0, 1}});
    EXPECT_EQ(heights(), (std::vector<double>{24, 25, 23}));
    // Forgetting is followed by the same setRowHeight as above, so it is a layout and not a reload
    // that asks again. Only "ccc" goes up, to 2.
    table->forgetRowHeight({0, 2});
    table->setRowHeight(30);
    EXPECT_EQ(heights(), (std::vector<double>{24, 25, 23}));
    EXPECT_EQ(measuring->measured, (Counts{{"a", 1}, {"bb", 1}, {"ccc", 2}, {"dddd", 1}, {"eeeee", 1}}));
    table->reloadData();
    // The three rows present are measured once more each. "a" and "bb" are no longer in the data,
    // so their counts stay at 1.
    EXPECT_EQ(measuring->measured, (Counts{{"a", 1}, {"bb", 1}, {"ccc", 3}, {"dddd", 2}, {"eeeee", 2}}));
}

TEST_F(TableViewTest, ARowHeightIsAskedOncePerChangeNotPerLayout) {
    using Counts = std::map<std::string, int>;
    table->setTableHeaderView(std::make_shared<View>(Rect{0, 0, 320, 50}));
    // Clears what the setup and the new header asked, so the counts below belong to the steps
    // under test.
    source->asked.clear();
    // Scrolling, an update with nothing in it and a tap ask nothing again.
    table->setContentOffset({0, 2000});
    table->layoutIfNeeded();
    table->setContentOffset({0, 0});
    table->beginUpdates();
    table->endUpdates();
    table->userSelectRow({0, 3});
    EXPECT_EQ(source->asked, Counts{});
    // Row positions include the table header: 50 + 50 * 44 = 2250.
    EXPECT_EQ(table->rectForRow({0, 50}), (Rect{0, 50 + 2200, 320, 44}));
    EXPECT_EQ(table->contentSize().height, 50 + 4400);

    // Appended rows are asked, with the row above them; the other hundred rows are not.
    for (int i = 100; i < 110; ++i) source->sections[0].push_back("row " + std::to_string(i));
    std::vector<IndexPath> added;
    for (int64_t r = 100; r < 110; ++r) added.push_back({0, r});
    table->insertRows(added);
    // Row 99 is asked again because its height may depend on whether a row follows it.
    Counts expected{{"row 99", 1}};
    for (int i = 100; i < 110; ++i) expected["row " + std::to_string(i)] = 1;
    EXPECT_EQ(source->asked, expected);
    EXPECT_EQ(table->rectForRow({0, 109}), (Rect{0, 50 + 109 * 44, 320, 44}));

    // A new width is a change for every row: each is asked once.
    source->asked.clear();
    table->setFrame({0, 0, 300, 440});
    table->layoutIfNeeded();
    // The second call has nothing left to lay out. If it asked again, the counts would be 2.
    table->layoutIfNeeded();
    EXPECT_EQ(source->asked.size(), 110u);
    for (const auto& [text, times] : source->asked) EXPECT_EQ(times, 1) << text;
}

// Updates move the known heights with their rows: a table of cases, each from the same two sections,
// with the heights after the update and the rows measured by it (by text).
TEST_F(TableViewTest, UpdatesMoveRowHeightsInPlace) {
    using Sections = std::vector<std::vector<std::string>>;
    using Counts = std::map<std::string, int>;
    struct Case {
        const char* name;
        // Changes the data and then tells the table, in that order. It gets both by reference, so
        // one case can do several steps.
        std::function<void(Sections&, TableView&)> update;
        std::vector<std::vector<double>> heights;
        // Rows measured by the update alone; a row that merely moves must not appear here.
        Counts measured;
    };
    const std::vector<Case> cases = {
        {"insert at the top",
         [](Sections& d, TableView& t) {
             d[0].insert(d[0].begin(), "eeeee");
             t.insertRows({{0, 0}});
         },
         {{25, 21, 22, 23, 24}, {21, 22}}, {{"eeeee", 1}}},
        {"insert between and at the end",
         [](Sections& d, TableView& t) {
             d[0].insert(d[0].begin() + 2, "eeeee");
             d[0].push_back("ffffff");
             // The paths are given out of order on purpose of the case: both are final positions,
             // so the result must not depend on their order.
             t.insertRows({{0, 5}, {0, 2}});
         },
         {{21, 22, 25, 23, 24, 26}, {21, 22}}, {{"eeeee", 1}, {"ffffff", 1}}},
        {"delete two apart",
         [](Sections& d, TableView& t) {
             // Erased from the back, so that index 1 still means "bb". The paths given to
             // deleteRows are positions before the update.
             d[0].erase(d[0].begin() + 3);
             d[0].erase(d[0].begin() + 1);
             t.deleteRows({{0, 3}, {0, 1}});
         },
         {{21, 23}, {21, 22}}, {}},
        {"delete and insert in one update",
         [](Sections& d, TableView& t) {
             d[0].erase(d[0].begin());
             d[0].insert(d[0].begin() + 2, "eeeee");
             // Deletes count in the old rows and inserts in the new ones. Old row 0 is "a"; new
             // row 2 is "eeeee", after "bb" and "ccc", which gives 22, 23, 25, 24.
             t.beginUpdates();
             t.deleteRows({{0, 0}});
             t.insertRows({{0, 2}});
             t.endUpdates();
         },
         {{22, 23, 25, 24}, {21, 22}}, {{"eeeee", 1}}},
        {"reload a row whose record changed",
         [](Sections& d, TableView& t) {
             d[0][2] = "eeeee";
             t.reloadRows({{0, 2}});
         },
         {{21, 22, 25, 24}, {21, 22}}, {{"eeeee", 1}}},
        {"insert a section before",
         [](Sections& d, TableView& t) {
             d.insert(d.begin(), {"eeeee"});
             // The old sections move to 1 and 2 and take their heights along; only the new row is
             // measured.
             t.insertSections({0});
         },
         {{25}, {21, 22, 23, 24}, {21, 22}}, {{"eeeee", 1}}},
        {"delete the first section",
         [](Sections& d, TableView& t) {
             d.erase(d.begin());
             t.deleteSections({0});
         },
         {{21, 22}}, {}},
        {"reload a section",
         [](Sections& d, TableView& t) {
             // The section grows from two rows to three, so reloading it has to take up the new
             // count as well as the new heights.
             d[1] = {"eeeee", "y", "zz"};
             t.reloadSections({1});
         },
         {{21, 22, 23, 24}, {25, 21, 22}}, {{"eeeee", 1}, {"y", 1}, {"zz", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own source and table, so no cached height or count carries over from
        // the case before.
        auto measuring = std::make_shared<MeasuredSource>();
        measuring->sections = {{"a", "bb", "ccc", "dddd"}, {"x", "yy"}};
        auto t = std::make_shared<TableView>(Rect{0, 0, 320, 440});
        t->registerCellClass("row", [](const std::string& id) { return std::make_shared<CountingCell>(TableViewCell::Style::Default, id); });
        t->setDataSource(measuring);
        t->setTableDelegate(measuring);
        t->reloadData();
        // Forgets the measures of the first load, which covered all six rows.
        measuring->measured.clear();
        c.update(measuring->sections, *t);
        std::vector<std::vector<double>> heights;
        // Runs on across the sections without a reset: no headers are given here, so each section
        // must start where the last one ended, and the final value must equal the content height.
        double y = 0;
        for (int64_t s = 0; s < t->numberOfSections(); ++s) {
            heights.emplace_back();
            for (int64_t r = 0; r < t->numberOfRows(s); ++r) {
                const Rect rect = t->rectForRow({s, r});
                EXPECT_EQ(rect.y(), y) << s << "," << r;  // rows follow each other
                y += rect.height();
                heights.back().push_back(rect.height());
            }
        }
        EXPECT_EQ(heights, c.heights);
        EXPECT_EQ(t->contentSize().height, y);
        EXPECT_EQ(measuring->measured, c.measured);
    }
}

}  // namespace
}  // namespace zarv::test
