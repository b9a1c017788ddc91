#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "Core/AppEnvironment.h"
#include "ScreenFinders.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "AppTest.h"
#include "UIDriver.h"
#include "Core/HeadNavigationView.h"
#include "Core/RecordView.h"
#include "Widgets/ListController.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "foundation/UserDefaults.h"
#include "render/Renderer.h"
#include "services/Analytics.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::findById;
using namespace std::chrono_literals;

constexpr const char* kListPath = "sample/list.json";

// A row of the sample list.
class SampleRow : public RecordView {
public:
    using RecordView::RecordView;
    std::string title() const { return text("title"); }
};

// A list page as the feature pages write them: it owns its list, writes the request, the rows' key,
// the cell and its height; rows can be swiped away.
class SampleListPage : public QAVBaseViewController {
public:
    SampleListPage() : list_({.pager = {.rowsKey = "list", .pageSize = 10, .emptyState = {.waiting = {"暂无内容", "下拉刷新试试"}}}}) {}

    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        TableSection rows{.cell = [this](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                              auto cell = table.dequeueReusableCell("row");
                              cell->textLabel()->setText(list_.row(path.row).title());
                              return cell;
                          },
                          .canEdit = [](int64_t) { return true; },
                          .deleteRow = [this](ui::TableView& table, ui::IndexPath path) {
                              list_.rows().value().removeAt(static_cast<size_t>(path.row));
                              table.deleteRows({path}, ui::TableViewRowAnimation::Fade);
                              list_.rowsChanged();
                          }};
        list_.load(*this, {std::move(rows)},
                   {.request = [this](int64_t start, int64_t size, NetworkResultBlock success,
                                      NetworkResultBlock failed) { requestPage(start, size, std::move(success), std::move(failed)); },
                           .setupTable = [](QAVTableView& table) {
                               table.setRowHeight(80);
                               table.registerCellClass("row", [](const std::string& id) {
                                   return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
                               });
                           }});
        headNavigationView()->setTitle("样例列表");
        headNavigationView()->changeStyle(kHeadNavigationStyleLight);
    }

    const fnd::Value& rowValues() const { return list_.pager().rowValues(); }

protected:
    virtual void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
        AppEnvironment::current().network()->testURL(kListPath, true, fnd::Value::dict({{"start", start}, {"size", size}}),
                                                  std::move(success), std::move(failed));
    }

private:
    ListController<SampleRow> list_;
};

// The sample page, noting each answer it is handed (start and code), so that a test can tell
// that an answer the page must drop has arrived.
class ObservedListPage : public SampleListPage {
public:
    std::vector<std::pair<int64_t, int64_t>> answers;

protected:
    void requestPage(int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) override {
        SampleListPage::requestPage(start, size, noted(start, std::move(success)), noted(start, std::move(failed)));
    }

private:
    NetworkResultBlock noted(int64_t start, NetworkResultBlock next) {
        return fnd::bindWeak(this, [start, next](ObservedListPage& self, int64_t code, const std::string& message,
                                                 const fnd::Value& data) {
            self.answers.emplace_back(start, code);
            next(code, message, data);
        });
    }
};

// A list page made of sections: a count row above the rows, whose taps the page notes.
class SectionedListPage : public QAVBaseViewController {
public:
    SectionedListPage() : list_({.pager = {.rowsKey = "list", .pageSize = 10}, .rowsSection = 1}) {}

    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        TableSection count{.cell = [this](ui::TableView&, ui::IndexPath) {
            auto cell = std::make_shared<ui::TableViewCell>();
            cell->textLabel()->setText("共" + std::to_string(list_.total()) + "条");
            return cell;
        }};
        TableSection rows{.height = [](int64_t, double) { return 80.0; },
                          .cell = [this](ui::TableView& table, ui::IndexPath path) {
                              auto cell = table.dequeueReusableCell("row");
                              cell->textLabel()->setText(list_.row(path.row).title());
                              return cell;
                          },
                          .select = [this](ui::TableView&, ui::IndexPath path) { tapped.push_back(list_.row(path.row).title()); }};
        list_.load(*this, {std::move(count), std::move(rows)},
                   {.request = [](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                        AppEnvironment::current().network()->testURL(kListPath, true, fnd::Value::dict({{"start", start}, {"size", size}}),
                                                                  std::move(success), std::move(failed));
                    },
                    .setupTable = [](QAVTableView& table) {
                        table.registerCellClass("row", [](const std::string& id) {
                            return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
                        });
                    }});
    }

    std::vector<std::string> tapped;

