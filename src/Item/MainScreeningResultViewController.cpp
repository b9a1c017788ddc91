/*
 * Shows what a search text or a tag finds, as posts and goods that share one table section.
 * viewDidLoad() builds the two pagers, the section and the table head, then sends one request
 * whose reply seeds both pagers. Further pages go through the pager of the tab shown. showLeft_ is
 * the shared switch: the section, the footer and the paging state all follow it, so whatever
 * changes it has to refresh the table and the paging too. The text, the tag and the opening tab
 * must be set before the view loads, because the first request reads them there.
 */
#include "Item/MainScreeningResultViewController.h"

#include <cstdio>
#include <type_traits>

#include "Core/Post.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Core/AppEnvironment.h"
#include "Core/PostPageRoutes.h"
#include "Core/ScreeningResultReply.h"
#include "Widgets/EitherSection.h"
#include "Widgets/GoodsRowsSection.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/TableOptions.h"
#include "Widgets/TieziShowCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The one section: the rows of the tab shown.
constexpr int64_t kResultsSection = 0;
constexpr double kCountHeight = 40;
constexpr double kTabHeight = 49;

// The pattern must hold exactly one %d, which is why the 64-bit value is narrowed to int. Output
// beyond 127 bytes would be cut.
std::string format(const char* pattern, int64_t a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, static_cast<int>(a));
    return buf;
}

}  // namespace

// Leaves the text unset, so the request carries the tag alone.
std::shared_ptr<MainScreeningResultViewController> MainScreeningResultViewController::forTag(int64_t tagId, bool postsTab) {
    auto page = std::make_shared<MainScreeningResultViewController>();
    page->setShowLeft(postsTab);
    page->setTagId(tagId);
    return page;
}

// Leaves the tag id at 0, so the text alone decides the results.
std::shared_ptr<MainScreeningResultViewController> MainScreeningResultViewController::forText(std::string text, bool postsTab) {
    auto page = std::make_shared<MainScreeningResultViewController>();
    page->setShowLeft(postsTab);
    page->setScreeningStr(std::move(text));
    return page;
}

void MainScreeningResultViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("搜索结果");
    insertProgressViewForText("努力获取中");
    // The pagers are made here and not in a constructor because makePager() uses weak_from_this(),
    // which is empty until a shared_ptr owns the page.
    posts_ = makePager<Post>();
    goods_ = makePager<Goods>();
    TableSection goodsRows = goodsRowsSection(goods_, *this);
    goodsRows.rows = [this] { return goods_.count(); };
    // The test is true on the goods tab, which is the second of the two sections. It reads
    // showLeft_ when asked, so a tab switch needs a reload but no new section list.
    sections_ = SectionList::make({eitherSection([this] { return !showLeft_; }, postRows(), std::move(goodsRows))});

    const ui::Rect bounds = view()->bounds();
    myTableView_ = pageTable(*this, {.id = "page.list",
                                     .frame = ui::Rect{0, 65, bounds.width(), bounds.height() - 65},
                                     .sections = sections_,
                                     .place = TablePlace::BelowBar});
    myTableView_->removeHeaderView();
    myTableView_->setBackgroundColor(greyLevel(237));
    sections_->registerCells(*myTableView_);
    setupHeadView();

    loadServerMessage();
    // The tab buttons exist only once setupHeadView() has run, so the opening tab is marked after
    // it.
    tabs_.select(showLeft_ ? 0 : 1);
}

// The posts found, one TieziShowCell each; a tap opens the post.
TableSection MainScreeningResultViewController::postRows() {
    // The closures read posts_ when the table asks, so rows added by a later page are counted
    // without rebuilding the section.
    return {.rows = [this] { return posts_.count(); },
            .height = [](int64_t, double) { return TieziShowCell::setTieziShowCellHeight(); },
            .cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                return dequeueFilled<TieziShowCell>(table, path, &TieziShowCell::setTieziShowCellWithDict, posts_.row(path.row), 0);
            },
            .select = [this](ui::TableView&, ui::IndexPath path) { openPost(path.row); },
            .registerCells = [](ui::TableView& table) { table.registerCell<TieziShowCell>(); }};
}

void MainScreeningResultViewController::setupHeadView() {
    const double W = myTableView_->bounds().width();
    // The head is 89 high: the count line takes the first 40 and the tab bar the 49 below it.
    tableViewHeadView_ =
        makeKitView({.frame = {0, 0, W, kCountHeight + kTabHeight},
                     .background = ui::Color::white(),
                     .id = "list.head"});
    resultLab_ = kitLabel(*tableViewHeadView_, {.frame = {15, 0, W - 30, kCountHeight},
                                                .size = 13,
                                                .color = Palette::secondary,
                                                .id = "search.resultCount"});
    auto tabBar =
        kitView(*tableViewHeadView_, {.frame = {0, kCountHeight, W, kTabHeight},
                                      .background = ui::Color::white(),
                                      .clips = true});
    buildTwoTabBar(tabs_, *tabBar, {.title = Palette::body, .chosenTitle = Palette::body, .barWidth = W / 2},
                   fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t tab) { self.updataShowMessage(tab == 0); }));
    // Titles without numbers stand until the first reply brings the totals and
    // updateHeadViewBtnStr() replaces them.
    tabs_.button(0)->setTitle("晒物");
    tabs_.button(1)->setTitle("商品");
    myTableView_->setTableHeaderView(tableViewHeadView_);
}

