#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "AppTest.h"
#include "Category/SafeAccess.h"
#include "Item/ZarVThreeCell.h"
#include "Item/ZarVTuiJianViewController.h"
#include "Item/ZarvSelfViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RefreshBackFooter.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Previewing.h"

namespace zarv::test {
namespace {

using demo::Reply;
using nlohmann::json;

constexpr const char* kRecommendedPath = "article/push.json";
constexpr double W = 375;

class RecommendedItemsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // `total` items "推荐N" (id 100 + N), a page from `start` of `size`.
        server.onRequest(kRecommendedPath, [this](const demo::Request& r) {
            const int start = std::stoi(r.param("start")), size = std::stoi(r.param("size")), all = total.load();
            json as = json::array();
            for (int i = start; i < std::min(start + size, all); ++i)
                as.push_back({{"id", 101 + i}, {"name", "推荐" + std::to_string(i + 1)}, {"head", ""}, {"attention", 10 * (i + 1)}});
            // A held page answers, with what it was when asked, once the test lets it go.
            std::unique_lock lock(holdMutex);
            released.wait(lock, [&] { return !heldStarts.contains(start); });
            return Reply::envelope(200, "", {{"as", as}, {"total", all}});
        });
    }
    void TearDown() override {
        release(-1);
        ui::Previewing::setForceTouchAvailable(false);
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    void open(int items) {
        total = items;
        page = std::make_shared<ZarVTuiJianViewController>();
        nav = showInNavigation(page, true);
        settle();
    }
    void settle() {
        runUntil([&] {
            auto r = lastSent(kRecommendedPath);
            return r && r->answered;
        });
        advance(std::chrono::seconds(1));
    }
    bool footerShown() { return !findAll<RefreshBackFooter>(shownTable(page->view())).empty(); }
    std::shared_ptr<ZarVThreeCell> rowAt(int64_t row) {
        shownTable(page->view())->scrollToRow({0, row}, ui::TableViewScrollPosition::Top, false);
        shownTable(page->view())->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZarVThreeCell>(shownTable(page->view())->cellForRow({0, row}));
    }
    std::shared_ptr<ZarvSelfViewController> topItemPage() {
        return std::dynamic_pointer_cast<ZarvSelfViewController>(nav->topViewController());
    }
    // The item the last opened item page asked the server for.
    std::string itemAsked() {
        runUntilIdle();
        auto asked = lastSent("article/articlePage.json");
        return asked ? asked->param("articleid") : "";
    }

    void hold(std::set<int> starts) {
        std::lock_guard lock(holdMutex);
        heldStarts = std::move(starts);
    }
    // Lets the page from start go (every page for -1).
    void release(int start) {
        {
            std::lock_guard lock(holdMutex);
            if (start < 0) heldStarts.clear();
            else heldStarts.erase(start);
        }
        released.notify_all();
    }

    std::atomic<int> total{0};
    std::mutex holdMutex;
    std::condition_variable released;
    std::set<int> heldStarts;
    std::shared_ptr<ZarVTuiJianViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(RecommendedItemsTest, TwoHeadCardsThenRowsOfThreePagedBySevenRows) {
    open(20);
    EXPECT_EQ(lastSent(kRecommendedPath)->param("start"), "0");
    EXPECT_EQ(lastSent(kRecommendedPath)->param("size"), "20");
    // The two cards head the list.
    auto head = shownTable(page->view())->tableHeaderView();
    ASSERT_TRUE(head);
    EXPECT_TRUE(isShown(head, "推荐1"));
    EXPECT_TRUE(isShown(head, "推荐2"));
    // Two square cards side by side (175.5 points) and their 30-point caption.
    EXPECT_DOUBLE_EQ(head->frame().height(), 205.5);
    EXPECT_TRUE(findViewByText(page->view(), "10人中Zarv"));
    EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 6);
    EXPECT_DOUBLE_EQ(shownTable(page->view())->rectForRow({0, 0}).height(), 119);  // int((375 − 24) / 3 + 2)

    // The first page filled the cards and six rows: the next asks from 20 for seven rows.
    total = 26;
    pullUp(*shownTable(page->view()));
    settle();
    EXPECT_EQ(lastSent(kRecommendedPath)->param("start"), "20");
    EXPECT_EQ(lastSent(kRecommendedPath)->param("size"), "21");
    EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 8);
    EXPECT_THAT(rowTexts(*shownTable(page->view()), {0, 7}), ::testing::Contains(std::string("推荐26")));
    // 24 rows' items and the two cards make the total: nothing more to load.
    EXPECT_FALSE(footerShown());
}

