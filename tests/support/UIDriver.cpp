/*
 * Lets tests act on the UI as a user would and read back what it shows. Lookups flatten the view
 * tree front to back, so the first match is the frontmost one, while the text readers walk it back
 * to front and then sort by position on screen. Gestures go through GestureDispatcher or straight
 * to a recognizer or control. The table helpers rest on rowTexts, which scrolls a row in when it
 * has no visible cell, so reading a table can move it. Calls that press a button or select a row
 * also run the main loop until idle, so their effects are in place on return.
 */
#include "UIDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "foundation/RunLoop.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/ActionSheet.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureDispatcher.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/VisibleNavigation.h"
#include "ui/Window.h"

namespace zarv::test {

using namespace ui;

namespace detail {

// Front to back: later siblings before earlier ones, a view's subviews before the view.
void collectFrontToBack(const std::shared_ptr<View>& root, std::vector<std::shared_ptr<View>>& out) {
    if (!root) return;
    auto subs = root->subviews();
    // For a root with subviews A (holding A1) and B, the order is B, A1, A, root.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) collectFrontToBack(*it, out);
    out.push_back(root);
}

void keepShownInReadingOrder(std::vector<std::shared_ptr<View>>& views) {
    std::erase_if(views, [](const std::shared_ptr<View>& v) { return !isVisible(*v); });
    auto place = [](const std::shared_ptr<View>& v) { return v->convertRectTo(v->bounds(), nullptr).origin; };
    // Whole points, as the texts are read: views on one line whose frames differ by a fraction read
    // left to right.
    std::stable_sort(views.begin(), views.end(), [&](const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) {
        const Point pa = place(a), pb = place(b);
        // Tops at 10.2 and 10.4 both round to 10, so x decides; 10.4 and 10.6 round to 10 and 11,
        // so y decides. Views at the same place keep the order they came in.
        if (std::lround(pa.y) != std::lround(pb.y)) return pa.y < pb.y;
        return pa.x < pb.x;
    });
}

}  // namespace detail

// Checks the view and its superviews for hiding and near-zero alpha, then whether it touches the
// window's bounds. Alpha is tested view by view, not multiplied: a view at 0.05 inside another at
// 0.05 still counts as visible. A view covered by another counts too, and one outside a window
// skips the bounds test.
bool isVisible(const View& view) {
    for (auto v = view.shared_from_this(); v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    if (auto w = view.window()) {
        Rect r = view.convertRectTo(view.bounds(), nullptr);
        Rect wb = w->bounds();
        // A view without area is judged by its origin alone.
        if (r.isEmpty() ? !wb.contains(r.origin) : !r.intersects(wb)) return false;
    }
    return true;
}

// Needs the exact text and a visible view. Subviews come before their parent, so for a button
// whose title label repeats its text this returns the label.
std::shared_ptr<View> findViewByText(const std::shared_ptr<View>& root, const std::string& text) {
    std::vector<std::shared_ptr<View>> all;
    detail::collectFrontToBack(root, all);
    for (auto& v : all)
        if (v->displayedText() == text && isVisible(*v)) return v;
    return nullptr;
}

// Unlike findViewByText, this keeps hidden and off-screen views. An empty part matches every view.
std::vector<std::shared_ptr<View>> findAllByTextContaining(const std::shared_ptr<View>& root, const std::string& part) {
    std::vector<std::shared_ptr<View>> all, out;
    detail::collectFrontToBack(root, all);
    for (auto& v : all)
        if (v->displayedText().find(part) != std::string::npos) out.push_back(v);
    return out;
}

// Compares the reported class name exactly and does not filter by visibility.
std::vector<std::shared_ptr<View>> findAllByClass(const std::shared_ptr<View>& root, const std::string& className) {
    std::vector<std::shared_ptr<View>> all, out;
    detail::collectFrontToBack(root, all);
    for (auto& v : all)
        if (v->className() == className) out.push_back(v);
    return out;
}

std::shared_ptr<View> findByTag(const std::shared_ptr<View>& root, int64_t tag) {
    return root ? root->viewWithTag(tag) : nullptr;
}

std::vector<std::shared_ptr<View>> findAllById(const std::shared_ptr<View>& root, const std::string& identifier) {
    std::vector<std::shared_ptr<View>> all;
    detail::collectFrontToBack(root, all);
    std::vector<std::shared_ptr<View>> out;
    for (auto& v : all)
        if (v->accessibilityIdentifier() == identifier) out.push_back(v);
    return out;
}

std::shared_ptr<View> findById(const std::shared_ptr<View>& root, const std::string& identifier) {
    // The frontmost match wins, even if it is hidden.
    auto all = findAllById(root, identifier);
    return all.empty() ? nullptr : all.front();
}

namespace {

void collectNavigations(const std::shared_ptr<ViewController>& vc, std::vector<std::shared_ptr<NavigationController>>& out) {
    if (!vc) return;
    // An outer navigation controller is listed before those nested in or presented over it.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) out.push_back(nav);
    for (auto& c : vc->childViewControllers()) collectNavigations(c, out);
    // Follows a presentation only from the controller that made it, so one that another controller
    // also reports is not collected twice.
    if (auto p = vc->presentedViewController(); p && p->presentingViewController() == vc) collectNavigations(p, out);
}

}  // namespace

bool tap(const std::shared_ptr<View>& view) { return GestureDispatcher::tap(view, 1); }

bool tapText(const std::shared_ptr<View>& root, const std::string& text) {
    auto v = findViewByText(root, text);
    return v && tap(v);
}

bool doubleTap(const std::shared_ptr<View>& view) { return GestureDispatcher::tap(view, 2); }

bool longPress(const std::shared_ptr<View>& view, double seconds) { return GestureDispatcher::longPress(view, seconds); }

std::shared_ptr<ui::LongPressGestureRecognizer> holdDown(const std::shared_ptr<View>& view) {
    return GestureDispatcher::holdDown(view);
}

void liftHold(const std::shared_ptr<ui::LongPressGestureRecognizer>& press, Point inView) {
    // A null press is ignored, so the result of holdDown can be passed on unchecked.
    if (press) press->simulateRelease(inView);
}

bool pinch(const std::shared_ptr<View>& view, double scale, int steps) { return GestureDispatcher::pinch(view, scale, steps); }

bool pan(const std::shared_ptr<View>& view, Point translation) { return GestureDispatcher::pan(view, translation); }

namespace {
// Gives the root that touches are sent through: the window, or the highest superview for a tree
// that is in no window. The view must not be null.
std::shared_ptr<View> topmost(std::shared_ptr<View> view) {
    if (auto w = view->window()) return w;
    while (auto up = view->superview()) view = up;
    return view;
}
}  // namespace

bool drag(const std::shared_ptr<View>& view, Point from, Point to, int steps) {
    if (!view) return false;
    auto root = topmost(view);
    // Layout runs before the points are converted, so they are computed from up-to-date frames.
    root->layoutIfNeeded();
    return GestureDispatcher::touchAt(*root, view->convertPointTo(from, nullptr), view->convertPointTo(to, nullptr), steps);
}

bool longPressDrag(const std::shared_ptr<View>& view, Point translation, int steps) {
    if (!view) return false;
    auto root = topmost(view);
    root->layoutIfNeeded();
    // The press lands on the centre of the view, and translation is measured from there.
    Point from = view->convertPointTo({view->bounds().midX(), view->bounds().midY()}, nullptr);
    return GestureDispatcher::longPressDragAt(*root, from, {from.x + translation.x, from.y + translation.y}, steps);
}

// Drives the view's first pan recognizer directly, without going through GestureDispatcher, so the
// test sets the exact velocity. Returns false if there is no such recognizer or it refuses to
// begin.
bool panWithVelocity(const std::shared_ptr<View>& view, Point start, Point velocity, int changes) {
    if (!view) return false;
    std::shared_ptr<PanGestureRecognizer> pan;
    for (const auto& g : view->gestureRecognizers())
        if ((pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g))) break;
    if (!pan || !pan->beginPan(start, velocity)) return false;
    Point at = start;
    // At a velocity of 640 points per second each change moves 10 points, so three changes end 30
    // points from the start.
    for (int i = 0; i < changes; ++i) {
        // Steps of 1/64 s keep the velocity exact in binary.
        at = {at.x + velocity.x / 64, at.y + velocity.y / 64};
        pan->movePan(at, 1.0 / 64);
    }
    pan->endPan();
    return true;
}

bool dragSlider(const std::shared_ptr<Slider>& slider, std::initializer_list<double> values) {
    return slider && slider->performDrag(values);
}

bool edgePan(const std::shared_ptr<Window>& window, bool complete) {
    if (!window) return false;
    auto nav = visibleNavigation(window->rootViewController());
    if (!nav) return false;
    // No interaction means the pop could not begin, and the caller gets false.
    auto interaction = nav->beginInteractivePop();
    if (!interaction) return false;
    // The progress only places the transition part of the way; finish() or cancel() below decides
    // the outcome.
    interaction->update(complete ? 0.6 : 0.2);
    if (complete)
        interaction->finish();
    else
        interaction->cancel();
    return true;
}

void scrollTo(ScrollView& sv, Point offset) {
    // The drag takes a distance, not a target: from offset 100 to 250 it is 150.
    GestureDispatcher::drag(sv, offset.x - sv.contentOffset().x, offset.y - sv.contentOffset().y, true);
}

void endDeceleration(ScrollView& sv) { sv.endDecelerating(); }

void pullToRefresh(ScrollView& sv, double distance) { GestureDispatcher::pullDown(sv, distance); }

void reachBottom(ScrollView& sv) {
    scrollTo(sv, {sv.contentOffset().x, sv.maximumContentOffset().y});
    // Ends any deceleration the drag left, so the view is at rest when the call returns.
    sv.endDecelerating();
}

void pullUp(ScrollView& sv, double distance) {
    // Jumps to the bottom first, so the drag covers only the overscroll: with a maximum offset of
    // 500 and a distance of 60 it goes from 500 to 560.
    sv.setContentOffset({sv.contentOffset().x, sv.maximumContentOffset().y});
    scrollTo(sv, {sv.contentOffset().x, sv.maximumContentOffset().y + distance});
    sv.endDecelerating();
}

// Text goes to whatever has focus, so a field must be first responder beforehand. With no
// responder, or one that is neither kind of text input, nothing is typed and the result is false.
bool typeText(const std::string& text) {
    auto responder = View::firstResponder();
    if (auto f = std::dynamic_pointer_cast<TextField>(responder)) return f->insertText(text);
    if (auto t = std::dynamic_pointer_cast<TextView>(responder)) return t->insertText(text);
    return false;
}

std::vector<std::string> shownHUDTexts(const std::shared_ptr<ui::View>& root) {
    std::vector<std::string> out;
    // Asks the HUD itself whether it is showing instead of using isVisible.
    for (auto& hud : findAll<ProgressHUD>(root))
        if (hud->isShowing()) out.push_back(hud->labelText());
    return out;
}

// Presses at most one button with exactly this title. Alert views are tried first, then action
// sheets, each from the last in the list to the first, and alert controllers only if neither had
// it.
bool pressAlertButton(const std::string& title) {
    bool pressed = false;
    auto alerts = AlertView::visibleAlerts();
    for (auto it = alerts.rbegin(); it != alerts.rend() && !pressed; ++it) {
        for (int64_t i = 0; i < (*it)->numberOfButtons(); ++i) {
            if ((*it)->buttonTitleAtIndex(i) == title) {
                (*it)->userClickButton(i);
                pressed = true;
                break;
            }
        }
    }
    auto sheets = ActionSheet::visibleSheets();
    for (auto it = sheets.rbegin(); it != sheets.rend() && !pressed; ++it) {
        for (int64_t i = 0; i < (*it)->numberOfButtons(); ++i) {
            if ((*it)->buttonTitleAtIndex(i) == title) {
                (*it)->userClickButton(i);
                pressed = true;
                break;
            }
        }
    }
    if (!pressed) {
        for (auto& w : Application::shared().windows()) {
            // Only the controller on top of each window is considered, so an alert beneath another
            // controller is not pressed.
            auto top = w->topViewController();
            auto alert = std::dynamic_pointer_cast<AlertController>(top);
            if (!alert) continue;
            for (size_t i = 0; i < alert->actions().size(); ++i) {
                if (alert->actions()[i].title == title) {
                    alert->userTapAction(i);
                    pressed = true;
                    break;
                }
            }
            if (pressed) break;
        }
    }
    // Lets work queued by the button's handler run before the test looks at the result.
    if (pressed) fnd::RunLoop::main().runUntilIdle();
    return pressed;
}

void finishAnimations() {
    // Finishes what is running, moves time on by 400 ms so that delayed work can fire, then
    // finishes whatever that started.
    Animation::finishAll();
    fnd::RunLoop::main().advance(std::chrono::milliseconds(400));
    Animation::finishAll();
    // Custom transitions whose animators have not completed them yet.
    for (auto& w : Application::shared().windows()) {
        std::vector<std::shared_ptr<NavigationController>> navs;
        // The list is complete before the first transition is finished, so a change to the
        // hierarchy cannot upset the walk.
        collectNavigations(w->rootViewController(), navs);
        for (auto& n : navs) n->finishTransitionNow();
    }
}

std::vector<int32_t> rowHeights(ui::TableView& table, int64_t section) {
    std::vector<int32_t> heights;
    // Heights lose their fraction: 44.5 becomes 44.
    for (int64_t row = 0; row < table.numberOfRows(section); ++row)
        heights.push_back(static_cast<int32_t>(table.rectForRow(ui::IndexPath::forRow(row, section)).height()));
    return heights;
}

}  // namespace zarv::test

