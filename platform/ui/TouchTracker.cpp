/*
 * Sorts one pointer's press, moves and release into gestures with a state machine. A press enters
 * Pressed; the first move beyond the slop, or the long-press timer, then picks a phase, which
 * keeps the finger until it lifts or is cancelled. startMoving() makes that choice from the views
 * under the starting point, innermost first. After the finger lifts, a fast drag goes on in
 * glideStep(), run by a repeating timer; the wheel has a timer and a scroll view of its own. A new
 * press on a view tree ends both kinds of leftover motion before it begins.
 */
#include "ui/TouchTracker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "foundation/RunLoop.h"
#include "ui/GestureDispatcher.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TabBarController.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/VisibleNavigation.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

// The interval of both repeating timers, and also the fixed second argument of each movePan(),
// whatever the real gap between two moves.
constexpr double kFrame = 1.0 / 60;
// The kit's scroll views lose this share of their speed each millisecond of a glide.
constexpr double kDecelerationPerMs = 0.998;
// Wheel events closer together than this belong to one scroll; wheelStep() ends it only after such
// a pause.
constexpr double kWheelQuietSeconds = 0.12;

fnd::Duration seconds(double s) { return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s)); }

// The hit view and its ancestors, innermost first; empty when nothing takes the point. Layout runs
// first because hit testing reads the views' current geometry.
std::vector<std::shared_ptr<View>> chainAt(View& root, Point p) {
    root.layoutIfNeeded();
    std::vector<std::shared_ptr<View>> chain;
    for (auto v = root.hitTest(p); v; v = v->superview()) chain.push_back(v);
    return chain;
}

// Offsets move by whole device pixels.
double toPixel(double points) {
    // A scale of 0 would divide by zero, so it counts as 1. At scale 2, 10.3 becomes 20.6, rounds
    // to 21 and comes back as 10.5.
    const double scale = Screen::main().scale() > 0 ? Screen::main().scale() : 1;
    return std::round(points * scale) / scale;
}

// The innermost scroll view on the way that scrolls along the drag (else the innermost that
// scrolls at all).
std::shared_ptr<ScrollView> scrollerFor(const std::vector<std::shared_ptr<View>>& chain, Point drag) {
    std::shared_ptr<ScrollView> any;
    // An exact diagonal counts as vertical.
    const bool vertical = std::abs(drag.y) >= std::abs(drag.x);
    for (const auto& v : chain) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        // Remembered in case none moves along the drag: a sideways drag in a list that only
        // scrolls vertically still gets that list.
        if (!any) any = scroll;
        const Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
        const bool moves = vertical ? (max.y > min.y || scroll->alwaysBounceVertical()) : (max.x > min.x || scroll->alwaysBounceHorizontal());
        if (moves) return scroll;
    }
    return any;
}

}  // namespace

TouchTracker::TouchTracker() = default;

TouchTracker::~TouchTracker() = default;

double TouchTracker::now() const { return std::chrono::duration<double>(fnd::RunLoop::main().now().time_since_epoch()).count(); }

bool TouchTracker::isScrolling() const { return glideTimer_.isRunning() || wheelTimer_.isRunning(); }

void TouchTracker::press(const std::shared_ptr<View>& root, Point p) {
    // A press while the finger still counts as down cancels the running gesture first, so whatever
    // began also gets its end.
    if (phase_ != Phase::Up) cancel();
    if (!root) return;
    // A finger on moving content stops it where it is.
    if (gliding_) {
        // The member is emptied before endDecelerating(), so code called from there already finds
        // the glide over.
        auto stopped = std::move(gliding_);
        glideTimer_.stop();
        stopped->endDecelerating();
    }
    endWheel();
    root_ = root;
    phase_ = Phase::Pressed;
    start_ = last_ = p;
    samples_ = {{p, now()}};
    double hold = 0;
    for (const auto& v : chainAt(*root, p))
        for (const auto& g : v->gestureRecognizers())
            if (auto press = std::dynamic_pointer_cast<LongPressGestureRecognizer>(g); press && press->isEnabled() && hold == 0)
                hold = press->minimumPressDuration() > 0 ? press->minimumPressDuration() : kDefaultLongPress;
    // hold stays 0 only when no enabled long press is on the way. Otherwise it is the innermost
    // one's minimum, or the default when that minimum is 0 or less.
    if (hold > 0) longPressTimer_ = fnd::afterMain(seconds(hold), [this] { longPressDue(); });
}