TEST_F(RecommendedItemsTest, TheServersFirstPageDropsANextPageThatContinuedTheCachedOne) {
    // An earlier visit left eight items in the cache; the server has more now.
    open(8);
    waitForCacheWrites();
    total = 41;
    hold({0, 8});
    page = std::make_shared<ZarVTuiJianViewController>();
    nav = showInNavigation(page, true);
    runUntil([&] { return shownRowCount(page->view()) == 2; });

    // Pulled up on the cached rows, the next page is asked from 8; the server's first page comes
    // first and brings 18 rows, then that next page.
    pullUp(*shownTable(page->view()));
    runUntil([&] { return sentCount(kRecommendedPath) == 3; });
    EXPECT_EQ(lastSent(kRecommendedPath)->param("start"), "8");
    release(0);
    runUntil([&] { return shownRowCount(page->view()) == 6; });
    release(8);
    runUntilAnswered();
    EXPECT_EQ(shownTable(page->view())->numberOfRows(0), 6);
    EXPECT_THAT(rowTexts(*shownTable(page->view()), {0, 5}), ::testing::Contains(std::string("推荐20")));

    // Its footer came to rest; the next page continues the server's rows.
    advance(std::chrono::milliseconds(500));
    pullUp(*shownTable(page->view()));
    settle();
    EXPECT_EQ(lastSent(kRecommendedPath)->param("start"), "20");
    ASSERT_EQ(shownTable(page->view())->numberOfRows(0), 13);
    advance(std::chrono::milliseconds(500));
    EXPECT_THAT(rowTexts(*shownTable(page->view()), {0, 12}), ::testing::Contains(std::string("推荐41")));
}

// A first page the server refuses leaves the page saying why, not an empty list.
TEST_F(RecommendedItemsTest, ARefusedFirstPageSaysWhy) {
    server.reply(kRecommendedPath, Reply::envelope(500, "推荐暂时不可用", nullptr));
    open(20);
    runUntil([&] { return isShown(page->view(), "推荐暂时不可用"); });
    EXPECT_FALSE(isShown(page->view(), "推荐1"));
}

// The head cards' pictures stand clear of the bar above them, as the rows' pictures do.
TEST_F(RecommendedItemsTest, TheHeadCardsPicturesStandClearOfTheBar) {
    open(2);
    auto head = findById(page->view(), "picks.head");
    ASSERT_TRUE(head);
    const auto pictures = findAll<ui::ImageView>(head);
    ASSERT_EQ(pictures.size(), 2u);
    for (const auto& picture : pictures)
        EXPECT_GE(picture->convertRectTo(picture->bounds(), nullptr).y(), 65 + 8) << "the bar ends at 65";
}

