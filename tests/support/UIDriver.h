#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Slider.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class Button;
class LongPressGestureRecognizer;
class ScrollView;
class NavigationController;
class Window;
}  // namespace ui

// The test UI driver: finders over the view tree and the gestures a person makes, each going
// through the same code a touch would (hit testing, controls' touch events, table and collection
// row selection, gesture recognizers, scroll delegate calls).

namespace zarv::test {

// Visible means: not hidden, not transparent (alpha >= 0.01), here and in every superview, and
// inside its window when it has one.
bool isVisible(const ui::View& view);

// The frontmost visible view under root whose displayed text is text (exactly).
std::shared_ptr<ui::View> findViewByText(const std::shared_ptr<ui::View>& root, const std::string& text);
// All views under root (root included) whose displayed text contains part, frontmost first.
std::vector<std::shared_ptr<ui::View>> findAllByTextContaining(const std::shared_ptr<ui::View>& root, const std::string& part);
// All views of a class name (View::className()), frontmost first, visible or not.
std::vector<std::shared_ptr<ui::View>> findAllByClass(const std::shared_ptr<ui::View>& root, const std::string& className);
std::shared_ptr<ui::View> findByTag(const std::shared_ptr<ui::View>& root, int64_t tag);
// The frontmost view under root (root included), visible or not, whose accessibility identifier is
// identifier; nullptr when none. findAllById gives every such view, frontmost first.
std::shared_ptr<ui::View> findById(const std::shared_ptr<ui::View>& root, const std::string& identifier);
std::vector<std::shared_ptr<ui::View>> findAllById(const std::shared_ptr<ui::View>& root, const std::string& identifier);
// findById cast to T; nullptr when none or of another type.
template <class T>
std::shared_ptr<T> findById(const std::shared_ptr<ui::View>& root, const std::string& identifier) {
    return std::dynamic_pointer_cast<T>(findById(root, identifier));
}
// All views of a C++ type, frontmost first.
template <class T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<ui::View>& root);
// The visible views of a C++ type under root in reading order (top to bottom, then left to right,
// by their places in the window): the tiles of a grid as a person counts them.
template <class T>
std::vector<std::shared_ptr<T>> shownInReadingOrder(const std::shared_ptr<ui::View>& root);

// --- What a person reads on screen. Tests say what the screen shows with these rather than reading
// a page's members: EXPECT_TRUE(isShown(root, "商品合计")).
//
// Whether a visible view under root shows exactly text; the failure lists the texts shown.
::testing::AssertionResult isShown(const std::shared_ptr<ui::View>& root, const std::string& text);
// Whether no visible view under root shows exactly text; the failure names the view showing it.
::testing::AssertionResult isNotShown(const std::shared_ptr<ui::View>& root, const std::string& text);
// The texts of the visible views under root in reading order: top to bottom, then left to right (a
// view's own text before its subviews' at the same place).
std::vector<std::string> shownTexts(const std::shared_ptr<ui::View>& root);
// The button under root whose title is title (the frontmost showing it); nullptr when none.
std::shared_ptr<ui::Button> buttonTitled(const std::shared_ptr<ui::View>& root, const std::string& title);
// The frontmost visible table under root; nullptr when none.
std::shared_ptr<ui::TableView> shownTable(const std::shared_ptr<ui::View>& root);
// The rows of a section of the table shown under root; -1 while no table shows.
int64_t shownRowCount(const std::shared_ptr<ui::View>& root, int64_t section = 0);
// The texts a row's cell shows, in reading order: the row is scrolled into view (without
// animation) so that the table makes its cell. Empty when the row has no cell.
std::vector<std::string> rowTexts(ui::TableView& table, ui::IndexPath path);
// rowTexts of every row of a section, top to bottom, each row's texts joined by " | ".
std::vector<std::string> rowsShown(ui::TableView& table, int64_t section = 0);
// The first row (in order of sections and rows) whose cell shows text exactly, or shows a text
// containing it when `containing`; nullopt when none.
std::optional<ui::IndexPath> rowShowing(ui::TableView& table, const std::string& text, bool containing = false);
// Whether the row of the frontmost visible table under root that shows title (see rowShowing) also
// shows text; the failure says what that row shows, or that no table or row shows title.
::testing::AssertionResult rowShows(const std::shared_ptr<ui::View>& root, const std::string& title, const std::string& text);
// Scrolls to the first row showing text (see rowShowing) and taps it as a person would (the tap
// reaches the row's selection); false when no row shows it.
bool tapRowShowing(ui::TableView& table, const std::string& text, bool containing = false);

