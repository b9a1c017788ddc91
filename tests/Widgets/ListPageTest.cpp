#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>

#include "App/CacheManager.h"
#include "App/QAVBaseViewController.h"
#include "App/QAVNetworkUtil.h"
#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Widgets/QAVTableView.h"
#include "render/Renderer.h"
#include "services/Analytics.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kListPath = "sample/list.json";

// A list page as the feature pages build them: first page on load, pull to refresh, next page at
// the bottom.
class SampleListPage : public QAVBaseViewController,
                       public QAVTableViewRefreshDelegate,
                       public ui::TableViewDataSource {
public:
    static constexpr int kPageSize = 10;

    std::string className() const override { return "SampleListPage"; }

    void viewDidLoad() override {
        QAVBaseViewController::viewDidLoad();
        headNavigationView()->setTitle("样例列表");
        headNavigationView()->changeStyle(kHeadNavigationStyleLight);
        setNoMessageViewTitle("暂无内容", "下拉刷新试试");
        noMessageView()->setHidden(false);
        setWaitViewLoading(true);
        headerRereshing();

        tableView = QAVTableView::allocQAVTableView();
        tableView->setQAVContentInsetForTop(65);
        tableView->setRowHeight(80);
        tableView->setRefreshDelegate(std::dynamic_pointer_cast<QAVTableViewRefreshDelegate>(shared_from_this()));
        tableView->registerCellClass("row", [](const std::string& id) {
            return std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, id);
        });
        view()->insertSubviewBelow(tableView, headNavigationView());
    }

    bool respondsToHeaderRereshing() const override { return true; }
    bool respondsToFooterRereshing() const override { return true; }

    void headerRereshing() override {
        std::weak_ptr<ViewController> weak = weak_from_this();
        auto params = fnd::Value::dict({{"start", 0}, {"size", kPageSize}});
        QAVNetworkUtil::sharedInstance()->testURL(
            kListPath, true, params,
            [weak](int64_t code, const std::string&, const fnd::Value& data) {
                auto self = std::dynamic_pointer_cast<SampleListPage>(weak.lock());
                if (!self) return;
                self->answers.push_back(code);
                // The page's own mutable copy, also of the cached first page.
                fnd::Value list = arrayForKey(data, "list");
                self->list = list.isArray() ? list.mutableCopy() : fnd::Value::array();
                self->total = intValueForKey(data, "total");
                self->setWaitViewLoading(false);
                self->noMessageView()->setHidden(self->list.size() > 0);
                if (!self->tableView) return;
                self->tableView->reloadData();
                self->tableView->changeTotal(self->total, self->list.size());
                self->tableView->headerEndRefreshing();
            },
            [weak](int64_t, const std::string&, const fnd::Value&) {
                auto self = std::dynamic_pointer_cast<SampleListPage>(weak.lock());
                if (self && self->tableView) self->tableView->headerEndRefreshing();
            });
    }

    void footerRereshing() override {
        std::weak_ptr<ViewController> weak = weak_from_this();
        auto params = fnd::Value::dict({{"start", static_cast<int64_t>(list.size())}, {"size", kPageSize}});
        QAVNetworkUtil::sharedInstance()->testURL(
            kListPath, true, params,
            [weak](int64_t, const std::string&, const fnd::Value& data) {
                auto self = std::dynamic_pointer_cast<SampleListPage>(weak.lock());
                if (!self) return;
                self->tableView->insertMessageArray(self->list, arrayForKey(data, "list"), 0,
                                                    ui::TableViewRowAnimation::Fade);
                self->total = intValueForKey(data, "total");
                self->tableView->changeTotal(self->total, self->list.size());
                self->tableView->footerEndRefreshing();
            },
            [weak](int64_t, const std::string&, const fnd::Value&) {
                auto self = std::dynamic_pointer_cast<SampleListPage>(weak.lock());
                if (self) self->tableView->footerEndRefreshing();
            });
    }

    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(list.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override {
        auto cell = table.dequeueReusableCell("row");
        cell->textLabel()->setText(stringValueForKey(list.at(static_cast<size_t>(path.row)), "title"));
        return cell;
    }

    std::shared_ptr<QAVTableView> tableView;
    fnd::Value list = fnd::Value::array();
    int64_t total = 0;
    std::vector<int64_t> answers;
};

