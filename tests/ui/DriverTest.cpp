/*
 * Plays user-interface scenarios through driver helpers such as tap, typeText and findViewByText,
 * then checks what the views, delegates and on-screen texts report. The fixture puts a page with a
 * button, a field and a table into a key window before each test, and tests reach its views
 * through the page or by searching the window. Small data source and delegate classes feed
 * numbered rows or items and append their callbacks to vectors, so comparing a vector checks both
 * content and order. Delayed work is stepped explicitly with advance, finishAnimations,
 * runUntilIdle or runUntilComputed, which lets a test look at the state on both sides of a step.
 */
#include <gtest/gtest.h>

#include <map>

#include "UIDriver.h"
#include "ZarvTest.h"
#include "foundation/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/AlertBox.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/EditMenu.h"
#include "ui/GestureDispatcher.h"
#include "ui/ImageCache.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/RecordingPainter.h"
#include "ui/StatusBarNotice.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace ui;
using namespace std::chrono_literals;

// Serves thirty numbered rows and records selections. It is both data source and delegate, so one
// object tells what the table asked for and which row a tap reached.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<IndexPath> selected;
    int64_t numberOfRows(TableView&, int64_t) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
        // Needs a cell class registered under "cell", which the page does in viewDidLoad. The cell
        // may have shown another row before, so its text is set on each request; otherwise a
        // recycled cell would still show the old number.
        auto c = t.dequeueReusableCell("cell");
        c->textLabel()->setText("第" + std::to_string(p.row) + "行");
        return c;
    }
    void didSelectRow(TableView&, IndexPath p) override { selected.push_back(p); }
};

// A page with a button, a field and a table.
class FormPage : public ViewController {
public:
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    std::shared_ptr<TableView> table;
    // Held by the page so that tests can read rows->selected after a tap. The same object is given
    // to the table twice, as data source and as delegate.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    int taps = 0;
    // Creates the subviews, so button, field and table are null until the page's view has loaded.
    // The frames matter to the tests: the table starts at y 200 and is 400 high, so at 44 points a
    // row it shows rows 0 to 9 at first, the last one cut off.
    void viewDidLoad() override {
        button = std::make_shared<Button>(Rect{20, 80, 100, 40});
        button->setTitle("发布");
        button->setAccessibilityIdentifier("publish");
        // Captures this as a raw pointer, so the action must not run after the page is gone.
        button->addAction(TouchUpInside, [this](Control&) { ++taps; });
        view()->addSubview(button);
        field = std::make_shared<TextField>(Rect{20, 130, 200, 30});
        view()->addSubview(field);
        table = std::make_shared<TableView>(Rect{0, 200, 375, 400});
        table->registerCellClass("cell", [](const std::string& id) { return std::make_shared<TableViewCell>(TableViewCell::Style::Default, id); });
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        view()->addSubview(table);
    }
};