void TouchTracker::longPressDue() {
    auto root = root_.lock();
    if (phase_ != Phase::Pressed || !root) return;
    // Uses the point of the press, not the drifted one. If no recognizer takes the hold, the phase
    // stays Pressed and the release still counts as a tap.
    longPress_ = GestureDispatcher::holdDownAt(*root, start_);
    if (longPress_) phase_ = Phase::LongPress;
}

void TouchTracker::move(Point p) {
    if (phase_ == Phase::Up) return;
    const double t = now();
    last_ = p;
    // Samples older than a tenth of a second are dropped, but two always stay, so velocity()
    // measures the end of the drag and not its average.
    samples_.push_back({p, t});
    while (samples_.size() > 2 && t - samples_.front().t > 0.1) samples_.pop_front();
    switch (phase_) {
    case Phase::Pressed:
        // Exactly kSlop is not beyond it: a drift of (6, 8) measures 10 and can still become a
        // tap, while (8, 8) measures 11.3 and starts a drag.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > kSlop) startMoving(p);
        break;
    case Phase::Pan:
        if (auto view = panView_.lock()) pan_->movePan(view->convertPointFrom(p, nullptr), kFrame);
        break;
    case Phase::Back:
        // The share of the width travelled: from x = 10 to x = 160 in a root 375 wide gives 150 /
        // 375 = 0.4. Moving left of the start stays at 0.
        if (auto root = root_.lock(); root && root->bounds().width() > 0)
            back_->update(std::clamp((p.x - start_.x) / root->bounds().width(), 0.0, 1.0));
        break;
    case Phase::Drag: {
        // Toward where the finger is now (from where the drag began), from wherever the content is.
        const Point o = dragged_->contentOffset();
        // dragBy() gets the difference between target and current offset, so rounding does not add
        // up over many moves. With dragFrom_.y 100 and the finger 40 higher, the target is 140;
        // content already at 130 moves by 10.
        dragged_->dragBy(toPixel(dragFrom_.x + start_.x - p.x) - o.x, toPixel(dragFrom_.y + start_.y - p.y) - o.y);
        break;
    }
    // A long press, a swipe and an unclaimed drag need nothing until release; their moves are only
    // sampled.
    default:
        break;
    }
}

