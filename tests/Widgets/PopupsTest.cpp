/*
 * Drives two popups, an alert (as a menu of titles and as a card of up to three buttons) and a
 * sheet, and checks their geometry, their callbacks and when they leave the screen. The callbacks
 * append to one log, so comparing it shows both what was called and in which order. Time is
 * stepped by hand, which separates what happens at the tap from what waits for the 300 ms fade.
 */
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "Widgets/CustomAlertView.h"
#include "Widgets/QAVSheetAlertView.h"
#include "ui/Animation.h"

namespace zarv::test {
namespace {

using namespace std::chrono_literals;

class PopupsTest : public KitTest {
protected:
    std::vector<std::string> log;
    // Logs the index and the title together, so a test catches a callback that pairs them wrongly;
    // indexes count from 0, hence "click 1" for the second title.
    CustomAlertView::ClickBlock click() {
        return [this](int64_t i, const std::string& t) { log.push_back("click " + std::to_string(i) + " " + t); };
    }
    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    // Searches the window, not the test's own pointers: a popup taken out of the view tree reads
    // as null here even while a test still holds it.
    template <class T>
    std::shared_ptr<T> onScreen() {
        auto all = findAll<T>(window);
        return all.empty() ? nullptr : all.front();
    }
};

TEST_F(PopupsTest, MenuPanelGrowsWithItsTitlesFromAFixedTop) {
    for (size_t n : {0u, 1u, 3u}) {
        std::vector<std::string> titles(n, "分享");
        auto menu = CustomAlertView::initWithBtnMessage(titles, click(), nullptr);
        // For 0, 1 and 3 titles the panel is 59, 104 and 194 high with its top still at 283.5.
        // Each title adds 45 points, of which its button takes 35.
        EXPECT_EQ(findById(menu, "menu.panel")->frame(), (ui::Rect{72.5, 283.5, 230, 59 + 45.0 * static_cast<double>(n)})) << n;
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(menu->menuButtons()[i]->frame(), (ui::Rect{32.5, 54 + 45.0 * static_cast<double>(i), 165, 35}));
    }
}

TEST_F(PopupsTest, MenuChoiceCallsBackLeavesAtOnceAndTellsTheDismissalAfterTheFade) {
    auto menu = CustomAlertView::initWithBtnMessage({"编辑", "删除"}, click(), note("dismissed"));
    menu->showViewInView(page->view());
    finishAnimations();
    EXPECT_DOUBLE_EQ(findById(menu, "dim.backdrop")->alpha(), 0.66);
    EXPECT_TRUE(buttonTitled(menu, "删除")->superview()->transform().isIdentity());  // the panel
    ASSERT_TRUE(tapText(window, "删除"));
    EXPECT_EQ(log, (std::vector<std::string>{"click 1 删除"}));
    EXPECT_FALSE(onScreen<CustomAlertView>());
    // Stopping at 299 ms and then adding 1 ms pins the dismissal callback to 300 ms after the tap,
    // although the menu itself has already left the window.
    advance(299ms);
    EXPECT_EQ(log.size(), 1u);
    advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"click 1 删除", "dismissed"}));

    // The backdrop dismisses without a choice.
    log.clear();
    auto other = CustomAlertView::initWithBtnMessage({"编辑"}, click(), note("dismissed"));
    other->showViewInView(page->view());
    finishAnimations();
    ASSERT_TRUE(tapCorner(findById(other, "dim.backdrop")));
    EXPECT_FALSE(onScreen<CustomAlertView>());
    advance(300ms);
    EXPECT_EQ(log, (std::vector<std::string>{"dismissed"}));
}

TEST_F(PopupsTest, CardShowsItsButtonsByTheTableCentredOnTheTopPage) {
    // The second button shows in each case; showFirst and myPage add the first and the third.
    // Buttons close up over a hidden one: without the first, the second moves from 100 to 54.
    // Alone it sits at 74, in a card that keeps the two-button height of 155.
    struct Case {
        bool showFirst, myPage;
        std::vector<double> tops;  // first, second, third; -1 hidden
        double height;
    } cases[] = {
        {true, true, {54, 100, 146}, 200},
        {true, false, {54, 100, -1}, 155},
        {false, true, {-1, 54, 100}, 155},
        {false, false, {-1, 74, -1}, 155},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.showFirst << c.myPage);
        // The call takes myPage before showFirst, the reverse of their order in Case; mixing them
        // up would swap the results of the two middle cases.
        CustomAlertView::popViewWithBool(c.myPage, c.showFirst, "一", "二", "三", note("1"), note("2"), note("3"), nullptr);
        auto card = onScreen<CustomAlertView>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->superview(), nav->view());  // the window's root page
        // Centred in the page's height of 667: a card of 200 starts at 233.5, one of 155 at 256.
        EXPECT_EQ(card->frame(), (ui::Rect{72.5, (667 - c.height) / 2, 230, c.height}));
        const char* titles[] = {"一", "二", "三"};
        for (size_t i = 0; i < 3; ++i) {
            const auto button = buttonTitled(card, titles[i]);
            // A button must be missing exactly when its top is -1. The check does not end the test
            // on failure, so the next condition tests the pointer again before using it.
            EXPECT_EQ(button == nullptr, c.tops[i] < 0) << titles[i];
            if (button && c.tops[i] >= 0) {
                EXPECT_EQ(button->frame(), (ui::Rect{32, c.tops[i], 166, 36})) << titles[i];
            }
        }
        // The backdrop lies under the card on the page.
        auto& views = nav->view()->subviews();
        // Must stop the test when it fails: with fewer than two views the unsigned index size() -
        // 2 would wrap around.
        ASSERT_GE(views.size(), 2u);
        const auto backdrop = views[views.size() - 2];
        EXPECT_EQ(backdrop, findById(nav->view(), "alert.backdrop"));
        EXPECT_EQ(backdrop->frame(), nav->view()->bounds());
        ASSERT_TRUE(tapCorner(backdrop));
        // The card must be gone before the next case too, since onScreen returns the first one it
        // finds.
        EXPECT_FALSE(onScreen<CustomAlertView>());
        EXPECT_EQ(findById(nav->view(), "alert.backdrop"), nullptr);
    }
    EXPECT_TRUE(log.empty());  // backdrop taps call nothing
}

