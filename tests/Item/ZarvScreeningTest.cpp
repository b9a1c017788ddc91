/*
 * Drives the screening page through its search bar and checks that typing narrows a fixed list of
 * three entries without sending a request. The fixture holds the page and the navigation stack
 * that shows it, and rowTexts() reads the result back from the table's cells. A test has to set
 * page before it calls rowTexts().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTest.h"
#include "Core/HeadNavigationView.h"
#include "Widgets/ScreeningCell.h"
#include "Item/ZarvScreeningViewController.h"
#include "UIDriver.h"
#include "Widgets/QAVTableView.h"
#include "ui/NavigationController.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

class ZarvScreeningTest : public AppTest {
protected:
    void TearDown() override {
        page.reset();
        nav.reset();
        AppTest::TearDown();
    }
    std::vector<std::string> rowTexts() {
        std::vector<std::string> out;
        auto table = shownTable(page->view());
        table->layoutIfNeeded();
        for (int64_t r = 0; r < table->numberOfRows(0); ++r) {
            // A row whose cell is missing or of another class reads "?", so the list keeps one
            // entry per row and a comparison fails there instead of crashing.
            auto cell = std::dynamic_pointer_cast<ScreeningCell>(table->cellForRow({0, r}));
            out.push_back(cell ? cell->contentLab()->text() : "?");
        }
        return out;
    }
    std::shared_ptr<ZarvScreeningViewController> page;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ZarvScreeningTest, OpensWithoutARequestAndScreensTheEntriesItWasGiven) {
    runUntilIdle();
    const size_t before = sent().count();
    page = std::make_shared<ZarvScreeningViewController>();
    page->setSetMessageArray({"复古旁轴相机", "拾光 SG35 胶片相机", "山岚 便携手冲咖啡壶"});
    nav = showInNavigation(page, true);
    advance(1s);
    runUntilIdle();
    EXPECT_EQ(sent().count(), before);

    // The page's own bar stays hidden: the search bar heads it.
    const auto bars = findAll<HeadNavigationView>(page->view());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FALSE(isVisible(*bars[0]));
    // The table starts at y 65 and fills the rest of the 667-point screen, 602 points.
    EXPECT_EQ(shownTable(page->view())->frame(), (ui::Rect{0, 65, 375, 667 - 65}));
    EXPECT_EQ(rowTexts().size(), 3u);
    // The empty bar says what it screens.
    EXPECT_EQ(findById<ui::SearchBar>(page->view(), "search.field")->placeholder(), "搜索物品/品牌/型号");
    ASSERT_TRUE(tap(findById<ui::SearchBar>(page->view(), "search.field")->searchField()));
    ASSERT_TRUE(typeText("相机"));
    // 相机 occurs in two of the three entries, which stay in their given order.
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"复古旁轴相机", "拾光 SG35 胶片相机"}));
    EXPECT_EQ(shownRowCount(page->view()), 2);
    EXPECT_EQ(sent().count(), before);
}

}  // namespace
}  // namespace zarv::test