void TouchTracker::startMoving(Point p) {
    longPressTimer_.stop();
    auto root = root_.lock();
    if (!root) return;
    const Point drag{p.x - start_.x, p.y - start_.y};
    // Looked up where the finger came down, not where it is now, so the view first touched gets
    // the gesture.
    const auto chain = chainAt(*root, start_);
    for (const auto& v : chain)
        for (const auto& g : v->gestureRecognizers()) {
            auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
            // A pan that refuses passes the drag to the next candidate. One that accepts begins at
            // the start point and is then moved to the finger, so the slop distance is part of the
            // pan.
            if (!pan || !pan->isEnabled() || !pan->beginPan(v->convertPointFrom(start_, nullptr))) continue;
            pan_ = pan;
            panView_ = v;
            phase_ = Phase::Pan;
            pan_->movePan(v->convertPointFrom(p, nullptr), kFrame);
            return;
        }
    if (start_.x <= kEdge && drag.x > std::abs(drag.y)) {
        auto window = std::dynamic_pointer_cast<const Window>(root->shared_from_this());
        if (auto nav = window ? visibleNavigation(window->rootViewController()) : nullptr) {
            // Without a transition to drive, the drag falls through to the swipes and scroll views
            // below.
            if ((back_ = nav->beginInteractivePop())) {
                phase_ = Phase::Back;
                back_->update(std::clamp(drag.x / std::max(1.0, root->bounds().width()), 0.0, 1.0));
                return;
            }
        }
    }
    for (const auto& v : chain)
        for (const auto& g : v->gestureRecognizers())
            if (auto swipe = std::dynamic_pointer_cast<SwipeGestureRecognizer>(g); swipe && swipe->isEnabled()) {
                // The direction is not tested until release, so an enabled swipe recognizer on the
                // way takes the drag ahead of the scroll views.
                phase_ = Phase::Swipe;
                panView_ = v;
                return;
            }
    if ((dragged_ = scrollerFor(chain, drag))) {
        phase_ = Phase::Drag;
        dragFrom_ = dragged_->contentOffset();
        dragged_->beginDragging();
        // The first step already includes the slop, so the content catches up with the finger;
        // later moves measure from the same dragFrom_.
        dragged_->dragBy(toPixel(dragFrom_.x + start_.x - p.x) - dragFrom_.x, toPixel(dragFrom_.y + start_.y - p.y) - dragFrom_.y);
        return;
    }
    // Nobody took the drag. Leaving Pressed keeps later moves from trying again and the release
    // from becoming a tap.
    phase_ = Phase::Nothing;
}

Point TouchTracker::velocity() const {
    if (samples_.size() < 2) return {0, 0};
    const Sample& a = samples_.front();
    const Sample& b = samples_.back();
    const double dt = b.t - a.t;
    // Two samples taken at the same instant would divide by zero, so they count as no speed.
    if (dt <= 0) return {0, 0};
    return {(b.p.x - a.p.x) / dt, (b.p.y - a.p.y) / dt};
}

void TouchTracker::release(Point p) {
    if (phase_ == Phase::Up) return;
    // The lift is handled as a last move, which may itself start a gesture; that is why the phase
    // is read only afterwards. It also adds a sample, so a finger that rested before lifting has
    // lost its speed.
    move(p);
    longPressTimer_.stop();
    const Phase phase = phase_;
    // Set before the gestures are told, so code they call sees the finger as up.
    phase_ = Phase::Up;
    auto root = root_.lock();
    switch (phase) {
    case Phase::Pressed:
        // The tap lands where the finger came down, whatever drift within the slop followed.
        if (root) tap(start_);
        break;
    case Phase::LongPress:
        if (auto view = longPress_->view()) longPress_->simulateRelease(view->convertPointFrom(p, nullptr));
        longPress_.reset();
        break;
    case Phase::Pan:
        pan_->endPan();
        pan_.reset();
        break;
    case Phase::Back: {
        const double width = root ? std::max(1.0, root->bounds().width()) : 1;
        // In a root 390 wide the pop finishes beyond 130 points of travel, or at any distance when
        // moving right faster than 500 points a second.
        if ((p.x - start_.x) / width > 1.0 / 3 || velocity().x > 500) back_->finish();
        else back_->cancel();
        back_.reset();
        break;
    }
    case Phase::Swipe: {
        auto view = panView_.lock();
        const Point d{p.x - start_.x, p.y - start_.y};
        // Judged by the whole way from press to lift; a tie counts as horizontal.
        const SwipeDirection direction = std::abs(d.x) >= std::abs(d.y) ? (d.x > 0 ? SwipeRight : SwipeLeft) : (d.y > 0 ? SwipeDown : SwipeUp);
        if (view)
            for (const auto& g : view->gestureRecognizers())
                if (auto swipe = std::dynamic_pointer_cast<SwipeGestureRecognizer>(g);
                    swipe && swipe->isEnabled() && swipe->simulateSwipe(direction, view->convertPointFrom(start_, nullptr)))
                    break;
        break;
    }
    case Phase::Drag: {
        auto scroll = std::move(dragged_);
        // Speed toward the content: the finger's, reversed.
        const Point v = velocity();
        const Point speed{-v.x, -v.y};
        if (std::hypot(speed.x, speed.y) > kGlideSpeed) {
            scroll->endDragging(true);
            gliding_ = scroll;
            glide(speed);
        } else {
            // Too slow to glide: a deceleration the scroll view still reports is ended at once,
            // since no timer here would end it.
            scroll->endDragging(false);
            if (scroll->isDecelerating()) scroll->endDecelerating();
        }
        break;
    }
    default:
        break;
    }
    samples_.clear();
}