// The gestures go through ui::GestureDispatcher, as the simulator's do: see its rules for what a
// touch reaches. Each answers whether something took it.
//
// A tap on the view's centre, hit-tested in its window (a view outside any window is tapped
// directly).
bool tap(const std::shared_ptr<ui::View>& view);
// Finds the frontmost visible view with the text under root and taps it; false when none.
bool tapText(const std::shared_ptr<ui::View>& root, const std::string& text);
bool doubleTap(const std::shared_ptr<ui::View>& view);
// A press on the view's centre held for seconds (0: long enough for any recognizer there).
bool longPress(const std::shared_ptr<ui::View>& view, double seconds = 0);
// A press on the view's centre that stays down while the test moves the clock (the long-press
// recognizer's Began); nullptr when no recognizer took it. Lift it with liftHold at a point of the
// view (Ended there) or let the system cancel it (recognizer->simulateCancel()).
std::shared_ptr<ui::LongPressGestureRecognizer> holdDown(const std::shared_ptr<ui::View>& view);
void liftHold(const std::shared_ptr<ui::LongPressGestureRecognizer>& press, ui::Point inView);
// Two fingers on the view's centre pinching to scale (below 1 together, above 1 apart) in steps.
bool pinch(const std::shared_ptr<ui::View>& view, double scale, int steps = 4);
// A finger dragged from the view's centre by translation (points).
bool pan(const std::shared_ptr<ui::View>& view, ui::Point translation);
// A finger put down at from and moved to to (both in view's coordinates, hit-tested in its window
// or topmost superview) in steps, then lifted: raw touches to the view under from (steps 0: a
// touch that does not move).
bool drag(const std::shared_ptr<ui::View>& view, ui::Point from, ui::Point to, int steps = 4);
// A press on the view's centre, held long enough, then moved by translation in steps and lifted
// (the long-press recognizer's Changed states).
bool longPressDrag(const std::shared_ptr<ui::View>& view, ui::Point translation, int steps = 4);
// A finger put down at start (in the view) already moving at velocity (points a second), moved
// `changes` times by a sixtieth of a second at that velocity, then lifted: through the view's own
// pan recognizer. False when the view has none or the recognizer refuses the touch.
bool panWithVelocity(const std::shared_ptr<ui::View>& view, ui::Point start, ui::Point velocity, int changes);
// A finger on a slider's thumb dragged through the values and lifted (inside).
bool dragSlider(const std::shared_ptr<ui::Slider>& slider, std::initializer_list<double> values);
// The back swipe on the navigation controller on screen in window (the deepest visible one).
// complete = false lets go early (the pop is cancelled). The transition ends on the run loop
// clock (advance or finishAnimations).
bool edgePan(const std::shared_ptr<ui::Window>& window, bool complete = true);

// Drags the content to offset (in steps, through the delegate) and lets go with deceleration
// (endDeceleration settles it).
void scrollTo(ui::ScrollView& scrollView, ui::Point offset);
void endDeceleration(ui::ScrollView& scrollView);
// Pulls the content from where it is down past the top by distance points, lets go and lets it
// settle.
void pullToRefresh(ui::ScrollView& scrollView, double distance = 80);
// Scrolls to the end of the content and lets it settle.
void reachBottom(ui::ScrollView& scrollView);
// Pulls the content up past its end by distance points (load more), lets go and lets it settle.
void pullUp(ui::ScrollView& scrollView, double distance = 80);

// Types into the first responder (a text field or view); false when there is none.
bool typeText(const std::string& text);
// Presses the button titled title on the frontmost alert view, action sheet or alert controller,
// then runs the posted work (handlers run after the dismissal).
bool pressAlertButton(const std::string& title);

// The texts of the progress overlays showing under root (a page's view holds its own).
std::vector<std::string> shownHUDTexts(const std::shared_ptr<ui::View>& root);

// The heights of a section's rows as the table lays them out, top to bottom.
std::vector<int32_t> rowHeights(ui::TableView& table, int64_t section = 0);
// Ends running view animations, moves the clock past the push, pop and presentation transitions
// (0.4 s) so their completions run, then ends custom navigation transitions still open.
void finishAnimations();

// --- template implementation
namespace detail {
void collectFrontToBack(const std::shared_ptr<ui::View>& root, std::vector<std::shared_ptr<ui::View>>& out);
// Keeps the visible views and sorts them in reading order.
void keepShownInReadingOrder(std::vector<std::shared_ptr<ui::View>>& views);
}

template <class T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<ui::View>& root) {
    std::vector<std::shared_ptr<ui::View>> all;
    detail::collectFrontToBack(root, all);
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : all)
        if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
    return out;
}

template <class T>
std::vector<std::shared_ptr<T>> shownInReadingOrder(const std::shared_ptr<ui::View>& root) {
    std::vector<std::shared_ptr<ui::View>> all;
    detail::collectFrontToBack(root, all);
    std::vector<std::shared_ptr<ui::View>> typed;
    for (auto& v : all)
        if (std::dynamic_pointer_cast<T>(v)) typed.push_back(v);
    detail::keepShownInReadingOrder(typed);
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : typed) out.push_back(std::static_pointer_cast<T>(v));
    return out;
}

}  // namespace zarv::test