// Shared setup for the tests below: a fresh page in a fresh key window each time, so taps,
// selections and scroll positions do not carry over from one test to the next.
class DriverTest : public ZarvTest {
protected:
    // The base setup comes first, then the window is created and given its page. By the end the
    // page's view is loaded, so tests can use page->button and the rest directly.
    void SetUp() override {
        ZarvTest::SetUp();
        page = std::make_shared<FormPage>();
        window = Window::create();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
    }
    // Lets go of the page and window before the base teardown runs, the reverse of the order in
    // SetUp.
    void TearDown() override {
        page.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    std::shared_ptr<FormPage> page;
    std::shared_ptr<Window> window;
};

TEST_F(DriverTest, TapsButtonsAndRowsThroughHitTesting) {
    ASSERT_TRUE(tapText(window, "发布"));
    EXPECT_EQ(page->taps, 1);
    auto row = findViewByText(window, "第3行");
    ASSERT_TRUE(row);
    ASSERT_TRUE(tap(row));
    // One entry shows that the earlier tap on the button did not also count as a row tap.
    EXPECT_EQ(page->rows->selected, (std::vector<IndexPath>{{0, 3}}));
    // Something on top takes the touch instead: a HUD covers the page.
    auto hud = ProgressHUD::showHUDAddedTo(page->view(), false);
    // The driver reports false because the hit test at the button's place finds the HUD, not the
    // button. The tap count stays at 1, so the touch was not passed on underneath either.
    EXPECT_FALSE(tap(page->button));
    EXPECT_EQ(page->taps, 1);
    hud->hide(false);
    EXPECT_TRUE(tap(findById(window, "publish")));
    EXPECT_EQ(page->taps, 2);
    EXPECT_EQ(findById<Button>(window, "publish"), page->button);
    // Identifiers must match in full: "publis" is a prefix of "publish" and still finds nothing. A
    // typed lookup also comes back empty when the identifier is right but the view is of another
    // class.
    EXPECT_FALSE(findById(window, "publis"));
    EXPECT_FALSE(findById<TextField>(window, "publish"));
    // Rows scrolled out of view are not found; scrolling brings them in.
    EXPECT_FALSE(findViewByText(window, "第20行"));
    reachBottom(*page->table);
    EXPECT_TRUE(findViewByText(window, "第29行"));
    // Thirty rows of 44 points make 1320; less the 400 points of the table's height, the bottom
    // offset is 920.
    EXPECT_EQ(page->table->contentOffset().y, 30 * 44 - 400);
    // Cells are reused, not made per row. A 400-point window over 44-point rows touches at most 11
    // of them: at offset 42, for example, it reaches from row 0 to row 10, which starts at 440.
    EXPECT_LE(findAllByClass(window, "TableViewCell").size(), 11u);
}

TEST_F(DriverTest, ReadsWhatTheScreenShowsAndTheRowsOfATable) {
    EXPECT_TRUE(isShown(window, "发布"));
    // Kept as a value rather than checked in place, because its message is read as well. On
    // failure the message lists the texts that are on screen in square brackets, which helps to
    // tell a wrong text from an empty page.
    auto missing = isShown(window, "删除");
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("[发布]"), std::string::npos) << missing.message();
    EXPECT_TRUE(isNotShown(window, "第20行"));
    EXPECT_FALSE(isNotShown(window, "第2行"));
    // Hiding the button must take its title off the list of shown texts, although the button stays
    // in the view tree. It is shown again because the reading-order check below expects its title
    // first.
    page->button->setHidden(true);
    EXPECT_TRUE(isNotShown(window, "发布"));
    page->button->setHidden(false);
    // Reading order: top to bottom, whatever the order of the subviews.
    auto shown = shownTexts(window);
    ASSERT_GE(shown.size(), 3u);
    // The button at y 80 comes before the table at y 200. The field between them is empty, so the
    // next texts are those of the first two rows.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), (std::vector<std::string>{"发布", "第0行", "第1行"}));

    EXPECT_EQ(shownTable(window), page->table);
    // Rows off screen are read by scrolling to them; the table keeps its few cells.
    auto rows = rowsShown(*page->table);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[0], "第0行");
    EXPECT_EQ(rows[29], "第29行");
    EXPECT_LE(findAllByClass(window, "TableViewCell").size(), 11u);
    // Row 17 starts at 748, below the 400 visible points, so it is found although it has no cell
    // on screen at the top of the table.
    EXPECT_EQ(rowShowing(*page->table, "第17行"), IndexPath::forRow(17, 0));
    // With the last argument true a part of the text is enough. "第2" fits row 2 as well as rows 20
    // to 29, and the first match from the top is returned.
    EXPECT_EQ(rowShowing(*page->table, "第2", true), IndexPath::forRow(2, 0));
    // Rows are numbered from 0, so thirty rows end at 29 and there is no row with this text.
    EXPECT_FALSE(rowShowing(*page->table, "第30行"));
    ASSERT_TRUE(tapRowShowing(*page->table, "第25行"));
    EXPECT_FALSE(tapRowShowing(*page->table, "第31行"));
    // The failed request for row 31 leaves no entry, and neither does all the scrolling and
    // reading before it.
    EXPECT_EQ(page->rows->selected, (std::vector<IndexPath>{{0, 25}}));
}