TEST_F(PopupsTest, CardButtonCallsItsCallbackThenGoesAndOneWithoutACallbackKeepsTheCard) {
    // The first button gets no callback, so tapping it logs nothing and closes nothing. After the
    // tap on the third the log holds "third" alone: the last block, "dismissed", has not been
    // called by then.
    CustomAlertView::popViewWithBool(true, true, "举报", "分享", "删除", nullptr, note("second"), note("third"), note("dismissed"));
    auto card = onScreen<CustomAlertView>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(tapText(window, "举报"));
    EXPECT_EQ(onScreen<CustomAlertView>(), card);
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(tapText(window, "删除"));
    EXPECT_EQ(log, (std::vector<std::string>{"third"}));
    EXPECT_FALSE(onScreen<CustomAlertView>());
    EXPECT_FALSE(findById(nav->view(), "alert.backdrop"));
    for (auto& v : nav->view()->subviews()) EXPECT_FALSE(v->backgroundColor() == ui::Color::black()) << "a backdrop is left";
}

TEST_F(PopupsTest, CardGoesOntoThePresentedPage) {
    auto presented = std::make_shared<HostPage>();
    page->presentViewController(presented, false);
    finishAnimations();
    // With both flags false only the second button shows, so the first and third titles can be
    // empty.
    CustomAlertView::popViewWithBool(false, false, "", "知道了", "", nullptr, note("ok"), nullptr, nullptr);
    auto card = onScreen<CustomAlertView>();
    ASSERT_TRUE(card);
    // The card and its backdrop go onto the presented page, not onto the navigation controller's
    // view as they do when nothing is presented.
    EXPECT_EQ(card->superview(), presented->view());
    EXPECT_EQ(findById(presented->view(), "alert.backdrop")->superview(), presented->view());
    ASSERT_TRUE(tapText(window, "知道了"));
    EXPECT_EQ(log, (std::vector<std::string>{"ok"}));
    presented->dismissViewController(false);
    finishAnimations();
}

TEST_F(PopupsTest, SheetIsCentredAndGrowsWithItsTitles) {
    for (size_t n : {0u, 1u, 3u}) {
        auto sheet = QAVSheetAlertView::initBtnMessage(std::vector<std::string>(n, "查看原文"), nullptr, nullptr);
        EXPECT_TRUE(sheet->isHidden());
        const double h = 59 + 45.0 * static_cast<double>(n);
        // The centre stays at 333.5, half of 667, so the panel grows both ways: 59 high it starts
        // at 304, 194 high at 236.5. The menu panel instead keeps its top.
        EXPECT_EQ(findById(sheet, "panel.body")->frame(), (ui::Rect{72.5, 333.5 - h / 2, 230, h})) << n;
        EXPECT_EQ(findById<ui::Button>(sheet, "sheet.close")->frame(), (ui::Rect{200, 0, 30, 30}));
    }
}

TEST_F(PopupsTest, SheetChoiceCallsBackFadesThenTellsTheDismissalAndGoes) {
    auto sheet = QAVSheetAlertView::initBtnMessage(
        {"查看原文", "去解Zarv", "取消中Zarv"},
        [this](int64_t i, const std::string& t) { log.push_back("choice " + std::to_string(i) + " " + t); },
        [this] { log.push_back("dismissed"); });
    sheet->showInView(page->view());
    finishAnimations();
    ASSERT_TRUE(tapText(window, "去解Zarv"));
    EXPECT_EQ(log, (std::vector<std::string>{"choice 1 去解Zarv"}));
    // Unlike the menu, the sheet stays in the window while it fades. The tap tried on another
    // title must therefore find nothing, or one sheet could report two choices.
    EXPECT_EQ(onScreen<QAVSheetAlertView>(), sheet);  // fading
    EXPECT_FALSE(tapText(window, "查看原文"));           // faded out: nothing more to choose
    advance(300ms);
    EXPECT_EQ(log, (std::vector<std::string>{"choice 1 去解Zarv", "dismissed"}));
    EXPECT_FALSE(onScreen<QAVSheetAlertView>());
}

TEST_F(PopupsTest, SheetCloseAndBackdropDismissWithoutAChoice) {
    for (bool close : {true, false}) {
        // Both ways of closing run in one test and share the fixture's log, so it has to be
        // emptied for each.
        log.clear();
        auto sheet = QAVSheetAlertView::initBtnMessage(
            {"查看原文"}, [this](int64_t, const std::string&) { log.push_back("choice"); }, [this] { log.push_back("dismissed"); });
        sheet->showInView(page->view());
        finishAnimations();
        ASSERT_TRUE(close ? tap(findById<ui::Button>(sheet, "sheet.close")) : tapCorner(findById(sheet, "sheet.backdrop")));
        advance(300ms);
        EXPECT_EQ(log, (std::vector<std::string>{"dismissed"}));
        EXPECT_FALSE(onScreen<QAVSheetAlertView>());
    }
}

}  // namespace
}  // namespace zarv::test