TEST_F(RecommendedItemsTest, FewItemsFillTheCardsThenThePlacesInOrder) {
    struct Case {
        int items;
        int64_t rows;
        bool rightCard;
        int lastRowPlaces;  // places shown in the last row
    };
    const Case cases[] = {{0, 0, false, 0}, {1, 0, false, 0}, {2, 0, true, 0}, {4, 1, true, 2}, {5, 1, true, 3}, {6, 2, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        open(c.items);
        EXPECT_EQ(shownTable(page->view())->numberOfRows(0), c.rows);
        if (c.items == 0) {
            EXPECT_FALSE(shownTable(page->view())->tableHeaderView());
            continue;
        }
        EXPECT_EQ(bool(isShown(page->view(), "推荐2")), c.rightCard);
        EXPECT_EQ(findById(page->view(), "picks.secondHead")->isHidden(), !c.rightCard);
        if (c.rows == 0) continue;
        auto row = rowAt(c.rows - 1);
        ASSERT_TRUE(row);
        for (size_t place = 0; place < 3; ++place) {
            const bool shown = static_cast<int>(place) < c.lastRowPlaces;
            EXPECT_EQ(row->placeView(place)->isHidden(), !shown) << place;
            EXPECT_EQ(ZarVThreeCell::missing(row->topic(place)), !shown) << place;
        }
    }
    // With five: the row holds the third to fifth items.
    auto row = rowAt(0);
    open(5);
    row = rowAt(0);
    EXPECT_EQ(row->nameLabel(2)->text(), "推荐5");
    EXPECT_TRUE(isShown(row, "30人中Zarv"));
}

TEST_F(RecommendedItemsTest, CardsAndPlacesOpenTheirItems) {
    open(7);  // two cards, then rows of three and two
    ASSERT_TRUE(tapText(page->view(), "推荐2"));
    finishAnimations();
    ASSERT_TRUE(topItemPage());
    EXPECT_EQ(itemAsked(), "102");
    nav->popViewController(false);
    finishAnimations();

    auto row = rowAt(1);
    ASSERT_TRUE(tap(row->placeView(1)));
    finishAnimations();
    ASSERT_TRUE(topItemPage());
    EXPECT_EQ(itemAsked(), "107");  // the second row's second place: the seventh item
    nav->popViewController(false);
    finishAnimations();

    // A hidden place or a tag outside the three does nothing.
    const size_t depth = nav->viewControllers().size();
    rowAt(1)->zarVAction(*rowAt(1)->placeView(2));  // the row holds two: the third is empty
    ui::Button stray;
    stray.setTag(5);
    rowAt(0)->zarVAction(stray);
    finishAnimations();
    EXPECT_EQ(nav->viewControllers().size(), depth);
}

TEST_F(RecommendedItemsTest, AFirmPressPeeksTheItemUnderItAndPressingOnOpensIt) {
    ui::Previewing::setForceTouchAvailable(true);
    open(9);  // two cards, seven items in three rows (the last holds one)
    auto contexts = ui::Previewing::contextsFor(*shownTable(page->view()));
    ASSERT_EQ(contexts.size(), 1u);
    auto& context = *contexts[0];

    const double h = (W - 24) * 0.5 + 30, w = (W - 24) / 3 + 1, l = (W - 24) / 3 + 2;
    struct Case {
        const char* where;
        ui::Point at;
        int64_t id;  // 0: no peek
    };
    const Case cases[] = {
        {"the left card", {40, 40}, 101},
        {"the right card", {W - 40, 40}, 102},
        {"the first row's right margin", {W - 3, h + 10}, 105},
        {"the second row's middle", {10 + w * 1.5, h + l * 1.5}, 107},
        {"the last item", {20, h + l * 2 + 5}, 109},
        {"beside the last item", {10 + w * 1.5, h + l * 2 + 5}, 0},
        {"below the last row", {20, h + l * 3 + 5}, 0},
        {"left of the rows", {5, h + 10}, 0},
        {"beyond the table's width", {W + 20, h + 10}, 0},
        {"between the cards and the rows", {W / 2, h - 2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto preview = context.peek(c.at);
        EXPECT_EQ(preview != nullptr, c.id != 0);
        if (!preview) {
            EXPECT_FALSE(context.pop());
            continue;
        }
        // The preview shows the item's picture in a rounded square.
        auto picture = findAll<ui::ImageView>(preview->view());
        ASSERT_EQ(picture.size(), 1u);
        EXPECT_DOUBLE_EQ(picture[0]->frame().width(), W - 40);
        EXPECT_DOUBLE_EQ(picture[0]->cornerRadius(), 10);
        ASSERT_TRUE(context.pop());
        auto item = topItemPage();
        ASSERT_TRUE(item);
        EXPECT_EQ(itemAsked(), std::to_string(c.id));
        nav->popViewController(false);
        finishAnimations();
    }
    // The first row's right margin: the third place's rectangle.
    context.peek({W - 3, h + 10});
    EXPECT_EQ(context.sourceRect(), (ui::Rect{10 + 2 * w, h, w, l}));
}

TEST_F(RecommendedItemsTest, WithoutForceTouchNothingRegisters) {
    open(9);
    EXPECT_TRUE(ui::Previewing::contextsFor(*shownTable(page->view())).empty());
    // Taps work as usual.
    ASSERT_TRUE(tap(rowAt(0)->placeView(0)));
    finishAnimations();
    ASSERT_TRUE(topItemPage());
    EXPECT_EQ(itemAsked(), "103");
}

}  // namespace
}  // namespace zarv::test
