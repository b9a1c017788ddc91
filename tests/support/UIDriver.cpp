#include "UIDriver.h"

#include <algorithm>
#include <chrono>

#include "foundation/RunLoop.h"
#include "ui/ActionSheet.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace zarv::test {

using namespace ui;

namespace detail {

// Front to back: later siblings before earlier ones, a view's subviews before the view.
void collectFrontToBack(const std::shared_ptr<View>& root, std::vector<std::shared_ptr<View>>& out) {
    if (!root) return;
    auto subs = root->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) collectFrontToBack(*it, out);
    out.push_back(root);
}

}  // namespace detail

bool isVisible(const View& view) {
    for (auto v = view.shared_from_this(); v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    if (auto w = view.window()) {
        Rect r = view.convertRectTo(view.bounds(), nullptr);
        Rect wb = w->bounds();
        if (r.isEmpty() ? !wb.contains(r.origin) : !r.intersects(wb)) return false;
    }
    return true;
}

std::shared_ptr<View> findViewByText(const std::shared_ptr<View>& root, const std::string& text) {
    std::vector<std::shared_ptr<View>> all;
    detail::collectFrontToBack(root, all);
    for (auto& v : all)
        if (v->displayedText() == text && isVisible(*v)) return v;
    return nullptr;
}

std::vector<std::shared_ptr<View>> findAllByTextContaining(const std::shared_ptr<View>& root, const std::string& part) {
    std::vector<std::shared_ptr<View>> all, out;
    detail::collectFrontToBack(root, all);
    for (auto& v : all)
        if (v->displayedText().find(part) != std::string::npos) out.push_back(v);
    return out;
}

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

namespace {

template <class R>
std::shared_ptr<R> recognizerOn(View& v, int taps = 1) {
    for (auto& g : v.gestureRecognizers()) {
        auto r = std::dynamic_pointer_cast<R>(g);
        if (!r || !r->isEnabled()) continue;
        if constexpr (std::is_same_v<R, TapGestureRecognizer>) {
            if (r->numberOfTapsRequired() != taps) continue;
        }
        return r;
    }
    return nullptr;
}

// Sends a touch at p (window coordinates, or the view's own when it has no window) to whatever
// takes it, walking up from the hit view.
bool touch(const std::shared_ptr<View>& target, int taps, double pressSeconds) {
    if (!target) return false;
    std::shared_ptr<View> hit;
    Point wp;
    auto window = target->window();
    if (window) {
        window->layoutIfNeeded();
        wp = target->convertPointTo({target->bounds().midX(), target->bounds().midY()}, nullptr);
        hit = window->hitTestPoint(wp);
    } else {
        hit = target;
    }
    for (auto v = hit; v; v = v->superview()) {
        Point local = window ? v->convertPointFrom(wp, nullptr) : Point{v->bounds().midX(), v->bounds().midY()};
        if (pressSeconds > 0) {
            if (auto r = recognizerOn<LongPressGestureRecognizer>(*v)) return r->simulateLongPress(local, pressSeconds);
            continue;
        }
        if (taps == 1) {
            if (auto c = std::dynamic_pointer_cast<Control>(v)) return c->performTap(local);
        }
        if (auto r = recognizerOn<TapGestureRecognizer>(*v, taps)) return r->simulateTap(local, taps);
        if (taps != 1) continue;
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) {
            if (auto table = std::dynamic_pointer_cast<TableView>(cell->superview())) {
                if (auto path = table->indexPathForCell(*cell)) {
                    table->userSelectRow(*path);
                    return true;
                }
            }
        }
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v)) {
            if (auto cv = std::dynamic_pointer_cast<CollectionView>(cell->superview())) {
                if (auto path = cv->indexPathForCell(*cell)) {
                    cv->userSelectItem(*path);
                    return true;
                }
            }
        }
    }
    return false;
}