namespace zarv::test {

namespace {

struct PlacedText {
    Rect frame;
    // Position in the walk, used to settle ties between texts at the same point.
    size_t order;
    std::string text;
};

// Pre-order, back to front: a view, then its subviews in order. A view repeating the text of the
// nearest view above it that shows one (a button's title label) is that view's text, read once.
void collectTexts(const std::shared_ptr<View>& view, const std::string& above, std::vector<PlacedText>& out) {
    if (!view) return;
    std::string text = view->displayedText();
    if (!text.empty() && text != above && isVisible(*view))
        out.push_back({view->convertRectTo(view->bounds(), nullptr), out.size(), text});
    // A view without text hands down the text from above, so a button "OK" with a plain wrapper
    // around a label "OK" still yields one "OK".
    for (auto& sub : view->subviews()) collectTexts(sub, text.empty() ? above : text, out);
}

std::vector<std::string> textsInReadingOrder(const std::shared_ptr<View>& root) {
    std::vector<PlacedText> placed;
    collectTexts(root, {}, placed);
    // Rows of text are compared on whole points, so that labels on one line whose frames differ by
    // a fraction read left to right.
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedText& a, const PlacedText& b) {
        auto ay = std::lround(a.frame.origin.y), by = std::lround(b.frame.origin.y);
        if (ay != by) return ay < by;
        // Where both rounded coordinates agree, the text met first in the walk, the one further
        // back, is read first.
        if (std::lround(a.frame.origin.x) != std::lround(b.frame.origin.x)) return a.frame.origin.x < b.frame.origin.x;
        return a.order < b.order;
    });
    std::vector<std::string> out;
    out.reserve(placed.size());
    for (auto& p : placed) out.push_back(std::move(p.text));
    return out;
}