TEST_F(DriverTest, ViewsOfAKindReadInTheirPlacesInTheWindow) {
    // A grid of tiles added out of order, the second row inside a moved box; one tile hidden.
    auto grid = std::make_shared<View>(Rect{0, 300, 375, 200});
    auto lowerRow = std::make_shared<View>(Rect{0, 100, 375, 100});
    page->view()->addSubview(grid);
    // Maps each tile to its name, since image views have no text by which to tell them apart.
    std::map<std::shared_ptr<View>, std::string> names;
    // Adds a tile to the given parent and returns it, so that a caller can change it further, as
    // the hidden one below.
    auto tile = [&](const std::shared_ptr<View>& in, double x, double y, const std::string& name) {
        auto t = std::make_shared<ImageView>(Rect{x, y, 50, 50});
        in->addSubview(t);
        names[t] = name;
        return t;
    };
    tile(grid, 200, 10, "右上");
    tile(lowerRow, 10, 0.4, "左下");  // a fraction lower: still the same line
    tile(grid, 10, 10, "左上");
    tile(grid, 100, 10, "中上")->setHidden(true);
    tile(lowerRow, 200, 0, "右下");
    // Attached last, after its tiles. Inside lowerRow the tiles have y 0.4 and 0, less than the 10
    // of the upper tiles; they belong below because the box itself sits 100 points down in the
    // grid. Sorting by each view's own frame would therefore give the wrong order.
    grid->addSubview(lowerRow);
    std::vector<std::string> order;
    for (const auto& view : shownInReadingOrder<ImageView>(grid)) order.push_back(names[view]);
    // The hidden tile is absent. The lower left tile comes before the lower right one although it
    // lies 0.4 points deeper, so nearly equal heights count as one line and x decides.
    EXPECT_EQ(order, (std::vector<std::string>{"左上", "右上", "左下", "右下"}));
    // Other kinds are left out.
    EXPECT_TRUE(shownInReadingOrder<Button>(grid).empty());
}

TEST_F(DriverTest, TypingGoesToTheFocusedFieldAndTheKeyboardFollows) {
    std::vector<std::string> notices;
    auto token1 = fnd::NotificationCenter::defaultCenter().addObserver(Keyboard::kWillShowNotification, [&](const fnd::Notification& n) {
        // Records the top edge of the keyboard's final frame as a whole number, so the expected
        // list below checks position and order together.
        notices.push_back("willShow " + std::to_string(n.userInfo.get("frameEnd").get("y").intValue()));
    });
    auto token2 = fnd::NotificationCenter::defaultCenter().addObserver(Keyboard::kWillHideNotification,
                                                                      [&](const fnd::Notification&) { notices.push_back("willHide"); });
    // No field has focus yet, so there is nowhere for the text to go and the driver says so.
    EXPECT_FALSE(typeText("x"));
    ASSERT_TRUE(tap(page->field));
    EXPECT_TRUE(page->field->isFirstResponder());
    EXPECT_TRUE(typeText("你好"));
    EXPECT_EQ(page->field->text(), "你好");
    EXPECT_TRUE(Keyboard::shared().isVisible());
    page->field->resignFirstResponder();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // The keyboard's top is at 415 in a window 667 high, which leaves 252 points for the keyboard.
    // There is one entry per change: typing while it is already up posts no second willShow.
    EXPECT_EQ(notices, (std::vector<std::string>{"willShow 415", "willHide"}));
}

// Writes down both alert callbacks with their button index, so the log shows that the click is
// reported before the dismissal.
class AlertLog : public AlertViewDelegate {
public:
    std::vector<std::string> log;
    void clickedButtonAtIndex(AlertView&, int64_t i) override { log.push_back("clicked " + std::to_string(i)); }
    void didDismissWithButtonIndex(AlertView&, int64_t i) override { log.push_back("dismissed " + std::to_string(i)); }
};

TEST_F(DriverTest, PressesAlertButtons) {
    auto delegate = std::make_shared<AlertLog>();
    auto alert = AlertView::create("提示", "确定删除吗？", delegate, "取消", {"删除"});
    alert->show();
    EXPECT_TRUE(findViewByText(window, "确定删除吗？"));
    EXPECT_TRUE(pressAlertButton("删除"));
    // Cancel was given separately and takes index 0, so the first other button is 1.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
    EXPECT_FALSE(alert->superview());
    // The alert has left the screen, so the same title can no longer be pressed. This also shows
    // that the helper looks at live alerts and not at the one pressed before.
    EXPECT_FALSE(pressAlertButton("删除"));

    std::vector<std::string> handled;
    auto sheet = AlertController::create("", "", AlertController::Style::ActionSheet);
    // The handler receives its action and stores the title, so the check below tells which action
    // ran and not merely that one did.
    sheet->addAction({"拍照", AlertAction::Style::Default, [&](const AlertAction& a) { handled.push_back(a.title); }});
    sheet->addAction({"取消", AlertAction::Style::Cancel, nullptr});
    page->presentViewController(sheet, true);
    // The sheet slides in with an animation; it is brought to its end before the tap looks for the
    // button's place on screen.
    finishAnimations();
    // The page stays under the sheet.
    EXPECT_TRUE(page->view()->window());
    EXPECT_TRUE(tapText(window, "拍照"));
    // The handler and the dismissal are given time to run; without this turn of the loop the
    // presented controller could still be there at the checks below.
    runUntilIdle();
    EXPECT_EQ(handled, (std::vector<std::string>{"拍照"}));
    EXPECT_FALSE(page->presentedViewController());
}