void TouchTracker::cancel() {
    longPressTimer_.stop();
    const Phase phase = phase_;
    phase_ = Phase::Up;
    // Each gesture that began gets its cancelling end, and a drag ends without a glide. A finger
    // that was only pressed is forgotten without a tap.
    if (phase == Phase::LongPress && longPress_) longPress_->simulateCancel();
    if (phase == Phase::Pan && pan_) pan_->endPan(true);
    if (phase == Phase::Back && back_) back_->cancel();
    if (phase == Phase::Drag && dragged_) {
        dragged_->endDragging(false);
        if (dragged_->isDecelerating()) dragged_->endDecelerating();
    }
    longPress_.reset(), pan_.reset(), back_.reset(), dragged_.reset();
    samples_.clear();
}

void TouchTracker::tap(Point p) {
    auto root = root_.lock();
    if (!root) return;
    const double t = now();
    // A second tap close by in time and place makes a double tap.
    if (pendingTap_.isRunning() && t - pendingTapTime_ <= kDoubleTapSeconds &&
        std::hypot(p.x - pendingTapAt_.x, p.y - pendingTapAt_.y) <= 2 * kSlop) {
        pendingTap_.stop();
        // The double tap is sent where the first tap was; the second may be up to 20 points away.
        GestureDispatcher::tapAt(*root, pendingTapAt_, 2);
        return;
    }
    // The new tap is too far off to pair up, so the waiting one goes out first as a single tap and
    // the order is kept.
    if (pendingTap_.isRunning()) {
        pendingTap_.stop();
        GestureDispatcher::tapAt(*root, pendingTapAt_, 1);
    }
    bool waitsForSecond = false;
    for (const auto& v : chainAt(*root, p))
        for (const auto& g : v->gestureRecognizers())
            if (auto tap = std::dynamic_pointer_cast<TapGestureRecognizer>(g); tap && tap->isEnabled() && tap->numberOfTapsRequired() == 2)
                waitsForSecond = true;
    // Without an enabled double-tap recognizer on the way there is nothing to wait for, and the
    // tap goes out without delay.
    if (!waitsForSecond) {
        GestureDispatcher::tapAt(*root, p, 1);
        return;
    }
    pendingTapAt_ = p;
    pendingTapTime_ = t;
    // Held weakly, so a waiting tap does not keep a closed view tree alive.
    std::weak_ptr<View> weakRoot = root;
    pendingTap_ = fnd::afterMain(seconds(kDoubleTapSeconds), [this, weakRoot] {
        if (auto r = weakRoot.lock()) GestureDispatcher::tapAt(*r, pendingTapAt_, 1);
    });
}

void TouchTracker::glide(Point velocity) {
    glideVelocity_ = velocity;
    glideTime_ = now();
    glideTimer_ = fnd::RunLoop::main().scheduleTimer(seconds(kFrame), true, [this](fnd::Timer&) { glideStep(); });
}