std::string joined(const std::vector<std::string>& texts, const char* separator) {
    std::string out;
    // The separator goes between texts only: "a" and "b" with " | " give "a | b".
    for (auto& t : texts) out += (out.empty() ? "" : separator) + t;
    return out;
}

}  // namespace

::testing::AssertionResult isShown(const std::shared_ptr<View>& root, const std::string& text) {
    // A failure lists every text that is shown, so a log alone tells what was on screen instead.
    if (findViewByText(root, text)) return ::testing::AssertionSuccess() << "\"" << text << "\" is shown";
    return ::testing::AssertionFailure() << "\"" << text << "\" is not shown; shown: [" << joined(shownTexts(root), "] [")
                                         << "]";
}

::testing::AssertionResult isNotShown(const std::shared_ptr<View>& root, const std::string& text) {
    auto view = findViewByText(root, text);
    if (!view) return ::testing::AssertionSuccess() << "\"" << text << "\" is not shown";
    // Names the class and any identifier of the view found, to help locate it.
    return ::testing::AssertionFailure() << "\"" << text << "\" is shown by a " << view->className()
                                         << (view->accessibilityIdentifier().empty() ? "" : " \"" + view->accessibilityIdentifier() + "\"");
}

std::vector<std::string> shownTexts(const std::shared_ptr<View>& root) { return textsInReadingOrder(root); }