TEST_F(DriverTest, ActionSheetsShowTheCancelButtonLastAndApart) {
    // Cancel given at creation, then a choice added after it (a post's options add "分享" so), or
    // a destructive choice first: on screen cancel comes last, in its own panel under the others,
    // and each button still reports the index it was added under.
    struct Case {
        std::string destructive;
        std::vector<std::string> others;
        std::string added;
        std::vector<std::string> shown;
    } cases[] = {
        {"", {"收藏", "举报"}, "分享", {"收藏", "举报", "分享", "取消"}},
        {"删除", {"修改"}, "", {"删除", "修改", "取消"}},
        {"", {}, "", {"取消"}},
    };
    // Each round creates, shows and dismisses its own sheet on the same page. The last check of a
    // round makes sure that the sheet is gone before the next one is shown.
    for (auto& c : cases) {
        std::vector<int64_t> clicked;
        auto sheet = ActionSheet::create("选项", {}, "取消", c.destructive, c.others);
        if (!c.added.empty()) sheet->addButtonWithTitle(c.added);
        // Appends instead of storing one index, so that a second report of the same click would
        // make the comparison fail.
        sheet->setClickedHandler([&](ActionSheet&, int64_t i) { clicked.push_back(i); });
        sheet->showInView(page->view());
        auto box = sheet->box();
        ASSERT_TRUE(box);
        std::vector<std::string> shown;
        for (auto& b : box->buttons()) shown.push_back(b->currentTitle());
        EXPECT_EQ(shown, c.shown);
        auto cancel = box->buttons().back();
        ASSERT_TRUE(box->cancelPanel());
        EXPECT_EQ(cancel->superview(), box->cancelPanel());
        // Taken in window coordinates, because cancel and the other buttons sit in different
        // panels and their own frames cannot be compared.
        const Rect cancelFrame = cancel->convertRectTo(cancel->bounds(), nullptr);
        // The window is 667 points high, and cancel keeps 8 points clear of its bottom edge.
        EXPECT_DOUBLE_EQ(cancelFrame.maxY(), 667 - 8);
        // Runs over the buttons except the last, which is cancel. Written as i + 1 < size, so
        // there is no subtraction from an unsigned size; with cancel alone, as in the third case,
        // the body does not run.
        for (size_t i = 0; i + 1 < box->buttons().size(); ++i) {
            auto other = box->buttons()[i];
            EXPECT_EQ(other->superview(), box->panel());
            // A gap between the choices and cancel.
            EXPECT_LE(other->convertRectTo(other->bounds(), nullptr).maxY() + 8, cancelFrame.minY());
        }
        ASSERT_TRUE(tap(cancel));
        // Cancel is drawn last but need not have the highest index. In the first case "分享" is
        // added after creation, so the test asks the sheet for the index instead of assuming the
        // position on screen.
        EXPECT_EQ(clicked, std::vector<int64_t>{sheet->cancelButtonIndex()});
        EXPECT_FALSE(sheet->isVisible());
    }
}

