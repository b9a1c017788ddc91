/*
 * Checks how touches find their taker, first through GestureDispatcher's one-call gestures and
 * then through TouchTracker, which is fed presses, moves and releases while the run loop's clock
 * is advanced. Most scenarios use a scene with a button and a list on a page, to which each test
 * adds the recognizers it needs. Views, recognizers and delegates write short strings into one
 * shared log, so its contents tell who took a touch and in what order. The log is held by
 * reference, so it must outlive the objects that write to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ZarvTest.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GestureDispatcher.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/NavigationController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TouchTracker.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace zarv::test {
namespace {

using namespace ui;
using GestureLog = std::vector<std::string>;
using namespace std::chrono_literals;

// Twenty numbered rows that report selections into the scene's log, in line with the other takers
// of a touch.
class GestureRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit GestureRows(GestureLog& log) : log_(log) {}
    int64_t numberOfRows(TableView&, int64_t) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
        auto c = t.dequeueReusableCell("cell");
        c->textLabel()->setText("第" + std::to_string(p.row) + "行");
        return c;
    }
    void didSelectRow(TableView&, IndexPath p) override { log_.push_back("select " + std::to_string(p.row)); }

private:
    // A reference to a log owned elsewhere; the owner has to live longer than this object.
    GestureLog& log_;
};

// A window with a page view holding a button and a list of rows; recognizers are added per case.
struct Scene {
    // Declared before rows, whose initializer takes a reference to it. Members are built in this
    // order and destroyed in reverse, so the log is there first and goes last.
    GestureLog log;
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<View> page = std::make_shared<View>(Rect{0, 0, 375, 667});
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect{20, 20, 100, 40});
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 100, 375, 400});
    std::shared_ptr<GestureRows> rows = std::make_shared<GestureRows>(log);

    // Builds the tree and lays it out at once, so rows have cells and places before the first
    // touch. The button's action captures this, so a scene must stay where it was made and not be
    // copied or moved.
    Scene() {
        window->makeKeyAndVisible();
        window->addSubview(page);
        button->setTitle("发布");
        button->addAction(TouchUpInside, [this](Control&) { log.push_back("button"); });
        page->addSubview(button);
        table->registerCellClass("cell", [](const std::string& id) {
            return std::make_shared<TableViewCell>(TableViewCell::Style::Default, id);
        });
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        page->addSubview(table);
        window->layoutIfNeeded();
    }
    // The cell now showing row i. It has to be asked for again after scrolling, since cells are
    // reused for other rows.
    std::shared_ptr<TableViewCell> row(int64_t i) { return table->cellForRow(IndexPath::forRow(i, 0)); }
    // Adds a recognizer that logs its name when it ends. Other states are ignored, so a long press
    // or a pan gives one entry however many steps it reports. The taps argument has an effect for
    // tap recognizers only.
    template <class R = TapGestureRecognizer>
    std::shared_ptr<R> recognizer(const std::shared_ptr<View>& on, const std::string& name, int taps = 1) {
        auto r = std::make_shared<R>([this, name](GestureRecognizer& g) {
            if (g.state() == GestureState::Ended) log.push_back(name);
        });
        // Decided at compile time, so other recognizer classes need no setNumberOfTapsRequired.
        if constexpr (std::is_same_v<R, TapGestureRecognizer>) r->setNumberOfTapsRequired(taps);
        on->addGestureRecognizer(r);
        return r;
    }
};

TEST(GestureDispatcherTest, TapsReachRecognizersControlsAndRows) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> setUp;
        // A function and not a view, because the scene is created in the loop and its cells exist
        // only then.
        std::function<std::shared_ptr<View>(Scene&)> target;
        int taps;
        // What the dispatcher should return: whether anything took the tap. The log then says who
        // it was, so a tap that is taken by the wrong one still fails.
        bool taken;
        GestureLog log;
    };
    auto row3 = [](Scene& s) -> std::shared_ptr<View> { return s.row(3); };
    auto button = [](Scene& s) -> std::shared_ptr<View> { return s.button; };
    const std::vector<Case> cases = {
        {"a tap selects the row", [](Scene&) {}, row3, 1, true, {"select 3"}},
        {"each tap of a double tap selects", [](Scene&) {}, row3, 2, true, {"select 3", "select 3"}},
        {"a double tap goes to the double-tap recognizer over the rows, not to the row",
         [](Scene& s) { s.recognizer(s.table, "double", 2); }, row3, 2, true, {"double"}},
        {"a single tap never fires a double-tap recognizer and reaches the row",
         [](Scene& s) { s.recognizer(s.table, "double", 2); }, row3, 1, true, {"select 3"}},
        {"a tap recognizer on the page takes taps away from the rows",
         [](Scene& s) { s.recognizer(s.page, "page"); }, row3, 1, true, {"page"}},
        {"unless it lets touches through",
         [](Scene& s) { s.recognizer(s.page, "page")->setCancelsTouchesInView(false); }, row3, 1, true,
         {"page", "select 3"}},
        {"a disabled recognizer takes nothing",
         [](Scene& s) { s.recognizer(s.page, "page")->setEnabled(false); }, row3, 1, true, {"select 3"}},
        {"a refused recognizer lets the next one outwards try",
         [](Scene& s) {
             // The table's recognizer is nearer to the row and is asked first. It refuses to
             // begin, so the page's recognizer gets the tap and the table's name stays out of the
             // log.
             s.recognizer(s.table, "table")->setShouldBegin([](GestureRecognizer&) { return false; });
             s.recognizer(s.page, "page");
         },
         row3, 1, true, {"page"}},
        {"a list that allows no selection takes no row tap", [](Scene& s) { s.table->setAllowsSelection(false); }, row3, 1,
         false, {}},
        {"a button takes its tap from the page's recognizer", [](Scene& s) { s.recognizer(s.page, "page"); }, button, 1,
         true, {"button"}},
        {"a recognizer on the button itself wins", [](Scene& s) { s.recognizer(s.button, "on button"); }, button, 1, true,
         {"on button"}},
        {"a double tap is two taps for a button", [](Scene&) {}, button, 2, true, {"button", "button"}},
        {"a disabled button takes nothing", [](Scene& s) { s.button->setEnabled(false); }, button, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that recognizers and log entries of one case cannot affect
        // the next.
        Scene s;
        c.setUp(s);
        EXPECT_EQ(GestureDispatcher::tap(c.target(s), c.taps), c.taken);
        EXPECT_EQ(s.log, c.log);
    }
}

TEST(GestureDispatcherTest, ACoveringViewTakesTheTouchAndPointsOutsideReachNothing) {
    Scene s;
    auto cover = std::make_shared<View>(Rect{0, 0, 375, 667});
    s.window->addSubview(cover);
    // The cover was added to the window after the page and so lies on top of it. It has no
    // recognizer of its own, yet it still keeps the tap from the button.
    EXPECT_FALSE(GestureDispatcher::tap(s.button));
    EXPECT_TRUE(s.log.empty());
    cover->removeFromSuperview();
    // Window points: the button's middle, then a point in the window that no view answers.
    EXPECT_TRUE(GestureDispatcher::tapAt(*s.window, {70, 40}));
    // Below the list, which ends at y 500. The page itself lies there, but it has nothing that
    // takes a tap.
    EXPECT_FALSE(GestureDispatcher::tapAt(*s.window, {200, 600}));
    EXPECT_EQ(s.log, GestureLog{"button"});
}

TEST(GestureDispatcherTest, LongPressHoldsLongEnoughUnlessTold) {
    Scene s;
    auto slow = s.recognizer<LongPressGestureRecognizer>(s.table, "slow");
    slow->setMinimumPressDuration(1.5);
    s.recognizer<LongPressGestureRecognizer>(s.page, "quick")->setMinimumPressDuration(0.2);
    // Without a duration the press is held as long as the nearest recognizer needs, here the
    // table's 1.5 seconds.
    EXPECT_TRUE(GestureDispatcher::longPress(s.row(2)));
    // Half a second does not satisfy the table's recognizer, so the search goes on outwards to the
    // page's, which needs 0.2.
    EXPECT_TRUE(GestureDispatcher::longPress(s.row(2), 0.5));  // too short for the table's
    // Shorter than both minimums, so nothing takes the press and the log gains no entry.
    EXPECT_FALSE(GestureDispatcher::longPress(s.row(2), 0.1));
    EXPECT_EQ(s.log, (GestureLog{"slow", "quick"}));
}

TEST(GestureDispatcherTest, PinchReachesTheInnermostRecognizerAndFollowsResets) {
    Scene s;
    // The page's recognizer keeps the whole scale; the table's sets it back to 1 at each step.
    std::vector<double> whole, steps;
    auto outer = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        whole.push_back(static_cast<PinchGestureRecognizer&>(g).scale());
    });
    s.page->addGestureRecognizer(outer);
    auto inner = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        auto& pinch = static_cast<PinchGestureRecognizer&>(g);
        if (g.state() == GestureState::Changed) steps.push_back(pinch.scale());
        // Set back in each state and not just on changes, so the next step is measured from 1
        // again.
        pinch.setScale(1);
    });
    s.table->addGestureRecognizer(inner);

    ASSERT_TRUE(GestureDispatcher::pinch(s.row(1), 2.0, 4));
    ASSERT_EQ(steps.size(), 4u);
    double product = 1;
    for (double f : steps) product *= f;
    EXPECT_NEAR(product, 2.0, 1e-9);  // the steps multiply to the fingers' whole scale
    // Going to 2.0 in four steps, the fingers stand at 1.25, 1.5, 1.75 and 2. With a reset after
    // each step the recognizer sees the ratios 1.25, 1.2, about 1.167 and about 1.143, whose
    // product is 2.
    EXPECT_NEAR(steps.front(), 1.25, 1e-9);
    // The inner recognizer had the pinch to itself; the page's was not told of any step.
    EXPECT_TRUE(whole.empty());

    inner->setEnabled(false);
    // The button is outside the table, so the page's recognizer is the nearest one here. It does
    // not reset its scale, and its last value is the whole 0.5.
    ASSERT_TRUE(GestureDispatcher::pinch(s.button, 0.5, 2));
    ASSERT_FALSE(whole.empty());
    EXPECT_NEAR(whole.back(), 0.5, 1e-9);
    outer->setEnabled(false);
    // With both recognizers disabled, no one is left to take a pinch over a row.
    EXPECT_FALSE(GestureDispatcher::pinch(s.row(1), 2.0));
}

TEST(GestureDispatcherTest, PanGoesToARecognizerThatTakesItElseScrollsWithTheFinger) {
    Scene s;
    auto edge = s.recognizer<ScreenEdgePanGestureRecognizer>(s.page, "edge");
    edge->setEdges(RectEdgeLeft);
    // From the left edge: the edge pan; from the middle of the list: the list scrolls up with the finger.
    EXPECT_TRUE(GestureDispatcher::panAt(*s.window, {5, 300}, {200, 300}));
    EXPECT_EQ(s.log, GestureLog{"edge"});
    // The finger crossed the list, but the edge recognizer had taken the pan, so the list did not
    // move with it.
    EXPECT_DOUBLE_EQ(s.table->contentOffset().y, 0);
    EXPECT_TRUE(GestureDispatcher::panAt(*s.window, {180, 400}, {180, 250}));
    // The finger goes up from 400 to 250, and the content follows by the same 150 points.
    EXPECT_DOUBLE_EQ(s.table->contentOffset().y, 150);
    // The driven pan ends at rest, so the offset just read is final and the test need not wait.
    EXPECT_FALSE(s.table->isDecelerating());
    EXPECT_EQ(s.log, GestureLog{"edge"});
    // Above the list, nothing moves.
    EXPECT_FALSE(GestureDispatcher::panAt(*s.window, {300, 80}, {300, 20}));
}

// A view that logs the touches it handles itself, and a page that logs those its root passes on.
class TouchLog : public View {
public:
    TouchLog(Rect frame, GestureLog& log) : View(frame), log_(log) {}
    void touchesBegan(const std::vector<Touch>& t) override { log_.push_back("view began " + where(t)); }
    void touchesMoved(const std::vector<Touch>& t) override { log_.push_back("view moved " + where(t)); }
    void touchesEnded(const std::vector<Touch>& t) override { log_.push_back("view ended " + where(t)); }
    // Gives the first touch in this view's own coordinates, cut to whole numbers to keep the
    // expected strings short.
    std::string where(const std::vector<Touch>& t) const {
        const Point p = t.at(0).locationInView(*this);
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

private:
    GestureLog& log_;
};

// Gets the touches that no view on the way up from the finger has handled. Its log lines begin
// with "page", which sets them apart from those of a view.
class TouchPage : public ViewController {
public:
    explicit TouchPage(GestureLog& log) : log_(log) {}
    void touchesBegan(const std::vector<Touch>& t) override { log_.push_back("page began " + where(t)); }
    void touchesMoved(const std::vector<Touch>& t) override { log_.push_back("page moved " + where(t)); }
    void touchesEnded(const std::vector<Touch>& t) override { log_.push_back("page ended " + where(t)); }
    std::string where(const std::vector<Touch>& t) const {
        // Measured in the root view, not in the view that was touched. The cast is there to call
        // view() from a const method.
        const Point p = t.at(0).locationInView(*const_cast<TouchPage*>(this)->view());
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

private:
    GestureLog& log_;
};

TEST(GestureDispatcherTest, RawTouchesGoToTheViewUnderTheFingerOrUpToItsPage) {
    GestureLog log;
    auto window = Window::create();
    window->makeKeyAndVisible();
    auto page = std::make_shared<TouchPage>(log);
    window->setRootViewController(page);
    page->view()->setFrame({0, 0, 375, 667});
    auto handler = std::make_shared<TouchLog>(Rect{100, 100, 50, 50}, log);
    auto plain = std::make_shared<View>(Rect{0, 300, 200, 200});
    auto inner = std::make_shared<View>(Rect{10, 10, 20, 20});
    plain->addSubview(inner);
    page->view()->addSubview(handler);
    page->view()->addSubview(plain);

    // A view that handles touches keeps them, in its own coordinates.
    EXPECT_TRUE(GestureDispatcher::touchAt(*window, {110, 120}, {130, 120}, 2));
    // The handler starts at {100, 100}, so window point {110, 120} is {10, 20} inside it. Two
    // steps of 10 points follow, and the end repeats the last position.
    EXPECT_EQ(log, (GestureLog{"view began 10,20", "view moved 20,20", "view moved 30,20", "view ended 30,20"}));
    // A plain view passes them up to the page, which reads them in its root view.
    log.clear();
    // The point is inside inner, which lies in plain. Neither handles touches, so they climb
    // through both to the page. With 0 steps there is no move, just a beginning and an end.
    EXPECT_TRUE(GestureDispatcher::touchAt(*window, {15, 315}, {15, 315}, 0));
    EXPECT_EQ(log, (GestureLog{"page began 15,315", "page ended 15,315"}));
    // A view that takes no touches is looked through.
    log.clear();
    inner->setUserInteractionEnabled(false);
    plain->setUserInteractionEnabled(false);
    // Puts the handler in the same place as plain, which was added later and so lies above it. The
    // touch reaches the handler only because plain now takes no touches.
    handler->setFrame({0, 300, 200, 200});
    EXPECT_TRUE(GestureDispatcher::touchAt(*window, {15, 315}, {15, 315}, 0));
    EXPECT_EQ(log, (GestureLog{"view began 15,15", "view ended 15,15"}));
}

TEST(GestureDispatcherTest, ALongPressDragReportsChangedStatesAlongAPathFixedOnScreen) {
    Scene s;
    auto moving = std::make_shared<View>(Rect{50, 50, 100, 100});
    s.page->addSubview(moving);
    // Positions are kept in page coordinates, because the pressed view moves during the drag and
    // its own coordinates move with it.
    std::vector<std::pair<GestureState, Point>> seen;
    // Captures moving by reference. A copy held by a recognizer that the view itself keeps could
    // let the view own itself and stay alive.
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        const Point inPage = g.locationInView(s.page.get());
        seen.emplace_back(g.state(), inPage);
        // The view follows the finger, as a dragged tag does.
        if (g.state() == GestureState::Changed) moving->setCenter(inPage);
    });
    moving->addGestureRecognizer(press);
    ASSERT_TRUE(GestureDispatcher::longPressDragAt(*s.window, {100, 100}, {100, 200}, 4));
    const std::vector<std::pair<GestureState, Point>> expected = {
        {GestureState::Began, {100, 100}},   {GestureState::Changed, {100, 125}}, {GestureState::Changed, {100, 150}},
        {GestureState::Changed, {100, 175}}, {GestureState::Changed, {100, 200}}, {GestureState::Ended, {100, 200}}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_NEAR(seen[i].second.x, expected[i].second.x, 1e-9) << i;
        EXPECT_NEAR(seen[i].second.y, expected[i].second.y, 1e-9) << i;
    }
    // Nothing with a long-press recognizer under the finger: nothing takes it.
    EXPECT_FALSE(GestureDispatcher::longPressDragAt(*s.window, {300, 30}, {300, 60}));
}


// A mouse as a finger: presses, moves and releases as they come, on the run loop's clock.
class TouchTrackerTest : public ZarvTest {
protected:
    // The tracker goes before the base teardown, so it is no longer there when the rest of the
    // fixture is cleaned up.
    void TearDown() override {
        tracker.reset();
        ZarvTest::TearDown();
    }
    // A finger put down at from, moved to to in steps a display frame apart, and lifted.
    void stroke(const std::shared_ptr<View>& root, Point from, Point to, int steps = 10) {
        tracker->press(root, from);
        for (int i = 1; i <= steps; ++i) {
            advance(16ms);
            // Multiplies by i before dividing, in floating point, so the last step lands on the
            // target itself.
            tracker->move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        tracker->release(to);
    }
    std::unique_ptr<TouchTracker> tracker = std::make_unique<TouchTracker>();
};

class ScrollLog : public ScrollViewDelegate {
public:
    explicit ScrollLog(GestureLog& log) : log_(log) {}
    // The flag tells whether the list goes on by itself after the finger lifts, so a slow drag and
    // a flick leave different entries.
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override { log_.push_back(decelerate ? "end dragging, decelerating" : "end dragging"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log_.push_back("rest"); }

private:
    GestureLog& log_;
};

TEST_F(TouchTrackerTest, AClickTapsAHoldPressesLongAndASecondClickMakesADoubleTap) {
    Scene scene;
    scene.recognizer<LongPressGestureRecognizer>(scene.row(2), "long press");
    // A click on the button, and one that moves a little (within the slop): taps.
    tracker->press(scene.window, {70, 40});
    tracker->release({70, 40});
    // Moves 6 points across and 4 down, about 7.2 in all, which still counts as holding still.
    stroke(scene.window, {70, 40}, {76, 44}, 2);
    EXPECT_EQ(scene.log, (GestureLog{"button", "button"}));

    // Held on the row with the recognizer: the press begins at its minimum and ends on release.
    scene.log.clear();
    const Point row = scene.row(2)->convertPointTo({100, 20}, nullptr);
    tracker->press(scene.window, row);
    advance(400ms);
    // At 400 ms the press has not begun. The further 200 ms take it past its minimum, and the name
    // is logged on release, because the scene's recognizers log when they end.
    EXPECT_TRUE(scene.log.empty());
    advance(200ms);
    tracker->release(row);
    EXPECT_EQ(scene.log, (GestureLog{"long press"}));

    // Two clicks on a view with a double-tap recognizer: one double tap, the row not selected;
    // a single click there is a single tap once the wait for a second is over.
    scene.log.clear();
    scene.recognizer(scene.table, "double", 2);
    const Point other = scene.row(4)->convertPointTo({100, 20}, nullptr);
    tracker->press(scene.window, other);
    tracker->release(other);
    advance(100ms);
    tracker->press(scene.window, other);
    tracker->release(other);
    // Waits long enough for a late single tap to show itself; the log must still hold just the
    // double tap.
    advance(1s);
    EXPECT_EQ(scene.log, (GestureLog{"double"}));
    scene.log.clear();
    tracker->press(scene.window, other);
    tracker->release(other);
    // The row cannot be selected yet: a second click might follow and turn this into a double tap.
    // Where no double-tap recognizer is in the way, as for the button above, a click acts at once.
    EXPECT_TRUE(scene.log.empty());
    advance(400ms);
    EXPECT_EQ(scene.log, (GestureLog{"select 4"}));
}

TEST_F(TouchTrackerTest, ADragScrollsWithTheFingerAndAFastOneGlidesOnUntilItRests) {
    Scene scene;
    auto delegate = std::make_shared<ScrollLog>(scene.log);
    scene.table->setDelegate(delegate);
    // Slowly up by 120 points: the content follows and rests at once.
    tracker->press(scene.window, {100, 400});
    for (int i = 1; i <= 12; ++i) {
        // Ten points each 200 ms is 50 points a second, too slow to carry on after the release.
        advance(200ms);
        tracker->move({100, 400 - 10.0 * i});
    }
    tracker->release({100, 280});
    EXPECT_EQ(scene.table->contentOffset().y, 120);
    EXPECT_EQ(scene.log, (GestureLog{"end dragging"}));

    // Flicked: it goes on past where the finger left it, by whole pixels, then rests.
    scene.log.clear();
    // Covers 200 points in 6 × 16 = 96 ms, roughly 2,080 points a second.
    stroke(scene.window, {100, 450}, {100, 250}, 6);
    // The 120 points from the slow drag plus 200 from this one; the glide has not added anything
    // yet.
    EXPECT_EQ(scene.table->contentOffset().y, 320);
    EXPECT_EQ(scene.log, (GestureLog{"end dragging, decelerating"}));
    EXPECT_TRUE(tracker->isScrolling());
    advance(3s);
    EXPECT_FALSE(tracker->isScrolling());
    EXPECT_EQ(scene.log, (GestureLog{"end dragging, decelerating", "rest"}));
    const double rested = scene.table->contentOffset().y;
    EXPECT_GT(rested, 400);
    // Twice the offset must be a whole number, so the list rests on a half point at the finest,
    // which is a whole pixel on a screen with two pixels to the point.
    EXPECT_EQ(rested * 2, std::round(rested * 2));
    // However strong the flick, the list may not rest beyond its end. Twenty rows of 44 points in
    // a 400-point table leave 480 points to scroll.
    EXPECT_LE(rested, scene.table->maximumContentOffset().y);
}

TEST_F(TouchTrackerTest, TheWheelEasesTheListUnderThePointerAndSettlesItWithinItsEdges) {
    Scene scene;
    auto delegate = std::make_shared<ScrollLog>(scene.log);
    scene.table->setDelegate(delegate);
    tracker->wheel(scene.window, {100, 300}, 0, 120);
    const double first = scene.table->contentOffset().y;
    // The first part of the way is covered within the call, and the rest follows as time advances.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 120);
    advance(1s);
    EXPECT_EQ(scene.table->contentOffset().y, 120);
    // The wheel leaves the same entries as a flick, so a delegate that waits for the list to rest
    // works for both.
    EXPECT_EQ(scene.log, (GestureLog{"end dragging, decelerating", "rest"}));
    // Upwards past the top: it stops at the top, no further.
    tracker->wheel(scene.window, {100, 300}, 0, -400);
    advance(1s);
    EXPECT_EQ(scene.table->contentOffset().y, scene.table->minimumContentOffset().y);
    // Over the button nothing scrolls.
    scene.log.clear();
    tracker->wheel(scene.window, {70, 40}, 0, 40);
    advance(1s);
    EXPECT_TRUE(scene.log.empty());
}

TEST_F(TouchTrackerTest, FromTheLeftEdgeADragSwipesBackWhenLetGoPastAThirdOfTheWidth) {
    auto window = Window::create();
    auto first = std::make_shared<ViewController>(), second = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(first);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(second, false);
    // Not far enough: the page stays.
    stroke(window, {5, 300}, {80, 300});
    advance(1s);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Far enough: back to the first page.
    stroke(window, {5, 300}, {200, 300});
    advance(1s);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // Not from the edge: no swipe back.
    nav->pushViewController(second, false);
    // Goes farther than the swipe that worked, but begins 60 points in, so where the finger starts
    // matters as much as how far it goes.
    stroke(window, {60, 300}, {300, 300});
    advance(1s);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Takes the navigation controller out of the window before the locals that hold both are
    // released.
    window->setRootViewController(nullptr);
}

}  // namespace
}  // namespace zarv::test