std::shared_ptr<Button> buttonTitled(const std::shared_ptr<View>& root, const std::string& title) {
    // The match may be the title label inside the button, so this climbs to the nearest Button.
    // Only the frontmost visible match is tried: if that is a plain label outside any button, the
    // result is null.
    for (auto v = findViewByText(root, title); v; v = v->superview())
        if (auto button = std::dynamic_pointer_cast<Button>(v)) return button;
    return nullptr;
}

int64_t shownRowCount(const std::shared_ptr<View>& root, int64_t section) {
    auto table = shownTable(root);
    // -1 stands for no visible table or a section past the end, which keeps both apart from an
    // empty section's 0.
    return table && section < table->numberOfSections() ? table->numberOfRows(section) : -1;
}

std::shared_ptr<TableView> shownTable(const std::shared_ptr<View>& root) {
    for (auto& table : findAll<TableView>(root))
        if (isVisible(*table)) return table;
    return nullptr;
}

std::vector<std::string> rowTexts(TableView& table, IndexPath path) {
    // A path past the end gives an empty list instead of reaching the table.
    if (path.section >= table.numberOfSections() || path.row >= table.numberOfRows(path.section)) return {};
    auto cell = table.cellForRow(path);
    if (!cell || !isVisible(*cell)) {
        // A row scrolled out of view may have no cell, so it is brought in and laid out before the
        // cell is asked for again. The table stays at the new position.
        table.scrollToRow(path, TableViewScrollPosition::None, false);
        table.layoutIfNeeded();
        cell = table.cellForRow(path);
    }
    return cell ? textsInReadingOrder(cell) : std::vector<std::string>{};
}