TEST_F(DriverTest, TheEditMenuPointsAtItsTextAndRunsOnlyTheChosenItem) {
    int copied = 0, pasted = 0;
    // Builds a new list for each menu. The handlers count into the same two variables, so the
    // totals run on through the whole test.
    auto items = [&] {
        return std::vector<EditMenu::Item>{{"拷贝", [&] { ++copied; }}, {"粘贴", [&] { ++pasted; }}};
    };
    // Room above the button: the bubble stands over it, pointing down; at the top of the screen
    // it goes under the text instead.
    auto menu = EditMenu::show(items(), page->button, page->button->bounds());
    ASSERT_TRUE(menu);
    EXPECT_EQ(EditMenu::visibleMenu(), menu);
    EXPECT_FALSE(menu->pointsUp());
    // The button spans y 80 to 120, so the bubble has to end at 76 or higher.
    EXPECT_LE(menu->bubble()->frame().maxY(), page->button->frame().minY() - 4);
    EXPECT_GE(menu->bubble()->frame().maxX(), page->button->frame().midX());
    auto top = std::make_shared<Label>(Rect{100, 22, 100, 20});
    page->view()->addSubview(top);
    auto lower = EditMenu::show(items(), top, top->bounds());
    EXPECT_FALSE(menu->superview()) << "one menu at a time";
    EXPECT_TRUE(lower->pointsUp());
    // This label spans y 22 to 42, too close to the top for a bubble above it. The bubble starts
    // at 46 or lower instead and its arrow is turned up.
    EXPECT_GE(lower->bubble()->frame().minY(), top->frame().maxY() + 4);

    // A tap on an item runs it and closes the menu.
    ASSERT_EQ(lower->buttons().size(), 2u);
    EXPECT_EQ(lower->buttons()[0]->currentTitle(), "拷贝");
    ASSERT_TRUE(tap(lower->buttons()[0]));
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(pasted, 0);
    EXPECT_FALSE(EditMenu::visibleMenu());
    EXPECT_FALSE(lower->superview());

    // A tap anywhere else only closes it, and reaches nothing under it.
    EditMenu::show(items(), page->button, page->button->bounds());
    // The point lies over the table, which spans y 200 to 600, so there is a row beneath the open
    // menu.
    GestureDispatcher::tapAt(*window, {300, 500});
    EXPECT_FALSE(EditMenu::visibleMenu());
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(pasted, 0);
    EditMenu::show(items(), page->button, page->button->bounds());
    // The middle of the button, {70, 100} in the window. The menu takes even a tap on the very
    // view it points at, so the button's count stays at 0.
    GestureDispatcher::tapAt(*window, page->button->convertPointTo({50, 20}, nullptr));
    EXPECT_EQ(page->taps, 0);
    EXPECT_FALSE(EditMenu::visibleMenu());

    // Nothing to show, or nowhere to show it: no menu.
    EXPECT_FALSE(EditMenu::show({}, page->button, page->button->bounds()));
    // The label belongs to no window, so the menu has no place to appear and show returns null.
    EXPECT_FALSE(EditMenu::show(items(), std::make_shared<Label>(), {}));
}

TEST_F(DriverTest, AFocusedFieldShowsItsBlinkingCaretOverTheKeyboardsArea) {
    EXPECT_FALSE(Keyboard::shared().view());
    ASSERT_TRUE(tap(page->field));
    auto keyboard = Keyboard::shared().view();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->superview(), window);
    EXPECT_EQ(keyboard->frame(), Keyboard::shared().frame());
    EXPECT_EQ(window->subviews().back(), keyboard);
    // The area shows but takes no touch: what it covers is still reached by the driver's taps.
    EXPECT_NE(window->hitTestPoint({187, 600}), keyboard);

    // Paints the field into a recorder and counts the filled rectangles. The caret is the one such
    // call the field makes here: the count is 1 with the caret on, and 0 once the field has lost
    // focus.
    auto caretCalls = [&] {
        RecordingPainter painter;
        page->field->paint(painter);
        return painter.callsStartingWith("fillRect").size();
    };
    // Solid for a second after the focus or a keystroke, then on 0.7 s and off 0.3 s.
    EXPECT_EQ(caretCalls(), 1u);
    const double before = page->field->caretRect().x();
    ASSERT_TRUE(typeText("你好"));
    // Two characters must push the caret more than 20 points to the right, so its place follows
    // the text's width.
    EXPECT_GT(page->field->caretRect().x(), before + 20);
    struct Step {
        std::chrono::milliseconds after;
        size_t calls;
    } steps[] = {{900ms, 1}, {200ms, 1}, {600ms, 0}, {400ms, 1}, {600ms, 0}};
    for (auto& step : steps) {
        advance(step.after);
        EXPECT_EQ(caretCalls(), step.calls);
    }
    // Typed while the caret is dark. Without a restart of the cycle the count would stay 0 here,
    // since no time passes before the next paint.
    ASSERT_TRUE(typeText("!"));
    EXPECT_EQ(caretCalls(), 1u);

    page->field->resignFirstResponder();
    EXPECT_EQ(caretCalls(), 0u);
    EXPECT_FALSE(Keyboard::shared().view());
    EXPECT_FALSE(keyboard->superview());
}