void TouchTracker::glideStep() {
    auto scroll = gliding_;
    if (!scroll) {
        glideTimer_.stop();
        return;
    }
    const double t = now();
    const double dt = std::max(0.0, t - glideTime_);
    glideTime_ = t;
    // Uses the real time passed, so a late timer slows the glide correctly. One frame of 16.7 ms
    // keeps about 0.967 of the speed: 1000 points a second become 967.
    const double keep = std::pow(kDecelerationPerMs, dt * 1000);
    glideVelocity_ = {glideVelocity_.x * keep, glideVelocity_.y * keep};
    const Point o = scroll->contentOffset();
    const Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
    Point next{toPixel(o.x + glideVelocity_.x * dt), toPixel(o.y + glideVelocity_.y * dt)};
    // Tested before clamping, which would hide the overshoot; reaching past an edge ends the
    // glide.
    const bool atEdge = next.x < min.x || next.x > max.x || next.y < min.y || next.y > max.y;
    // std::clamp needs its low bound not above its high one, and content smaller than the view may
    // have a maximum below its minimum.
    next = {std::clamp(next.x, min.x, std::max(min.x, max.x)), std::clamp(next.y, min.y, std::max(min.y, max.y))};
    scroll->setContentOffset(next);
    if (atEdge || std::hypot(glideVelocity_.x, glideVelocity_.y) < 20) {
        gliding_.reset();
        glideTimer_.stop();
        scroll->endDecelerating();
    }
}

void TouchTracker::wheel(const std::shared_ptr<View>& root, Point p, double dx, double dy) {
    if (!root || phase_ != Phase::Up) return;
    auto scroll = scrollerFor(chainAt(*root, p), {dx, dy});
    if (!scroll) return;
    // The first event over a scroll view opens a drag on it and starts the timer; later ones only
    // add to the distance left.
    if (scroll != wheeled_) {
        endWheel();
        if (gliding_) {
            auto stopped = std::move(gliding_);
            glideTimer_.stop();
            stopped->endDecelerating();
        }
        wheeled_ = scroll;
        wheelLeft_ = {0, 0};
        scroll->beginDragging();
        wheelTimer_ = fnd::RunLoop::main().scheduleTimer(seconds(kFrame), true, [this](fnd::Timer&) { wheelStep(); });
    }
    wheelLeft_ = {wheelLeft_.x + dx, wheelLeft_.y + dy};
    lastWheel_ = now();
    // Steps at once, so the content answers before the timer's first tick.
    wheelStep();
}

void TouchTracker::wheelStep() {
    auto scroll = wheeled_;
    if (!scroll) return;
    const double pixel = 1 / (Screen::main().scale() > 0 ? Screen::main().scale() : 1);
    // A share of what is left each frame: the content eases to where the wheel sends it, and
    // stays within its edges.
    auto step = [&](double left) {
        // Moves 35% of the rest, but at least one pixel while a whole one remains, or rounding
        // would stall the end. At scale 2, 100 left moves 35, and 0.5 left still moves 0.5.
        const double s = toPixel(left * 0.35);
        return std::abs(s) >= pixel ? s : (std::abs(left) >= pixel ? std::copysign(pixel, left) : 0.0);
    };
    const Point o = scroll->contentOffset();
    const Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
    const Point move{step(wheelLeft_.x), step(wheelLeft_.y)};
    const Point to{std::clamp(o.x + move.x, min.x, std::max(min.x, max.x)), std::clamp(o.y + move.y, min.y, std::max(min.y, max.y))};
    // An axis stopped by its edge drops its remaining distance. At offset 95 with maximum 100 and
    // 40 left, the step of 14 is cut to 5 and nothing stays left.
    wheelLeft_ = {to.x == o.x + move.x ? wheelLeft_.x - move.x : 0, to.y == o.y + move.y ? wheelLeft_.y - move.y : 0};
    if (!(to == o)) scroll->dragBy(to.x - o.x, to.y - o.y);
    if (move.x == 0 && move.y == 0 && now() - lastWheel_ >= kWheelQuietSeconds) endWheel();
}

void TouchTracker::endWheel() {
    auto scroll = std::move(wheeled_);
    wheelTimer_.stop();
    if (!scroll) return;
    // The easing has already been played out here, so the scroll view is told of a deceleration
    // and of its end in one go.
    scroll->endDragging(true);
    scroll->endDecelerating();
}

}  // namespace ui