private:
    ListController<SampleRow> list_;
};

class ListPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server.onRequest(kListPath, [this](const demo::Request& r) {
            std::unique_lock lock(mutex);
            int start = std::stoi(r.param("start").empty() ? "0" : r.param("start"));
            nlohmann::json rows = nlohmann::json::array();
            for (int i = start; i < std::min(start + 10, serverTotal); ++i)
                rows.push_back({{"id", i}, {"title", prefix + std::to_string(i + 1)}});
            auto reply = demo::Reply::envelope(200, "", {{"list", rows}, {"total", serverTotal}});
            // A held page answers, with what it was when asked, once the test lets it go.
            held.wait(lock, [&] { return heldStart != start; });
            return reply;
        });
        storeUser(7);
        hold(0);  // each test lets the first page go when it has seen the page load
        page = std::make_shared<ObservedListPage>();
        showInNavigation(page);
    }
    void TearDown() override {
        release();
        page.reset();
        AppTest::TearDown();
    }
    void setServer(int total, std::string p) {
        std::lock_guard lock(mutex);
        serverTotal = total;
        prefix = std::move(p);
    }
    void hold(int start) {
        std::lock_guard lock(mutex);
        heldStart = start;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            heldStart = -1;
        }
        held.notify_all();
    }
    // The page's list on screen.
    std::shared_ptr<ui::TableView> list() { return test::shownTable(page->view()); }
    int64_t rowCount() { return list()->numberOfRows(0); }
    std::string rowTitle(int64_t row) {
        auto texts = test::rowTexts(*list(), ui::IndexPath::forRow(row, 0));
        return texts.empty() ? "" : texts.front();
    }
    std::vector<std::string> rowTitles() { return test::rowsShown(*list()); }
    // The loading animation of the empty-content view (beside its texts), running and visible.
    bool loadingShown() {
        auto texts = test::findAllByTextContaining(page->view(), "下拉刷新试试");
        if (texts.empty()) return false;
        for (auto& image : test::findAll<ui::ImageView>(texts.front()->superview()))
            if (!image->animationImages().empty() && image->isAnimating() && test::isVisible(*image)) return true;
        return false;
    }
    static std::vector<std::string> titles(const std::string& p, int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(p + std::to_string(i));
        return out;
    }
    // The title of the row's cell on screen (empty when it has none).
    std::string cellTitle(int64_t row) {
        auto cell = list()->cellForRow(ui::IndexPath::forRow(row, 0));
        return cell ? cell->textLabel()->text() : "";
    }
    bool footerShown() { return test::onlyOne<RefreshBackFooter>(list()) != nullptr; }
    // Lets the first page go and its header come to rest.
    void loadFirstPage() {
        release();
        runUntil([&] { return rowCount() == 10; });
        advance(500ms);
    }
    // Loads the next page with the gesture and lets its footer come to rest.
    void loadNextPage(int64_t expectedRows) {
        test::pullUp(*list());
        runUntil([&] { return rowCount() == expectedRows; });
        advance(500ms);
    }

    std::mutex mutex;
    std::condition_variable held;
    int heldStart = -1;
    int serverTotal = 25;
    std::string prefix = "帖子";
    std::shared_ptr<ObservedListPage> page;
};