std::shared_ptr<NavigationController> visibleNavigation(const std::shared_ptr<ViewController>& start) {
    std::shared_ptr<NavigationController> found;
    auto vc = start ? start->topPresentedViewController() : nullptr;
    while (vc) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            found = nav;
            vc = nav->topViewController();
        } else if (auto tab = std::dynamic_pointer_cast<TabBarController>(vc)) {
            vc = tab->selectedViewController();
        } else {
            break;
        }
    }
    return found;
}

void collectNavigations(const std::shared_ptr<ViewController>& vc, std::vector<std::shared_ptr<NavigationController>>& out) {
    if (!vc) return;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) out.push_back(nav);
    for (auto& c : vc->childViewControllers()) collectNavigations(c, out);
    if (auto p = vc->presentedViewController(); p && p->presentingViewController() == vc) collectNavigations(p, out);
}

}  // namespace

bool tap(const std::shared_ptr<View>& view) { return touch(view, 1, 0); }

bool tapText(const std::shared_ptr<View>& root, const std::string& text) {
    auto v = findViewByText(root, text);
    return v && tap(v);
}

bool doubleTap(const std::shared_ptr<View>& view) { return touch(view, 2, 0); }

bool longPress(const std::shared_ptr<View>& view, double seconds) { return touch(view, 1, seconds); }

bool edgePan(const std::shared_ptr<Window>& window, bool complete) {
    if (!window) return false;
    auto nav = visibleNavigation(window->rootViewController());
    if (!nav) return false;
    auto interaction = nav->beginInteractivePop();
    if (!interaction) return false;
    interaction->update(complete ? 0.6 : 0.2);
    if (complete)
        interaction->finish();
    else
        interaction->cancel();
    return true;
}

void scrollTo(ScrollView& sv, Point offset) {
    Point start = sv.contentOffset();
    sv.beginDragging();
    const int steps = 4;
    Point at = start;
    for (int i = 1; i <= steps; ++i) {
        Point next{start.x + (offset.x - start.x) * i / steps, start.y + (offset.y - start.y) * i / steps};
        sv.dragBy(next.x - at.x, next.y - at.y);
        at = sv.contentOffset();
    }
    sv.endDragging(true);
}

void endDeceleration(ScrollView& sv) { sv.endDecelerating(); }

void pullToRefresh(ScrollView& sv, double distance) {
    sv.setContentOffset({sv.contentOffset().x, sv.minimumContentOffset().y});
    scrollTo(sv, {sv.contentOffset().x, sv.minimumContentOffset().y - distance});
    sv.endDecelerating();
}

void reachBottom(ScrollView& sv) {
    scrollTo(sv, {sv.contentOffset().x, sv.maximumContentOffset().y});
    sv.endDecelerating();
}

void pullUp(ScrollView& sv, double distance) {
    sv.setContentOffset({sv.contentOffset().x, sv.maximumContentOffset().y});
    scrollTo(sv, {sv.contentOffset().x, sv.maximumContentOffset().y + distance});
    sv.endDecelerating();
}

bool typeText(const std::string& text) {
    auto responder = View::firstResponder();
    if (auto f = std::dynamic_pointer_cast<TextField>(responder)) return f->insertText(text);
    if (auto t = std::dynamic_pointer_cast<TextView>(responder)) return t->insertText(text);
    return false;
}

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
    if (pressed) fnd::RunLoop::main().runUntilIdle();
    return pressed;
}

void finishAnimations() {
    Animation::finishAll();
    fnd::RunLoop::main().advance(std::chrono::milliseconds(400));
    Animation::finishAll();
    // Custom transitions whose animators have not completed them yet.
    for (auto& w : Application::shared().windows()) {
        std::vector<std::shared_ptr<NavigationController>> navs;
        collectNavigations(w->rootViewController(), navs);
        for (auto& n : navs) n->finishTransitionNow();
    }
}

}  // namespace zarv::test
