/*
 * Builds share and list sheets directly, then reads their entries, frames and callbacks, and
 * finally closes the post-share page from several navigation stacks. A sheet takes its layout from
 * the screen size and its share entries from the installed apps, so both are set before it is
 * built. Building a sheet does not show it: tests that tap one first attach it to the window and
 * let the animations finish. A tap starts the closing at once, while the sheet leaves the window
 * only as the clock moves on.
 */
#include <gmock/gmock.h>

#include "Circle/ZoomMainViewController.h"
#include "Core/QAVSheetView.h"
#include "Share/ShareTieZiViewController.h"
#include "ShareTestSupport.h"
#include "UIDriver.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv::test {
namespace {

using ::testing::ElementsAre;

class SheetViewTest : public SocialTest {
protected:
    std::shared_ptr<ui::Window> window() { return delegate->window(); }
    // Builds the sheet without attaching it, so layout can be read with no window involved. Tests
    // that tap it call showSelfInView() themselves.
    std::shared_ptr<QAVSheetView> showSheet(const std::string& title, SheetEnum mode) {
        auto sheet = QAVSheetView::initWithFrame(ui::Screen::main().bounds(), title, mode);
        return sheet;
    }
    // Takes the first label among the direct subviews and does not search deeper. An entry without
    // one gives an empty string, which then shows up as a mismatch in the list of titles.
    static std::string titleOf(const std::shared_ptr<ui::View>& entry) {
        for (auto& v : entry->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
        return {};
    }
};

// An entry disappears with its app and the later ones move up: without QQ, 新浪微博 takes the third
// place. 新浪微博 needs no installed app and is there even when the others are gone.
TEST_F(SheetViewTest, ShareIconsFollowTheInstalledAppsAndSpreadOverTheWidth) {
    struct Case {
        double width;
        std::vector<const char*> installed;
        double gap;
        std::vector<std::string> titles;
    };
    // The gaps equal the whole part of (width - 20 - 3 * 43) / 4: widths 320, 375 and 414 give
    // 42.75, 56.5 and 66.25, hence 42, 56 and 66. The gap stays 56 at width 375 however many
    // entries there are.
    const Case cases[] = {
        {320, {"weixin", "mqqapi"}, 42, {"微信", "朋友圈", "QQ", "新浪微博"}},
        {375, {"weixin", "mqqapi"}, 56, {"微信", "朋友圈", "QQ", "新浪微博"}},
        {414, {"weixin", "mqqapi"}, 66, {"微信", "朋友圈", "QQ", "新浪微博"}},
        {375, {"weixin"}, 56, {"微信", "朋友圈", "新浪微博"}},
        {375, {}, 56, {"新浪微博"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " with " << c.installed.size() << " apps");
        // Set before the sheet is built, because showSheet() reads the screen's bounds for the
        // frame.
        ui::Screen::main().setSize({c.width, 667});
        // Installed apps carry over from one case to the next, so both are removed before the case
        // adds its own.
        for (auto s : {"weixin", "mqqapi"}) app().uninstallApp(s);
        for (auto s : c.installed) app().installApp(s);
        std::vector<int64_t> picked;
        auto sheet = showSheet("", kSheetShare);
        sheet->addAllShareBtnAction(AppEnvironment::current(), [&](int64_t type) { picked.push_back(type); });
        std::vector<std::string> titles;
        for (auto& e : sheet->entryViews()) titles.push_back(titleOf(e));
        EXPECT_EQ(titles, c.titles);
        const auto& entries = sheet->entryViews();
        for (size_t i = 0; i < entries.size(); ++i) {
            // Three entries to a row. At width 375 they start at 56, 155 and 254; the fourth has i
            // % 3 == 0 and i / 3 == 1, so it returns to x 56 at y 102.
            EXPECT_EQ(entries[i]->frame().x(), c.gap + (c.gap + 43) * static_cast<double>(i % 3)) << i;
            EXPECT_EQ(entries[i]->frame().y(), 82.0 * static_cast<double>(i / 3) + 20) << i;
        }
        // The panel keeps this height with one entry as with four, so a half-empty second row does
        // not shrink it.
        EXPECT_EQ(sheet->mainView()->frame().height(), 186);
    }
    // With a title the icons sit lower, in a taller panel.
    auto titled = showSheet("分享到", kSheetShare);
    // The last case left the screen 375 wide with neither app installed, so entry 0 here is 新浪微博.
    // Its y goes from 20 to 65 and the panel grows from 186 to 230.
    titled->addAllShareBtnAction(AppEnvironment::current(), [](int64_t) {});
    EXPECT_EQ(titled->entryViews()[0]->frame().y(), 65);
    EXPECT_EQ(titled->mainView()->frame().height(), 230);
    EXPECT_EQ(titled->titleLab()->text(), "分享到");
}

// Covers a list sheet's whole life: rows added, shown, one row tapped, a second tap ignored, then
// removal from the window. A second sheet is closed through 取消 instead.
TEST_F(SheetViewTest, ListRowsFitThePanelAndATapClosesTheSheetBeforeTheAction) {
    auto sheet = showSheet("请先登录", kSheetList);
    std::vector<std::string> log;
    // A row with neither picture nor action is refused with false, and the count of 3 further down
    // shows that it leaves no entry behind.
    EXPECT_FALSE(sheet->addActionBtnTitle("没有动作", nullptr, nullptr));
    for (const char* title : {"一", "二", "三"}) {
        // The action holds the sheet weakly, because the sheet keeps the action and a strong
        // pointer would make the two own each other. It records isClosing() at the moment it runs,
        // which is how the order of closing and acting becomes visible.
        EXPECT_TRUE(sheet->addActionBtnTitle(title, ui::Image::solid(ui::Color::red(), {40, 40}),
                                             [&, title, s = std::weak_ptr<QAVSheetView>(sheet)](int64_t index) {
                                                 log.push_back(std::string(title) + std::to_string(index) +
                                                               (s.lock()->isClosing() ? " closing" : " open"));
                                             }));
    }
    sheet->showSelfInView(window());
    finishAnimations();
    EXPECT_EQ(sheet->entryViews().size(), 3u);
    EXPECT_EQ(sheet->mainView()->frame().height(), 240);
    // On the 667 high screen the panel ends at 597 and the cancel bar at 657, so with a height of
    // 240 the panel's top is at 357.
    EXPECT_EQ(sheet->mainView()->frame().maxY(), 667 - 70);
    ASSERT_TRUE(findViewByText(sheet, "取消"));
    auto cancelBar = findViewByText(sheet, "取消")->superview();  // the bar under the sheet
    EXPECT_EQ(cancelBar->frame().maxY(), 667 - 10);
    EXPECT_EQ(sheet->entryViews()[0]->frame().y(), 45);
    // Each row has its separator at its top, and none lies under the last row.
    for (const auto& entry : sheet->entryViews()) EXPECT_EQ(entry->subviews().front()->frame().y(), 0);
    EXPECT_TRUE(findById<ui::View>(sheet, "sheet.lastDivider")->isHidden());
    // Shown, the sheet dims the page under it; nothing of the page shows through "取消".
    EXPECT_EQ(sheet->frame(), window()->bounds());
    // The dimming a person sees is the product of the background colour's alpha and the view's own
    // alpha, so neither is checked alone.
    EXPECT_GT(sheet->backgroundColor().a * sheet->alpha(), 0.3);
    EXPECT_DOUBLE_EQ(cancelBar->backgroundColor().a, 1);

    ASSERT_TRUE(tapText(window(), "二"));
    // A second tap while the sheet closes does nothing.
    tap(sheet->entryViews()[2]);
    // The results of these two late taps are not asserted; the log is what shows that they had no
    // effect.
    tapText(sheet, "取消");
    // Rows count from 0, so the second row logs 二1. The word closing shows that the sheet had
    // begun to close before its action ran.
    EXPECT_THAT(log, ElementsAre("二1 closing"));
    // The closing is animated, so the sheet is still attached right after the tap and is gone from
    // its parent by this time.
    advance(std::chrono::milliseconds(600));
    EXPECT_FALSE(sheet->superview());

    // A text-only row hides the last separator; the cancel bar closes without an action.
    auto plain = showSheet("", kSheetList);
    plain->addActionBtnTitle("仅文字", nullptr, [&](int64_t) { log.push_back("plain"); });
    EXPECT_TRUE(findById<ui::View>(plain, "sheet.lastDivider")->isHidden());
    plain->showSelfInView(window());
    finishAnimations();
    ASSERT_TRUE(tapText(window(), "取消"));
    advance(std::chrono::milliseconds(600));
    EXPECT_FALSE(plain->superview());
    // The one line is still 二's from the first sheet, so 取消 did not run the row's action.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SheetViewTest, ShareEntriesReportTheirServiceCode) {
    install({"weixin", "mqqapi"});
    std::vector<int64_t> picked;
    // Each title gets a fresh sheet, since a tap closes the one it lands on.
    for (const char* title : {"朋友圈", "新浪微博"}) {
        auto sheet = showSheet("", kSheetShare);
        sheet->addAllShareBtnAction(AppEnvironment::current(), [&](int64_t type) { picked.push_back(type); });
        sheet->showSelfInView(window());
        finishAnimations();
        ASSERT_TRUE(tapText(window(), title));
        // Lets the tapped sheet leave the window, so that the next title is looked up in the new
        // sheet and not in the closing one.
        advance(std::chrono::seconds(1));
    }
    // The code belongs to the service and not to its place in the sheet: 朋友圈 is second and reports
    // 7, 新浪微博 is fourth and reports 3.
    EXPECT_THAT(picked, ElementsAre(7, 3));
}

TEST_F(SheetViewTest, ShareThePostClosesBackToTheFirstCircleHomeOnly) {
    auto nav = delegate->navigationController();
    // Pushes are animated, so each one is finished before the next changes the stack.
    auto push = [&](const std::shared_ptr<ui::ViewController>& page) {
        nav->pushViewController(page, true);
        finishAnimations();
    };
    auto alone = std::make_shared<ShareTieZiViewController>();
    alone->setTid(5);
    push(alone);
    EXPECT_TRUE(isShown(alone->view(), "分享"));
    EXPECT_TRUE(findById<ui::Button>(alone->view(), "nav.back")->isHidden());
    // The share views do nothing yet; without a circle home the close leaves the page there.
    EXPECT_TRUE(tapText(alone->view(), "微信"));
    EXPECT_TRUE(tapText(alone->view(), "QQ"));
    EXPECT_TRUE(tap(findById<ui::Button>(alone->view(), "nav.action")));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), alone);
    // The navigation root and the page itself: the close popped nothing.
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    auto first = std::make_shared<ZoomMainViewController>();
    push(first);
    push(std::make_shared<ZoomMainViewController>());
    auto page = std::make_shared<ShareTieZiViewController>();
    push(page);
    EXPECT_TRUE(tap(findById<ui::Button>(page->view(), "nav.action")));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), first);
    // The stack was root, alone, first, a second circle home and page, five in all. Closing pops
    // to the circle home nearest the root, not to the one just under the page, which leaves three.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

}  // namespace
}  // namespace zarv::test