TEST_F(ListPageTest, PagesThroughTheServerListWithHeaderAndFooter) {
    // Loading: the list is there before the first answer; the empty-content view shows the
    // animation, and the page view was reported.
    auto table = list();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->superview(), page->view());
    EXPECT_TRUE(test::isShown(page->view(), "努力获取中"));
    EXPECT_TRUE(loadingShown());
    EXPECT_EQ(svc::Analytics::shared().openPages(), std::vector<std::string>{"ObservedListPage"});
    ASSERT_TRUE(test::onlyOne<RefreshHeader>(table));
    EXPECT_EQ(table->contentInset().top, 65);

    release();
    runUntil([&] { return rowCount() == 10; });
    // The empty-content view has settled on its own texts, out of sight behind the rows.
    auto emptyTitle = std::dynamic_pointer_cast<ui::Label>(test::findAllByTextContaining(page->view(), "暂无内容").at(0));
    EXPECT_EQ(emptyTitle->font(), ui::Font::boldSystemFont(19));
    EXPECT_TRUE(test::isNotShown(page->view(), "暂无内容"));
    EXPECT_TRUE(test::isNotShown(page->view(), "努力获取中"));
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_TRUE(footerShown());
    EXPECT_EQ(lastSent(kListPath)->param("start"), "0");

    // Pulled up past the end, the footer loads the next page and its rows are inserted.
    test::pullUp(*table);
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(table)->state(), RefreshState::Refreshing);
    runUntil([&] { return rowCount() == 20; });
    EXPECT_EQ(lastSent(kListPath)->param("start"), "10");
    EXPECT_EQ(table->numberOfRows(0), 20);
    EXPECT_EQ(rowTitle(19), "帖子20");
    advance(400ms);
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(table)->state(), RefreshState::Refreshing);  // ends 0.5 s after the reply
    advance(100ms);
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(table)->state(), RefreshState::Idle);

    // The last page: the footer goes once the list holds the total.
    test::pullUp(*table);
    runUntil([&] { return rowCount() == 25; });
    EXPECT_FALSE(footerShown());
    advance(500ms);
    test::pullUp(*table);  // nothing more to load
    runUntilIdle();
    EXPECT_EQ(sentCount(kListPath), 3u);

    // Pull to refresh: the cached first page comes on the next turn, but the server's rows stay
    // (the copy is no newer than they are) until the server's first page replaces them, and the
    // footer returns.
    waitForCacheWrites();
    setServer(30, "新帖");
    hold(0);
    test::pullToRefresh(*table);
    EXPECT_EQ(test::onlyOne<RefreshHeader>(table)->state(), RefreshState::Refreshing);
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{0, 1000}; });
    EXPECT_EQ(rowCount(), 25);
    EXPECT_EQ(cellTitle(0), "帖子1");
    EXPECT_EQ(test::onlyOne<RefreshHeader>(table)->state(), RefreshState::Refreshing);
    release();
    runUntil([&] { return rowTitle(0) == "新帖1"; });
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_EQ(cellTitle(0), "新帖1");
    EXPECT_TRUE(footerShown());
    EXPECT_EQ(table->contentInset().top, 65 + RefreshHeader::kHeight);
    advance(500ms);
    EXPECT_EQ(test::onlyOne<RefreshHeader>(table)->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentInset(), (ui::EdgeInsets{65, 0, 0, 0}));

    // The page's end is reported when it goes.
    page->viewWillDisappear(false);
    EXPECT_TRUE(svc::Analytics::shared().openPages().empty());
}