// Steps up to one millisecond before a deadline and then onto it, so that hiding too early and
// hiding too late both fail.
TEST_F(DriverTest, HUDAndStatusBarNoticeFollowTheClock) {
    auto hud = ProgressHUD::showHUDAddedTo(window, true);
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->setCustomView(std::make_shared<ImageView>(Rect{0, 0, 37, 37}));
    hud->setLabelText("已收藏");
    bool done = false;
    hud->setCompletionBlock([&] { done = true; });
    hud->hideAfterDelay(true, 1.0);
    window->layoutIfNeeded();
    EXPECT_TRUE(findViewByText(window, "已收藏"));
    advance(999ms);
    EXPECT_TRUE(hud->isShowing());
    advance(1ms);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_FALSE(findViewByText(window, "已收藏"));  // faded at once
    // Hiding has two stages: at 1 second the HUD stops showing and its text can no longer be
    // found, but it stays in the view tree until the 300 ms fade is over.
    EXPECT_TRUE(hud->superview());
    advance(300ms);
    EXPECT_FALSE(hud->superview());
    EXPECT_TRUE(done);

    StatusBarNotice::show("网络不给力", StatusBarNotice::Style::Error);
    EXPECT_TRUE(findViewByText(window, "网络不给力"));
    advance(1400ms);
    // The notice is up for 1.5 seconds in all: still current at 1.4, gone at 1.5.
    EXPECT_TRUE(StatusBarNotice::current());
    advance(100ms);
    EXPECT_FALSE(StatusBarNotice::current());
    EXPECT_FALSE(findViewByText(window, "网络不给力"));
}

// Item source whose count the tests may change. A test must change count before it calls
// insertItems, so that the view and its source agree on the new number.
class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int64_t count = 20;
    std::vector<IndexPath> selected;
    int64_t numberOfItems(CollectionView&, int64_t) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& cv, IndexPath p) override {
        auto c = cv.dequeueReusableCell("item", p);
        // The tag, 100 plus the item number, lets findByTag reach a cell: item 13 has tag 113. It
        // is set on each request because a reused cell still has its former tag.
        c->setTag(100 + p.item());
        return c;
    }
    void didSelectItem(CollectionView&, IndexPath p) override { selected.push_back(p); }
};

TEST_F(DriverTest, CollectionFlowLayoutReuseAndSelection) {
    CollectionViewFlowLayout layout;
    layout.setItemSize({100, 100});
    layout.setMinimumInteritemSpacing(10);
    layout.setMinimumLineSpacing(10);
    layout.setSectionInset({10, 10, 10, 10});
    auto cv = std::make_shared<CollectionView>(Rect{0, 0, 340, 230}, layout);
    cv->registerCellClass("item", [](const std::string&) { return std::make_shared<CollectionViewCell>(); });
    auto items = std::make_shared<Items>();
    cv->setDataSource(items);
    cv->setCollectionDelegate(items);
    page->view()->addSubview(cv);
    cv->reloadData();
    // Three per line: 10 + 3 × 100 + 2 × 10 + 10 = 340; seven lines.
    EXPECT_EQ(cv->frameForItem({0, 4}), (Rect{120, 120, 100, 100}));
    EXPECT_EQ(cv->contentSize(), (Size{340, 10 + 7 * 100 + 6 * 10 + 10}));
    // Lines start at 10, 120 and 230. The view is 230 high, so the third line merely touches its
    // edge and two lines of three count as visible.
    EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 6u);
    auto first = cv->cellForItem({0, 0});
    cv->setContentOffset({0, 440});
    EXPECT_FALSE(cv->cellForItem({0, 0}));
    EXPECT_GE(first->prepareForReuseCount(), 1);
    ASSERT_TRUE(tap(findByTag(window, 113)));
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{{0, 13}}));
    items->count = 21;
    cv->insertItems({{0, 20}});
    EXPECT_EQ(cv->numberOfItems(0), 21);
    // Seven lines of three hold 21 items, so the new one fills the last gap and the height stays
    // 780. The 22nd starts an eighth line and adds 110, which makes 890.
    EXPECT_EQ(cv->contentSize().height, 10 + 7 * 100 + 6 * 10 + 10);
    items->count = 22;
    cv->insertItems({{0, 21}});
    EXPECT_EQ(cv->contentSize().height, 10 + 8 * 100 + 7 * 10 + 10);
}

// Items on a diagonal, 40 points square, 50 apart; prepared again only for a new width.
class DiagonalLayout : public CollectionViewLayout {
public:
    int prepared = 0;
    std::vector<Rect> frames;
    // Starts at a width no real view has, so the first comparison with the bounds differs.
    double width = -1;
    // Stores a frame for each item and the width they were made for. The const methods below
    // answer from these stored values, so they are meaningful only after this has run.
    void prepareLayout() override {
        ++prepared;
        width = collectionView()->bounds().width();
        frames.clear();
        for (int64_t i = 0; i < collectionView()->numberOfItems(0); ++i)
            frames.push_back({50.0 * static_cast<double>(i), 50.0 * static_cast<double>(i), 40, 40});
    }
    Size collectionViewContentSize() const override { return {width, 50.0 * static_cast<double>(frames.size())}; }
    // Returns the items whose frames meet the rectangle, in item order. Scanning all frames is
    // enough for twenty items.
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override {
        std::vector<CollectionViewLayoutAttributes> out;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].intersects(rect)) out.push_back({{0, static_cast<int64_t>(i)}, frames[i], {}});
        return out;
    }
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(IndexPath p) const override {
        // The row is checked while still signed. Cast first, a negative row would become a huge
        // index.
        if (p.row < 0 || p.row >= static_cast<int64_t>(frames.size())) return std::nullopt;
        return CollectionViewLayoutAttributes{p, frames[static_cast<size_t>(p.row)], {}};
    }
    // Compares the width alone, so scrolling or a change of height keeps the prepared frames.
    bool shouldInvalidateLayoutForBoundsChange(const Rect& b) const override { return b.width() != width; }
};