void MainScreeningResultViewController::loadServerMessage() {
    // The last 0 asks for posts and goods together, from start 0. The pagers ask for one kind,
    // with 1 for posts and 2 for goods.
    env().network()->homeSeachContent(
        screeningStr_, 0, tagId_, 0,
        fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.firstPageArrived(data);
        }),
        fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // A failure takes away only the progress view; the pagers and the tab titles stay as
            // they were.
            self.removeProgressView();
        }));
}

void MainScreeningResultViewController::firstPageArrived(const fnd::Value& data) {
    removeProgressView();
    const ScreeningResultReply reply(data);
    // Both pagers are seeded first because the titles, the paging state and the reload below all
    // read their totals and rows.
    posts_.seed(reply.postRows(), reply.postTotal());
    goods_.seed(reply.goodsRows(), reply.goodsTotal());
    updateHeadViewBtnStr();
    applyPaging();
    myTableView_->reloadData();
}

template <class Row>
Pager<Row> MainScreeningResultViewController::makePager() {
    // The row type settles at compile time which reply key and which request kind this pager uses.
    constexpr bool posts = std::is_same_v<Row, Post>;
    PagedRows::Events events;
    // Either tab's next page carries both totals; one it leaves out (0) stays as it was.
    events.willAppend = fnd::bindWeak(this, [](MainScreeningResultViewController& self, const fnd::Value&, const fnd::Value& data) {
        const ScreeningResultReply reply(data);
        if (const int64_t t = reply.postTotal(); t > 0) self.posts_.setTotal(t);
        if (const int64_t p = reply.goodsTotal(); p > 0) self.goods_.setTotal(p);
    });
    // The page belongs to the tab it was asked for; the other tab on screen keeps its rows.
    events.appended = fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t first, int64_t count, const fnd::Value&) {
        // The section counts only the rows of the tab shown. If 10 goods arrive while posts are on
        // screen, inserting 10 rows would disagree with the unchanged post count. The goods wait
        // in their pager, and updataShowMessage() shows them when it reloads the section.
        if (std::is_same_v<Row, Post> == self.showLeft_)
            self.myTableView_->insertRowsOfSection(kResultsSection, first, count, ui::TableViewRowAnimation::None);
    });
    // The paging state is set again for the tab now on screen, which may not be the one whose page
    // has just ended.
    events.footerEnded = fnd::bindWeak(this, [](MainScreeningResultViewController& self) {
        self.myTableView_->footerEndRefreshing();
        self.applyPaging();
    });
    // The pager gets no total key and is told not to take totals from next pages, because
    // willAppend above sets both totals itself.
    return Pager<Row>(weak_from_this(), {.rowsKey = posts ? "tdatas" : "pdatas", .totalKey = {}, .totalFromNextPages = false},
                 fnd::bindWeak(this, [](MainScreeningResultViewController& self, int64_t start, int64_t, NetworkResultBlock success,
                                             NetworkResultBlock failed) {
                     self.env().network()->homeSeachContent(self.screeningStr_, start, self.tagId_, std::is_same_v<Row, Post> ? 1 : 2,
                                                                        std::move(success), std::move(failed));
                 }),
                 std::move(events));
}

// The pager is chosen at the moment of the pull. Its callbacks are bound to its row type, so
// switching tabs during the request does not send the rows to the other list.
void MainScreeningResultViewController::footerRereshing() { shown().loadMore(); }

// Must run after a change of tab, rows or totals, since the table is handed plain numbers and not
// the pager.
void MainScreeningResultViewController::applyPaging() { myTableView_->changeTotal(shown().total(), shown().count()); }

void MainScreeningResultViewController::updateHeadViewBtnStr() {
    char buf[160];
    // With 12 posts and 3 goods the line reads "共搜索出12篇晒物,3个商品" and the tabs read "晒物 · 12" and
    // "商品 · 3". The casts match the %d conversions.
    std::snprintf(buf, sizeof buf, "共搜索出%d篇晒物,%d个商品", static_cast<int>(posts_.total()), static_cast<int>(goods_.total()));
    resultLab_->setText(buf);
    tabs_.button(0)->setTitle(format("晒物 · %d", posts_.total()));
    tabs_.button(1)->setTitle(format("商品 · %d", goods_.total()));
}

void MainScreeningResultViewController::updataShowMessage(bool posts) {
    // Set before the calls below, because applyPaging() and the reloaded section both use it to
    // pick their pager.
    showLeft_ = posts;
    tabs_.select(posts ? 0 : 1);
    applyPaging();
    myTableView_->reloadSections({kResultsSection}, ui::TableViewRowAnimation::None);
}

void MainScreeningResultViewController::openPost(int64_t row) {
    if (row < 0 || row >= posts_.count()) return;
    const Post post = posts_.row(row);
    if (post.isVideoPost()) {
        // When the routes give no page for the video, nothing opens; the ordinary post page is not
        // tried instead.
        if (auto page = env().postRoutes().videoPostPage(post.id(), post.videoURL(), kFromSearchPage))
            push(page);
        return;
    }
    push(env().postRoutes().postPageOf(post, kFromSearchPage, false));
}

}  // namespace zarv