TEST_F(ListPageTest, EmptyListAndFailures) {
    loadFirstPage();

    // A failed next page or refresh only ends its control: the rows stay, the footer can load again.
    server.replyOnce(kListPath, demo::Reply::httpError(500));
    test::pullUp(*list());
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{10, -999}; });
    advance(500ms);
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(list())->state(), RefreshState::Idle);
    EXPECT_EQ(rowTitles(), titles("帖子", 1, 10));
    server.replyOnce(kListPath, demo::Reply::envelope(500, "服务器开小差了"));
    test::pullToRefresh(*list());
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{0, 500}; });
    advance(500ms);
    EXPECT_EQ(test::onlyOne<RefreshHeader>(list())->state(), RefreshState::Idle);
    EXPECT_EQ(rowTitles(), titles("帖子", 1, 10));
    EXPECT_TRUE(test::isNotShown(page->view(), "暂无内容"));

    // A refresh that empties the list shows the empty-content view, and no footer.
    setServer(0, "帖子");
    test::pullToRefresh(*list());
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{0, 200}; });
    EXPECT_EQ(list()->numberOfRows(0), 0);
    EXPECT_TRUE(test::isShown(page->view(), "暂无内容"));
    EXPECT_TRUE(test::isShown(page->view(), "下拉刷新试试"));
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(footerShown());
}

TEST_F(ListPageTest, StaleAnswersAreDropped) {
    loadFirstPage();
    loadNextPage(20);
    waitForCacheWrites();

    // Page 3 is slow; meanwhile the list is pulled to refresh and the server's list has changed.
    hold(20);
    test::pullUp(*list());
    runUntil([&] { return sentCount(kListPath) == 3; });
    setServer(30, "新帖");
    test::pullToRefresh(*list());
    runUntil([&] { return rowTitle(0) == "新帖1"; });
    release();
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{20, 200}; });
    EXPECT_EQ(rowTitles(), titles("新帖", 1, 10));
    EXPECT_EQ(list()->numberOfRows(0), 10);
    // The superseded footer came to rest, so the next page of the refreshed list follows.
    advance(500ms);
    EXPECT_EQ(test::onlyOne<RefreshBackFooter>(list())->state(), RefreshState::Idle);
    loadNextPage(20);
    EXPECT_EQ(lastSent(kListPath)->param("start"), "10");
    EXPECT_EQ(rowTitles(), titles("新帖", 1, 20));

    // A row swiped away while the next page is on its way: that page starts one row too far on
    // (the server's list has shifted too), so it is dropped and asked for again from the new end.
    hold(20);
    test::pullUp(*list());
    runUntil([&] { return sentCount(kListPath) == 6; });
    ASSERT_TRUE(list()->userDeleteRow(ui::IndexPath::forRow(0, 0)));
    setServer(29, "新帖");
    release();
    runUntil([&] { return page->answers.back().first == 20; });
    EXPECT_EQ(rowTitle(0), "新帖2");
    EXPECT_EQ(list()->numberOfRows(0), 19);
    advance(500ms);
    loadNextPage(29);
    EXPECT_EQ(lastSent(kListPath)->param("start"), "19");
    EXPECT_EQ(list()->numberOfRows(0), 29);
}

TEST_F(ListPageTest, NextPageAfterACachedFirstPageKeepsTableAndDataTogether) {
    loadFirstPage();
    waitForCacheWrites();
    // The list opened again finds the cached first page; the server is slow with its own, and the
    // next page arrives while the page still holds the cached one.
    page = std::make_shared<ObservedListPage>();
    hold(0);
    showInNavigation(page);
    runUntil([&] { return !page->answers.empty() && page->answers.back() == std::pair<int64_t, int64_t>{0, 1000}; });
    EXPECT_EQ(rowCount(), 10);
    fnd::Value cachedList = page->rowValues();
    advance(500ms);
    loadNextPage(20);
    EXPECT_EQ(list()->numberOfRows(0), 20);
    EXPECT_TRUE(cachedList.sharesStorageWith(page->rowValues()));  // the page's own copy grew in place
    release();
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{0, 200}; });
    EXPECT_EQ(list()->numberOfRows(0), 10);
}