TEST_F(DriverTest, CollectionTakesALayoutObjectThatPlacesTheItemsAndDecidesOnInvalidation) {
    auto layout = std::make_shared<DiagonalLayout>();
    auto cv = std::make_shared<CollectionView>(Rect{0, 0, 300, 200}, layout);
    EXPECT_EQ(layout->collectionView(), cv.get());
    cv->registerCellClass("item", [](const std::string&) { return std::make_shared<CollectionViewCell>(); });
    auto items = std::make_shared<Items>();
    cv->setDataSource(items);
    cv->setCollectionDelegate(items);
    page->view()->addSubview(cv);
    cv->reloadData();
    // One preparation serves the whole first load; a second would mean that the stored frames are
    // not being used.
    EXPECT_EQ(layout->prepared, 1);
    // The width comes from the view, the height from twenty items at 50 points each.
    EXPECT_EQ(cv->contentSize(), (Size{300, 1000}));
    EXPECT_EQ(cv->frameForItem({0, 3}), (Rect{150, 150, 40, 40}));
    EXPECT_EQ(cv->cellForItem({0, 2})->frame(), (Rect{100, 100, 40, 40}));
    EXPECT_FALSE(cv->cellForItem({0, 6}));  // beyond the visible rect and its margin
    EXPECT_EQ(cv->indexPathForItemAtPoint({120, 120}), (IndexPath{0, 2}));
    // Item 2 ends at 140 and item 3 begins at 150, so 145 falls in the gap.
    EXPECT_FALSE(cv->indexPathForItemAtPoint({145, 120}));  // between two items
    ASSERT_TRUE(tap(findByTag(window, 101)));
    EXPECT_EQ(items->selected, (std::vector<IndexPath>{{0, 1}}));

    // Scrolling keeps the layout; a new width has it prepared again, and so does invalidation.
    cv->setContentOffset({0, 300});
    window->layoutIfNeeded();
    EXPECT_EQ(layout->prepared, 1);
    // Item 5 spans y 250 to 290, just above the visible 300 to 500, and has a cell thanks to the
    // margin. Item 2 ends at 140, too far up, and has given its cell back.
    EXPECT_TRUE(cv->cellForItem({0, 5}));
    EXPECT_FALSE(cv->cellForItem({0, 2}));
    cv->setFrame({0, 0, 250, 200});
    window->layoutIfNeeded();
    // The width went from 300 to 250, so shouldInvalidateLayoutForBoundsChange answered true.
    EXPECT_EQ(layout->prepared, 2);
    EXPECT_EQ(cv->contentSize().width, 250);
    layout->invalidateLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(layout->prepared, 3);

    // Replaced, the old layout belongs to no collection view.
    cv->setCollectionViewLayout(nullptr);
    EXPECT_EQ(layout->collectionView(), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<CollectionViewFlowLayout>(cv->collectionViewLayout()));
}

class WebLog : public WebViewDelegate {
public:
    std::vector<std::string> log;
    // Logs each request before deciding on it, so refused addresses show up too. Searching
    // backwards from position 0 can match at the very start only, which makes this a prefix test.
    bool shouldStartLoadWithURL(WebView&, const std::string& url, WebViewNavigationType) override {
        log.push_back("should " + url);
        return url.rfind("qavteamshare:", 0) != 0;
    }
    void didStartLoad(WebView&) override { log.push_back("start"); }
    void didFinishLoad(WebView& w) override { log.push_back("finish " + w.pageTitle()); }
    void didFailLoad(WebView&, const std::string&) override { log.push_back("fail"); }
};