// Gives one string per row. Rows out of view are scrolled in one after another, so the table may
// end up near the last row.
std::vector<std::string> rowsShown(TableView& table, int64_t section) {
    std::vector<std::string> rows;
    for (int64_t row = 0; row < table.numberOfRows(section); ++row)
        rows.push_back(joined(rowTexts(table, IndexPath::forRow(row, section)), " | "));
    return rows;
}

std::optional<IndexPath> rowShowing(TableView& table, const std::string& text, bool containing) {
    for (int64_t section = 0; section < table.numberOfSections(); ++section) {
        for (int64_t row = 0; row < table.numberOfRows(section); ++row) {
            auto path = IndexPath::forRow(row, section);
            // Each text of a row is compared by itself, so a string spanning two labels does not
            // match. The search goes section by section and stops at the first hit, leaving the
            // table where that row was read.
            for (auto& shown : rowTexts(table, path))
                if (containing ? shown.find(text) != std::string::npos : shown == text) return path;
        }
    }
    return std::nullopt;
}

::testing::AssertionResult rowShows(const std::shared_ptr<View>& root, const std::string& title, const std::string& text) {
    auto table = shownTable(root);
    if (!table) return ::testing::AssertionFailure() << "no table shows";
    // Only the first row showing the title is checked; a later row with the same title is not
    // considered.
    const auto path = rowShowing(*table, title);
    if (!path) return ::testing::AssertionFailure() << "no row shows " << title;
    const auto texts = rowTexts(*table, *path);
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << title << " row shows " << ::testing::PrintToString(texts);
}

bool tapRowShowing(TableView& table, const std::string& text, bool containing) {
    auto path = rowShowing(table, text, containing);
    if (!path) return false;
    // Brings the row in before selecting it, since a row without a cell is reported as not tapped.
    table.scrollToRow(*path, TableViewScrollPosition::None, false);
    table.layoutIfNeeded();
    auto cell = table.cellForRow(*path);
    if (!cell) return false;
    // Selects by path rather than by a touch on the cell, so what lies over the row plays no part.
    table.userSelectRow(*path);
    fnd::RunLoop::main().runUntilIdle();
    return true;
}

}  // namespace zarv::test
