/*
 * Checks the sections that make up a post page, and the list that joins sections into one table,
 * without a page around them. Each test hands show() one or more sections, asks for rows, heights
 * or cells, and in most cases taps or swipes rows as a user would, logging what the callbacks
 * receive. Sections read their model, tab or records when asked, so a test can change the data and
 * reload the table instead of building it anew. Later tests cover sections that stand for one of
 * several others, and a run that makes sections from records.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Core/Goods.h"
#include "Post/PostSections.h"
#include "Widgets/TieZiBuyNowCell.h"
#include "Widgets/TieZiCommodityCell.h"
#include "Widgets/TieZiGoToWebCell.h"
#include "Widgets/TieZiImageCell.h"
#include "Widgets/TieZiTextCell.h"
#include "Widgets/TieZiTopicViewCell.h"
#include "Widgets/TieZiVideoCell.h"
#include "Widgets/TieZiVideoTopicCell.h"
#include "UIDriver.h"
#include "Widgets/EitherSection.h"
#include "Widgets/SectionList.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv::test {
namespace {

// One section over its record, in a table of its own: no page around it.
class PostSectionsTest : public AppTest {
protected:
    // The shorter forms end in the last one, which builds the list and the table. A further call
    // replaces both, so a test can call show() once for each case.
    void show(TableSection section, SectionList::Options options = {}) { show(std::vector{std::move(section)}, options); }
    void show(std::vector<TableSection> sections, SectionList::Options options = {}) { show(std::move(sections), {}, options); }
    void show(std::vector<TableSection> sections, SectionRun run, SectionList::Options options = {}) {
        list = SectionList::make(std::move(sections), std::move(run), options);
        table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 375, 667});
        // Cell classes are registered and the list attached before the reload, since the reload
        // makes the table ask about its rows.
        PostSections::registerCells(*table);
        list->showIn(*table, {});
        table->reloadData();
    }
    // rows() asks the table, while height() and cell() ask the list directly. All of them look at
    // section 0, so tests with more sections put their questions to the table or the list
    // themselves.
    int64_t rows() { return table->numberOfRows(0); }
    double height(int64_t row) { return list->heightForRow(*table, {0, row}); }
    std::shared_ptr<ui::TableViewCell> cell(int64_t row) { return list->cellForRow(*table, {0, row}); }
    bool shows(int64_t row, const std::string& text) { return findViewByText(cell(row), text) != nullptr; }

    std::shared_ptr<SectionList> list;
    std::shared_ptr<ui::TableView> table;
};

fnd::Value goods(const std::string& title) { return fnd::Value::dict({{"title", title}, {"id", 3}}); }

// The section reads post itself, not a copy: the model assigned later appears after a reload, with
// no second show(). An empty title gives no row at all rather than a blank one.
TEST_F(PostSectionsTest, TitleFollowsTheModelItReads) {
    PostPageModel post;
    post.titleStr = "";
    show(PostSections::title(post));
    EXPECT_EQ(rows(), 0);
    post = PostPageModel::fromReply(PostDetail(fnd::Value::dict({{"topic", fnd::Value::dict({{"title", "周末骑行路线分享"}})}})));
    table->reloadData();
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(height(0), 69);  // one line of the title
    EXPECT_TRUE(shows(0, "周末骑行路线分享"));
}

TEST_F(PostSectionsTest, GoodsRowsHeightsAndTaps) {
    struct Case {
        std::vector<std::string> titles;
        int64_t rows;
    };
    // The head row appears only with goods beneath it: no goods give 0 rows, one gives 2 and three
    // give 4.
    const Case cases[] = {{{}, 0}, {{"折叠自行车"}, 2}, {{"折叠自行车", "骑行头盔", "车灯"}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // This local list hides the fixture's member of the same name inside the loop; show() and
        // height() still use the member.
        auto list = fnd::Value::array();
        for (const auto& t : c.titles) list.append(goods(t));
        PostPageModel post;
        post.productArray = RecordList<Goods>(list);
        std::vector<std::string> opened;
        show(PostSections::goods(post, [&](const Goods& p) { opened.push_back(p.title()); }));
        ASSERT_EQ(rows(), c.rows);
        for (int64_t row = 0; row < c.rows; ++row) {
            EXPECT_EQ(height(row), row == 0 ? 36 : 120);
            if (row > 0) {
                // Row 0 is the head, so table row n shows titles[n - 1].
                EXPECT_TRUE(shows(row, c.titles[static_cast<size_t>(row - 1)])) << row;
            }
            table->userSelectRow({0, row});
        }
        // The head row opens nothing; each goods row opens its own goods.
        EXPECT_EQ(opened, c.titles);
    }
}

TEST_F(PostSectionsTest, BodyRowsMeasureWithTheNextBlockAndOpenTheirBlock) {
    // The height is worked out from w and h in the record: 400 * 375 / 750 = 200 on a table 375
    // wide. The test waits for no picture before it measures the rows.
    const auto picture = [](const char* img) {
        return fnd::Value::dict({{"t", 2}, {"pic", fnd::Value::dict({{"img", img}, {"w", 750}, {"h", 400}})}});
    };
    auto blocks = fnd::Value::array();
    blocks.append(picture("http://127.0.0.1:1/lake.jpg"));
    blocks.append(picture("http://127.0.0.1:1/hill.jpg"));
    blocks.append(fnd::Value::dict({{"t", 1}, {"c", "早上七点从湖边出发"}}));
    blocks.append(fnd::Value::dict({{"t", 1}, {"c", "中午在山脚的小店吃面"}}));
    std::vector<std::string> opened;
    PostPageModel post;
    post.tieZiMessageArray = RecordList<PostBlock>(blocks);
    show(PostSections::body(post, std::make_shared<const PostBodyRows>(
                                      PostBodyRows::Look{}, PostBodyRows::Taps{.picture = [&](const Picture& p) { opened.push_back(p.img()); }})));
    ASSERT_EQ(rows(), 4);
    // A 750 × 400 picture is 200 points high on the screen: 5 more before another picture, 20
    // before anything else. A paragraph of one line is 31 high, before a paragraph or the end.
    EXPECT_EQ(height(0), 205);
    EXPECT_EQ(height(1), 220);
    EXPECT_EQ(height(2), 31);
    EXPECT_EQ(height(3), 31);
    EXPECT_TRUE(shows(3, "中午在山脚的小店吃面"));
    // A paragraph leads nowhere; a picture hands its own picture.
    table->userSelectRow({0, 3});
    table->userSelectRow({0, 1});
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:1/hill.jpg"});
}

// Each kind of block in the post body's row, or in the list's own row for the kinds it shows its
// own way. A list that hides kinds or goods types shows them as the unknown-feature text; a tap on
// a hidden kind, or on a kind the app does not know, offers the upgrade, while goods of a hidden
// type still open. A block without the record its tap needs is told as missing, and a tap the
// page does not answer leads nowhere.
TEST_F(PostSectionsTest, BodyRowsFollowTheLookOfTheirList) {
    const auto json = [](const char* text) { return fnd::Value::fromJSON(text); };
    // Twelve blocks, one row each. The third is a picture without its record, the goods have types
    // 1, 2 and 7, and the last has a kind, 9, that the app does not know.
    const fnd::Value blocks = fnd::Value::array({
        json(R"({"t": 1, "c": "开头"})"),
        json(R"({"t": 2, "pic": {"img": "http://127.0.0.1:1/p.png", "w": 750, "h": 400}})"),
        json(R"({"t": 2})"),
        json(R"({"t": 3, "video": {"url": "http://127.0.0.1:1/v.mov", "pic": {"img": "", "w": 640, "h": 480}}})"),
        json(R"({"t": 4, "product": {"id": 1, "type": 1, "title": "头盔"}})"),
        json(R"({"t": 4, "product": {"id": 2, "type": 2, "title": "骑行营"}})"),
        json(R"({"t": 4, "product": {"id": 7, "type": 7}})"),
        json(R"({"t": 5, "topic": {"id": 77}})"),
        json(R"({"t": 6, "b": "官网", "c": "http://127.0.0.1:1/w"})"),
        json(R"({"t": 7, "act": {"id": 5}})"),
        json(R"({"t": 8, "vtopic": {"id": 88}})"),
        json(R"({"t": 9})"),
    });
    // What a row shows: its cell's kind, "own" for the list's own row, "unknown" for the
    // unknown-feature text in either text row.
    const auto shownAs = [&](int64_t row) -> std::string {
        const auto shown = cell(row);
        // The list's own row is tested first because it is a plain cell, known only by its
        // identifier. The unknown-feature text is looked for before the casts, or a text cell that
        // carries it would count as a paragraph.
        if (shown->reuseIdentifier() == "own") return shown->textLabel()->text() == PostBodyRows::kUnknownText ? "unknown" : "own";
        if (findViewByText(shown, PostBodyRows::kUnknownText)) return "unknown";
        if (std::dynamic_pointer_cast<TieZiTextCell>(shown)) return "text";
        if (std::dynamic_pointer_cast<TieZiImageCell>(shown)) return "picture";
        if (std::dynamic_pointer_cast<TieZiVideoCell>(shown)) return "video";
        if (std::dynamic_pointer_cast<TieZiBuyNowCell>(shown)) return "buy now";
        if (std::dynamic_pointer_cast<TieZiCommodityCell>(shown)) return "commodity";
        if (std::dynamic_pointer_cast<TieZiTopicViewCell>(shown)) return "linked post";
        if (std::dynamic_pointer_cast<TieZiGoToWebCell>(shown)) return "web link";
        if (std::dynamic_pointer_cast<TieZiVideoTopicCell>(shown)) return "video post";
        if (shown->reuseIdentifier() == "MainImageCell") return "campaign";
        return "?";
    };
    std::vector<std::string> opened;
    // Makes a callback that takes one argument of whatever type and logs a fixed word. what is
    // copied into it, since the callback outlives this call; opened is held by reference, so the
    // callbacks write to one log.
    const auto log = [&opened](std::string what) { return [&opened, what](const auto&) { opened.push_back(what); }; };
    const PostBodyRows::Taps every{.picture = log("picture"),
                                   .video = log("video"),
                                   .goods = [&opened](const fnd::Value& p) { opened.push_back("goods " + p.get("id").toJSON()); },
                                   .linkedPost = [&opened](const Post& p) { opened.push_back("post " + std::to_string(p.id())); },
                                   .campaign = log("campaign"),
                                   .videoPost = [&opened](const Post& p) { opened.push_back("video post " + std::to_string(p.id())); },
                                   .upgrade = [&opened] { opened.push_back("upgrade"); },
                                   .missing = [&opened] { opened.push_back("missing"); }};
    // A row supplied by the list itself. It registers its cell class under "own", which has to
    // happen before its cell callback dequeues by that name, and shownAs knows the row by the same
    // name.
    const PostBodyRows::Row own{.registerCells = [](ui::TableView& t) { t.registerCellClass("own", [](const std::string& id) {
                                    return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
                                }); },
                                .height = [](const PostBlock&, const PostBlock&, double) { return 44; },
                                .cell = [](ui::TableView& t, ui::IndexPath, const PostBlock& block, const PostBodyRows::Taps&) {
                                    auto shown = t.dequeueReusableCell("own");
                                    shown->textLabel()->setText(block.content());
                                    return shown;
                                }};
    struct Case {
        const char* name;
        PostBodyRows::Look look;
        PostBodyRows::Taps taps;
        std::vector<std::string> shown, opened;
    };
    // Read the first opened list along the rows: the paragraph logs nothing, the picture without a
    // record logs missing, goods 7 opens although shown as unknown, the web link has no callback
    // here and logs nothing, and kind 9 offers the upgrade. In the second case three hidden kinds
    // and kind 9 give four upgrades, and allowing goods types 0 and 1 leaves type 2 unknown. In
    // the third the incomplete picture logs nothing, although missing is answered, because the
    // picture tap itself is not.
    const Case cases[] = {
        {"a post body, every tap answered", {}, every,
         {"text", "picture", "picture", "video", "buy now", "commodity", "unknown", "linked post", "web link", "campaign", "video post", "unknown"},
         {"picture", "missing", "video", "goods 1", "goods 2", "goods 7", "post 77", "campaign", "video post 88", "upgrade"}},
        {"own paragraphs, three kinds and two goods types hidden",
         {.hidden = {BlockKind::WebLink, BlockKind::Campaign, BlockKind::VideoPost}, .goodsTypes = {0, 1}, .own = {{BlockKind::Text, own}}},
         every,
         {"own", "picture", "picture", "video", "buy now", "unknown", "unknown", "linked post", "unknown", "unknown", "unknown", "unknown"},
         {"picture", "missing", "video", "goods 1", "goods 2", "goods 7", "post 77", "upgrade", "upgrade", "upgrade", "upgrade"}},
        {"only goods answered", {}, {.goods = every.goods, .missing = every.missing},
         {"text", "picture", "picture", "video", "buy now", "commodity", "unknown", "linked post", "web link", "campaign", "video post", "unknown"},
         {"goods 1", "goods 2", "goods 7"}},
    };
    PostPageModel post;
    post.tieZiMessageArray = RecordList<PostBlock>(blocks);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(PostSections::body(post, std::make_shared<const PostBodyRows>(c.look, c.taps)));
        // Hiding a kind changes what its row shows but does not drop the row, so the count is the
        // same for each look.
        ASSERT_EQ(rows(), 12);
        std::vector<std::string> shown;
        for (int64_t row = 0; row < rows(); ++row) shown.push_back(shownAs(row));
        EXPECT_EQ(shown, c.shown);
        opened.clear();
        for (int64_t row = 0; row < rows(); ++row) table->userSelectRow({0, row});
        EXPECT_EQ(opened, c.opened);
    }
}

// What the list answers for a section that leaves a question open, and for a path it does not hold.
TEST_F(PostSectionsTest, ListFallsBackToTheTable) {
    bool tapped = false;
    // This section sets only a tap and a header height. Without a row count it has one row; the
    // header's height is worked out from the table's width, 375 / 5 = 75.
    show({.select = [&](ui::TableView&, ui::IndexPath) { tapped = true; }, .headerHeight = [](double W) { return W / 5; }},
         {.deselectsOnTap = true});
    // Set after show(), so the 33 and 7 expected below prove that the list asks the table at the
    // time of the question.
    table->setRowHeight(33);
    table->setSectionFooterHeight(7);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(height(0), 33);
    EXPECT_EQ(list->heightForHeader(*table, 0), 75);
    EXPECT_EQ(list->heightForFooter(*table, 0), 7);
    // The table has no section 1. The list answers with no rows and no height, but still hands out
    // a cell, so a table that asks too late does not get null.
    EXPECT_EQ(list->numberOfRows(*table, 1), 0);
    EXPECT_EQ(list->heightForRow(*table, {1, 0}), 0);
    EXPECT_TRUE(list->cellForRow(*table, {1, 0}));
    table->userSelectRow({0, 0});
    EXPECT_TRUE(tapped);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

// A swipe reaches the section of the row, with the row's path; a section that does not say its
// rows can be edited keeps them, whatever it would do with a deletion.
TEST_F(PostSectionsTest, ListHandsASwipedRowToItsSection) {
    std::vector<std::string> deleted;
    const auto deleteIn = [&deleted](const std::string& name) {
        return [&deleted, name](ui::TableView&, ui::IndexPath path) { deleted.push_back(name + path.description()); };
    };
    // Both sections can delete, but the first gives no canEdit and the second refuses its row 0,
    // so two of the three swipes below must return false and log nothing.
    show({{.rows = [] { return int64_t{2}; }, .deleteRow = deleteIn("fixed")},
          {.rows = [] { return int64_t{3}; }, .canEdit = [](int64_t row) { return row != 0; }, .deleteRow = deleteIn("swiped")}});
    EXPECT_FALSE(table->userDeleteRow({0, 1}));
    EXPECT_FALSE(table->userDeleteRow({1, 0}));
    EXPECT_TRUE(table->userDeleteRow({1, 2}));
    EXPECT_EQ(deleted, std::vector<std::string>{"swiped{1, 2}"});
}

TEST_F(PostSectionsTest, ACachingSectionMeasuresEachRowOnceUntilReloaded) {
    for (const bool caches : {false, true}) {
        SCOPED_TRACE(caches);
        int measured = 0;
        // The comma operator counts the call and then returns the height, so row 2 is 40 + 2 = 42
        // whether it comes from a call or from the cache.
        show({.rows = [] { return int64_t{3}; },
              .height = [&](int64_t row, double) { return ++measured, 40.0 + row; },
              .cachesHeights = caches});
        // Layout comes first, so that a caching section has measured its rows before the count is
        // noted.
        table->layoutIfNeeded();
        const int afterLayout = measured;
        EXPECT_EQ(height(2), 42);
        EXPECT_EQ(height(2), 42);
        // Two questions about one row cost a plain section two calls and a caching one none.
        EXPECT_EQ(measured - afterLayout, caches ? 0 : 2);
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_EQ(height(2), 42);
        // The reload has to throw the cache away: without that, the count would stand still and a
        // changed row would keep its old height.
        EXPECT_GT(measured, afterLayout);
    }
}

// One list whose rows are of one kind or the other: each question goes to the section shown.
TEST_F(PostSectionsTest, EitherSectionAnswersAsTheSectionShown) {
    bool second = false;
    std::vector<std::string> registered, tapped;
    const auto kind = [&](const std::string& name, int64_t rows, double height) {
        return TableSection{.rows = [rows] { return rows; },
                            .height = [height](int64_t, double) { return height; },
                            .select = [&tapped, name](ui::TableView&, ui::IndexPath path) {
                                tapped.push_back(name + std::to_string(path.row));
                            },
                            .registerCells = [&registered, name](ui::TableView&) { registered.push_back(name); }};
    };
    show(eitherSection([&] { return second; }, kind("post", 2, 90), kind("goods", 3, 120)));
    // Both register their cells at once, though only the first is shown: after the switch the
    // table is reloaded, not set up again.
    EXPECT_EQ(registered, (std::vector<std::string>{"post", "goods"}));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(height(1), 90);
    table->userSelectRow({0, 1});
    second = true;
    table->reloadData();
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(height(2), 120);
    table->userSelectRow({0, 2});
    EXPECT_EQ(tapped, (std::vector<std::string>{"post1", "goods2"}));

    // Neither counts its rows: the list controller gives the section its pager's count.
    const TableSection uncounted = eitherSection([] { return false; }, {}, {});
    EXPECT_FALSE(uncounted.rows);
    EXPECT_FALSE(uncounted.height);
}

// The same over the tabs of a page: the rows of the tab shown, each tab's own taps; a tab number
// past the tabs shows the last.
TEST_F(PostSectionsTest, OneOfSectionsAnswersAsTheTabShown) {
    size_t tab = 0;
    std::vector<std::string> registered, tapped;
    const auto kind = [&](const std::string& name, int64_t rows, double height, bool taps) {
        TableSection section{.rows = [rows] { return rows; },
                             .height = [height](int64_t, double) { return height; },
                             .registerCells = [&registered, name](ui::TableView&) { registered.push_back(name); }};
        if (taps)
            section.select = [&tapped, name](ui::TableView&, ui::IndexPath path) { tapped.push_back(name + std::to_string(path.row)); };
        return section;
    };
    show(oneOfSections([&] { return tab; }, {kind("详情", 4, 10, true), kind("帖子", 2, 190, false), kind("商品", 3, 250, true)}));
    EXPECT_EQ(registered, (std::vector<std::string>{"详情", "帖子", "商品"}));
    struct Case {
        size_t tab;
        int64_t rows;
        double height;
    };
    // Tab 7 is past the three tabs and must answer as the last one does: 3 rows, 250 high.
    for (const Case& c : {Case{0, 4, 10}, Case{1, 2, 190}, Case{2, 3, 250}, Case{7, 3, 250}}) {
        SCOPED_TRACE(c.tab);
        tab = c.tab;
        table->reloadData();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(height(c.rows - 1), c.height);
        table->userSelectRow({0, 1});
    }
    // Four rounds leave three entries: the second tab has no tap, and tab 7 logs the last tab's
    // name again.
    EXPECT_EQ(tapped, (std::vector<std::string>{"详情1", "商品1", "商品1"}));
}

// A run of sections after the fixed ones, one per record of a list the test keeps: the table
// counts the records with its sections, each question about a row reaches the section of its
// record (which reads the record standing at its place when asked), and each place's section is
// made once, however often the table asks and reloads.
TEST_F(PostSectionsTest, ARunHasASectionPerRecordAfterTheFixedOnes) {
    struct Record {
        std::string name;
        int64_t rows;
    };
    struct Case {
        int64_t fixed;
        std::vector<Record> records, reloaded;
    };
    // The reloads cover a run that grows from nothing, one that shrinks, one that empties behind
    // two fixed sections and one that grows from one record to three. The names change as well, so
    // a section still showing its old record would be found out.
    const Case cases[] = {{0, {}, {{"包裹甲", 2}}},
                          {0, {{"包裹甲", 2}, {"包裹乙", 3}}, {{"包裹丙", 1}}},
                          {2, {{"包裹甲", 1}, {"包裹乙", 3}, {"包裹丙", 2}}, {}},
                          {1, {{"包裹甲", 2}}, {{"包裹乙", 3}, {"包裹丙", 2}, {"包裹丁", 1}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixed << " fixed, " << c.records.size() << " records");
        // The callbacks look into this vector by reference; assigning to it later changes what
        // they see without another show().
        std::vector<Record> records = c.records;
        std::vector<int64_t> made;
        std::vector<std::string> registered, tapped;
        std::vector<TableSection> fixed;
        for (int64_t i = 0; i < c.fixed; ++i)
            fixed.push_back({.height = [i](int64_t, double) { return 10.0 + static_cast<double>(i); },
                             .select = [&tapped](ui::TableView&, ui::IndexPath path) { tapped.push_back("fixed" + path.description()); }});
        // Looks the record up by its place at the moment of asking. at() throws past the end, so
        // reading a record that has gone would not pass unnoticed.
        const auto record = [&records](int64_t index) -> const Record& { return records.at(static_cast<size_t>(index)); };
        show(std::move(fixed),
             {.records = [&records] { return static_cast<int64_t>(records.size()); },
              .section = [&made, &registered, &tapped, record](int64_t index) {
                  made.push_back(index);
                  // The callbacks keep the index, not the record, which lets one section serve
                  // whatever record stands at its place after a reload. Heights tell the places
                  // apart: row 2 of record 1 is 102 high.
                  return TableSection{
                      .rows = [record, index] { return record(index).rows; },
                      .height = [index](int64_t row, double) { return 100.0 * static_cast<double>(index) + static_cast<double>(row); },
                      .cell = [record, index](ui::TableView&, ui::IndexPath path) {
                          auto cell = std::make_shared<ui::TableViewCell>();
                          cell->textLabel()->setText(record(index).name + std::to_string(path.row));
                          return cell;
                      },
                      .select = [&tapped, record, index](ui::TableView&, ui::IndexPath path) {
                          tapped.push_back(record(index).name + path.description());
                      },
                      .registerCells = [&registered](ui::TableView&) { registered.push_back("run"); }};
              }});
        // One registration is expected even with no records, so a section is made before there is
        // a record for it; making one must therefore not read its record. With three records the
        // classes are still registered just once.
        EXPECT_EQ(registered, std::vector<std::string>{"run"});
        const auto expectShown = [&](const std::vector<Record>& shown) {
            ASSERT_EQ(table->numberOfSections(), c.fixed + static_cast<int64_t>(shown.size()));
            tapped.clear();
            std::vector<std::string> taps;
            for (int64_t s = 0; s < c.fixed; ++s) {
                EXPECT_EQ(table->numberOfRows(s), 1);
                EXPECT_EQ(list->heightForRow(*table, {s, 0}), 10.0 + static_cast<double>(s));
                table->userSelectRow({s, 0});
                taps.push_back("fixed" + ui::IndexPath{s, 0}.description());
            }
            for (size_t r = 0; r < shown.size(); ++r) {
                const int64_t s = c.fixed + static_cast<int64_t>(r);
                ASSERT_EQ(table->numberOfRows(s), shown[r].rows) << shown[r].name;
                for (int64_t row = 0; row < shown[r].rows; ++row) {
                    EXPECT_EQ(list->heightForRow(*table, {s, row}), 100.0 * static_cast<double>(r) + static_cast<double>(row));
                    EXPECT_EQ(list->cellForRow(*table, {s, row})->textLabel()->text(), shown[r].name + std::to_string(row));
                }
                // rows - 1 needs at least one row, which each record in the cases has.
                const ui::IndexPath last{s, shown[r].rows - 1};
                table->userSelectRow(last);
                taps.push_back(shown[r].name + last.description());
            }
            EXPECT_EQ(tapped, taps);
            // Past the run: a table that is reloading.
            const int64_t past = c.fixed + static_cast<int64_t>(shown.size());
            EXPECT_EQ(list->numberOfRows(*table, past), 0);
            EXPECT_EQ(list->heightForRow(*table, {past, 0}), 0);
        };
        expectShown(records);
        records = c.reloaded;
        table->reloadData();
        table->layoutIfNeeded();
        expectShown(records);
        // A set drops duplicates, so equal sizes mean that no place had its section made twice,
        // over the first showing and the reload together.
        EXPECT_EQ(std::set<int64_t>(made.begin(), made.end()).size(), made.size());
    }
}

}  // namespace
}  // namespace zarv::test