TEST_F(DriverTest, WebViewLoadsOnTheNextTurnWithHistoryAndScripts) {
    // Stands in for the network: two addresses give pages with titles, and any other gives a page
    // with an error text, which the view reports as a failed load.
    WebView::setPageProvider([](const std::string& url) -> std::optional<WebView::Page> {
        if (url == "https://m.example.cn/a") return WebView::Page{"活动", "<p>a</p>", "", ""};
        if (url == "https://m.example.cn/b") return WebView::Page{"详情", "<p>b</p>", "", ""};
        return WebView::Page{"", "", "not found", ""};
    });
    WebView::setScriptEngine([](const std::string& url, const std::string& expr) { return expr == "shareTitle()" ? url : ""; });
    auto web = std::make_shared<WebView>(Rect{0, 0, 375, 600}, ImageCache::shared());
    auto d = std::make_shared<WebLog>();
    web->setDelegate(d);
    web->loadRequest("https://m.example.cn/a");
    // The question to the delegate and the start come within loadRequest itself; the finish has to
    // wait for the next turn.
    EXPECT_EQ(d->log, (std::vector<std::string>{"should https://m.example.cn/a", "start"}));
    runUntilComputed();
    web->simulateNavigation("https://m.example.cn/b");
    runUntilComputed();
    // The delegate refuses this address, so the log has its "should" line and no start, and the
    // next navigation can follow without waiting.
    web->simulateNavigation("qavteamshare:{}");
    web->simulateNavigation("https://m.example.cn/missing");
    runUntilComputed();
    EXPECT_EQ(d->log, (std::vector<std::string>{"should https://m.example.cn/a", "start", "finish 活动",
                                                "should https://m.example.cn/b", "start", "finish 详情",
                                                "should qavteamshare:{}", "should https://m.example.cn/missing", "start",
                                                "fail"}));
    // The failed load did not replace the page: the address, the script's answer and the way back
    // all still belong to the second one.
    EXPECT_EQ(web->currentURL(), "https://m.example.cn/b");
    EXPECT_EQ(web->evaluateScript("shareTitle()"), "https://m.example.cn/b");
    ASSERT_TRUE(web->canGoBack());
    web->goBack();
    runUntilComputed();
    EXPECT_EQ(web->pageTitle(), "活动");
    // Going back once reaches the first page, before which there is no history.
    EXPECT_FALSE(web->canGoBack());
}

class AppLog : public ApplicationDelegate {
public:
    std::vector<std::string> log;
    void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
    void applicationWillResignActive(Application&) override { log.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { log.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { log.push_back("foreground"); }
    bool openURL(Application&, const std::string& url, const fnd::Value&) override {
        log.push_back("open " + url);
        return true;
    }
    void didRegisterForRemoteNotifications(Application&, const std::string& token) override {
        // Logs the token's length and not its value, so the expected list does not depend on what
        // the token contains.
        log.push_back("token " + std::to_string(token.size()));
    }
    void didFailToRegisterForRemoteNotifications(Application&, const std::string& e) override { log.push_back("fail " + e); }
};

TEST_F(DriverTest, ApplicationLifeCycleURLsAndRegistration) {
    auto& app = Application::shared();
    auto d = std::make_shared<AppLog>();
    app.setDelegate(d);
    app.simulateLaunch();
    app.simulateEnterBackground();
    EXPECT_EQ(app.applicationState(), Application::State::Background);
    app.simulateBecomeActive();
    // Going to the background reports resign first and then background; coming back reports
    // foreground first and then active.
    EXPECT_EQ(d->log, (std::vector<std::string>{"active", "resign", "background", "foreground", "active"}));
    d->log.clear();
    // An address can be opened once some app answers its scheme, so the same scheme is refused
    // before installApp and accepted after it.
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    app.installApp("weixin");
    EXPECT_TRUE(app.openURL("weixin://app/pay"));
    EXPECT_TRUE(app.openURL(Application::kOpenSettingsURLString));
    app.registerOwnScheme("velmora");
    EXPECT_TRUE(app.openURL("velmora://Widget_JumpAPP"));
    app.registerForRemoteNotifications();
    runUntilIdle();
    app.setRemoteRegistrationHook([] { return Application::RemoteRegistrationAnswer{false, "", "no entitlement"}; });
    app.registerForRemoteNotifications();
    runUntilIdle();
    // Of the three addresses opened, only the one with the app's own scheme comes back to its
    // delegate; the other two leave the app. Openings are counted in all three cases below.
    EXPECT_EQ(d->log, (std::vector<std::string>{"open velmora://Widget_JumpAPP", "token 32", "fail no entitlement"}));
    EXPECT_EQ(app.openedURLs().size(), 3u);
    EXPECT_EQ(app.keyWindow(), window);
}

}  // namespace
}  // namespace zarv::test