// The sample page in a window, wired to the demo server. The first page's answer is held: every
// test starts with the page loading and releases the answer when it wants it.
class ListPageTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server.onRequest(kListPath, [this](const demo::Request& r) {
            std::lock_guard lock(mutex);
            int start = std::stoi(r.param("start").empty() ? "0" : r.param("start"));
            nlohmann::json rows = nlohmann::json::array();
            for (int i = start; i < std::min(start + 10, serverTotal); ++i)
                rows.push_back({{"id", i}, {"title", prefix + std::to_string(i + 1)}});
            return demo::Reply::envelope(200, "", {{"list", rows}, {"total", serverTotal}});
        });
        server.hold(kListPath);
        storeUser(7);
        page = std::make_shared<SampleListPage>();
        showInNavigation(page);
    }
    void TearDown() override {
        page.reset();
        AppTest::TearDown();
    }
    void setServer(int total, std::string p) {
        std::lock_guard lock(mutex);
        serverTotal = total;
        prefix = std::move(p);
    }
    std::string rowTitle(size_t i) { return stringValueForKey(page->list.at(i), "title"); }
    bool footerShown() { return page->tableView->footer() && page->tableView->footer()->superview(); }
    void waitForCacheWrites() {
        bool written = false;
        CacheManager::afterPendingWrites([&] { written = true; });
        runUntil([&] { return written; });
    }

    std::mutex mutex;
    int serverTotal = 25;
    std::string prefix = "帖子";
    std::shared_ptr<SampleListPage> page;
};

TEST_F(ListPageTest, PagesThroughTheServerListWithHeaderAndFooter) {
    // Loading: the empty-content view shows the animation, and the page view was reported.
    EXPECT_EQ(page->noMessageTitleLabel()->text(), "努力获取中");
    EXPECT_TRUE(page->loadingImageView()->isAnimating());
    EXPECT_EQ(svc::Analytics::shared().openPages(), std::vector<std::string>{"SampleListPage"});
    auto table = page->tableView;
    ASSERT_TRUE(table->header());
    EXPECT_EQ(table->contentInset().top, 65);

    server.release(kListPath);
    runUntil([&] { return page->list.size() == 10; });
    EXPECT_EQ(page->noMessageTitleLabel()->text(), "暂无内容");
    EXPECT_EQ(page->noMessageTitleLabel()->font(), ui::Font::boldSystemFont(19));
    EXPECT_TRUE(page->noMessageView()->isHidden());
    EXPECT_EQ(table->numberOfRows(0), 10);
    EXPECT_TRUE(footerShown());
    EXPECT_EQ(lastSent(kListPath)->param("start"), "0");

    // The bottom loads the next page and inserts its rows.
    test::reachBottom(*table);
    EXPECT_EQ(table->footer()->state(), RefreshState::Refreshing);
    runUntil([&] { return page->list.size() == 20; });
    EXPECT_EQ(lastSent(kListPath)->param("start"), "10");
    EXPECT_EQ(table->numberOfRows(0), 20);
    EXPECT_EQ(rowTitle(19), "帖子20");
    advance(400ms);
    EXPECT_EQ(table->footer()->state(), RefreshState::Refreshing);  // ends 0.5 s after the reply
    advance(100ms);
    EXPECT_EQ(table->footer()->state(), RefreshState::Idle);

    // The last page: the footer goes once the list holds the total.
    test::reachBottom(*table);
    runUntil([&] { return page->list.size() == 25; });
    EXPECT_FALSE(footerShown());
    advance(500ms);
    test::reachBottom(*table);  // nothing more to load
    runUntilIdle();
    EXPECT_EQ(sentCount(kListPath), 3u);

    // Pull to refresh: the cached first page at once, then the server's, and the footer returns.
    waitForCacheWrites();
    setServer(30, "新帖");
    test::pullToRefresh(*table);
    EXPECT_EQ(table->header()->state(), RefreshState::Refreshing);
    ASSERT_EQ(page->answers.size(), 2u);
    EXPECT_EQ(page->answers.back(), 1000);
    EXPECT_EQ(page->list.size(), 10u);
    EXPECT_EQ(rowTitle(0), "帖子1");
    EXPECT_EQ(table->numberOfRows(0), 10);
    runUntil([&] { return page->answers.size() == 3; });
    EXPECT_EQ(page->answers.back(), 200);
    EXPECT_EQ(rowTitle(0), "新帖1");
    EXPECT_TRUE(footerShown());
    EXPECT_EQ(table->contentInset().top, 65 + RefreshHeader::kHeight);
    advance(500ms);
    EXPECT_EQ(table->header()->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentInset().top, 65);

    // The page's end is reported when it goes.
    page->viewWillDisappear(false);
    EXPECT_TRUE(svc::Analytics::shared().openPages().empty());
}