// A row swiped away stays away through a refresh the server does not answer: the cached first
// page, which still holds it, does not replace the server's rows.
TEST_F(ListPageTest, ARefreshLeftUnansweredKeepsTheRowsAsTheyWere) {
    loadFirstPage();
    waitForCacheWrites();
    ASSERT_TRUE(list()->userDeleteRow(ui::IndexPath::forRow(0, 0)));
    EXPECT_EQ(rowTitle(0), "帖子2");
    server.replyOnce(kListPath, demo::Reply::httpError(500));
    test::pullToRefresh(*list());
    runUntil([&] { return page->answers.back() == std::pair<int64_t, int64_t>{0, -999}; });
    EXPECT_EQ(page->answers.at(page->answers.size() - 2), (std::pair<int64_t, int64_t>{0, 1000}));
    EXPECT_EQ(rowTitles(), titles("帖子", 2, 10));
    advance(500ms);
    EXPECT_EQ(test::onlyOne<RefreshHeader>(list())->state(), RefreshState::Idle);
}

TEST_F(ListPageTest, RendersBarRowsAndTheLoadingFooter) {
    loadFirstPage();
    auto table = list();
    loadNextPage(20);
    // At rest at the end, the footer waits out of view; while the next page loads it shows
    // below the last row.
    hold(20);
    test::pullUp(*table);
    window()->layoutIfNeeded();

    render::Renderer renderer(1);
    auto shot = renderer.renderWindow(*window());
    ASSERT_TRUE(shot);
    auto path = std::filesystem::path(::testing::TempDir()) / "sample-list-page.png";
    renderer.writeWindowPNG(*window(), path);

    auto pixel = [&](ui::Point p) { return shot->pixel(static_cast<int>(p.x), static_cast<int>(p.y)); };
    auto bar = test::findAll<HeadNavigationView>(page->view()).at(0);
    // The light bar covers the top 65 points.
    EXPECT_EQ(pixel({5, 10}), (ui::Image::Pixel{246, 246, 246, 255}));
    // Rows show their titles where the table puts them; the footer's picture sits below the last row.
    auto last = table->cellForRow(ui::IndexPath::forRow(19, 0));
    ASSERT_TRUE(last);
    ui::Rect lastRect = last->convertRectTo(last->bounds(), nullptr);
    EXPECT_GT(lastRect.y(), bar->frame().maxY());
    auto gif = std::static_pointer_cast<QAVRefreshFooter_Triangle>(test::onlyOne<RefreshBackFooter>(table))->gifView();
    ui::Rect gifRect = gif->convertRectTo(gif->bounds(), nullptr);
    EXPECT_GE(gifRect.y(), lastRect.maxY());
    EXPECT_LE(gifRect.maxY(), 667);
    bool drawn = false;
    for (int y = static_cast<int>(gifRect.y()); y < static_cast<int>(gifRect.maxY()); ++y)
        for (int x = static_cast<int>(gifRect.x()); x < static_cast<int>(gifRect.maxX()); ++x)
            if (shot->pixel(x, y).r < 128) drawn = true;
    EXPECT_TRUE(drawn);
}

TEST_F(ListPageTest, APageOfSectionsKeepsItsRowsInTheirSection) {
    release();
    auto sectioned = std::make_shared<SectionedListPage>();
    showInNavigation(sectioned);
    auto table = test::shownTable(sectioned->view());
    ASSERT_TRUE(table);
    runUntil([&] { return table->numberOfSections() == 2 && table->numberOfRows(1) == 10; });
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(test::rowTexts(*table, ui::IndexPath::forRow(0, 0)), std::vector<std::string>{"共25条"});

    // The next page goes into the rows' section, below the count row.
    test::pullUp(*table);
    runUntil([&] { return table->numberOfRows(1) == 20; });
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(test::rowTexts(*table, ui::IndexPath::forRow(19, 1)), std::vector<std::string>{"帖子20"});

    // A tap reaches the row's section, with its row.
    advance(500ms);
    ASSERT_TRUE(test::tapRowShowing(*table, "帖子3"));
    EXPECT_EQ(sectioned->tapped, std::vector<std::string>{"帖子3"});
}

}  // namespace
}  // namespace zarv