TEST_F(ListPageTest, NextPageAfterACachedFirstPageKeepsTableAndDataTogether) {
    server.release(kListPath);
    runUntil([&] { return page->list.size() == 10; });
    advance(500ms);
    waitForCacheWrites();
    // The server holds the refreshed first page: the next page arrives while the page still holds
    // the cached one.
    server.hold(kListPath, [](const demo::Request& r) { return r.param("start") == "0"; });
    test::pullToRefresh(*page->tableView);
    ASSERT_EQ(page->answers.back(), 1000);
    fnd::Value cachedList = page->list;
    page->footerRereshing();
    runUntil([&] { return page->list.size() == 20; });
    EXPECT_EQ(page->tableView->numberOfRows(0), 20);
    EXPECT_TRUE(cachedList.sharesStorageWith(page->list));  // the page's own copy grew in place
    server.release(kListPath);
    runUntil([&] { return page->answers.size() == 3; });
    EXPECT_EQ(page->tableView->numberOfRows(0), 10);
}

TEST_F(ListPageTest, RendersBarRowsAndFooter) {
    server.release(kListPath);
    runUntil([&] { return page->list.size() == 10; });
    advance(500ms);
    auto table = page->tableView;
    test::reachBottom(*table);
    runUntil([&] { return page->list.size() == 20; });
    advance(500ms);
    table->setContentOffset({0, table->maximumContentOffset().y});
    window()->layoutIfNeeded();

    render::Renderer renderer(1);
    auto shot = renderer.renderWindow(*window());
    ASSERT_TRUE(shot);
    auto path = std::filesystem::path(::testing::TempDir()) / "sample-list-page.png";
    renderer.writeWindowPNG(*window(), path);

    auto pixel = [&](ui::Point p) { return shot->pixel(static_cast<int>(p.x), static_cast<int>(p.y)); };
    auto bar = page->headNavigationView();
    // The light bar covers the top 65 points.
    EXPECT_EQ(pixel({5, 10}), (ui::Image::Pixel{246, 246, 246, 255}));
    // Rows show their titles where the table puts them; the footer's picture sits below the last row.
    auto last = table->cellForRow(ui::IndexPath::forRow(19, 0));
    ASSERT_TRUE(last);
    ui::Rect lastRect = last->convertRectTo(last->bounds(), nullptr);
    EXPECT_GT(lastRect.y(), bar->frame().maxY());
    auto gif = std::static_pointer_cast<QAVRefreshFooter_Triangle>(table->footer())->gifView();
    ui::Rect gifRect = gif->convertRectTo(gif->bounds(), nullptr);
    EXPECT_GE(gifRect.y(), lastRect.maxY());
    EXPECT_LE(gifRect.maxY(), 667);
    bool drawn = false;
    for (int y = static_cast<int>(gifRect.y()); y < static_cast<int>(gifRect.maxY()); ++y)
        for (int x = static_cast<int>(gifRect.x()); x < static_cast<int>(gifRect.maxX()); ++x)
            if (shot->pixel(x, y).r < 128) drawn = true;
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace zarv
