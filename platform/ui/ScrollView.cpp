/*
 * Implements scrolling by moving the origin of the view's own bounds. Offset changes made here go
 * through applyOffset(), which tells the delegate first and the observers after it. A drag runs
 * beginDragging(), dragBy(), endDragging(), and then endDecelerating() if the content still has to
 * settle. Movement is not stepped over time: animated scrolls jump at once and only their end
 * callback waits.
 */
#include "ui/ScrollView.h"

#include <chrono>
#include <cmath>

#include "foundation/BindWeak.h"

namespace ui {

namespace {

fnd::Duration scrollViewSeconds(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s));
}

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    if (animationTimer_) animationTimer_->invalidate();
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    notify(ScrollEvent::ContentSizeChanged);
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    notify(ScrollEvent::InsetChanged);
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

// Content 1000 high with a bottom inset of 50 in a view 600 high gives 450. Content that fits
// gives the minimum itself, so the range is never reversed and std::clamp stays valid.
Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

// Rounds to a page before clamping, so a short last page can be reached. With pages of 320 and
// content 800 wide, x 500 rounds to 640 and is clamped to 480.
Point ScrollView::restingOffset(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    if (pagingEnabled_) {
        Size b = bounds().size;
        if (b.width > 0) offset.x = std::round(offset.x / b.width) * b.width;
        if (b.height > 0) offset.y = std::round(offset.y / b.height) * b.height;
    }
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    // An unchanged offset sends no callbacks, which also ends the loop when a callback sets the
    // same offset again.
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
    notify(ScrollEvent::DidScroll);
}

void ScrollView::setContentOffset(Point offset) {
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Stopping the timer also drops the end callback of the scroll it belonged to.
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_.reset();
    }
    applyOffset(offset);
    if (!animated) return;
    animationTimer_ = fnd::afterMain(scrollViewSeconds(kScrollAnimationDuration), fnd::bindWeak(this, [](ScrollView& self) {
                                         self.animationTimer_.reset();
                                         if (auto d = self.delegate()) d->scrollViewDidEndScrollingAnimation(self);
                                     }));
}

// Moves no further than needed: at offset 0 in a view 100 high, a rectangle from 150 to 180 gives
// 80. The near edges are tested last, so a rectangle larger than the view shows its top left part.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point o = contentOffset();
    Size b = bounds().size;
    if (rect.maxY() > o.y + b.height) o.y = rect.maxY() - b.height;
    if (rect.minY() < o.y) o.y = rect.minY();
    if (rect.maxX() > o.x + b.width) o.x = rect.maxX() - b.width;
    if (rect.minX() < o.x) o.x = rect.minX();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    o = {std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)};
    setContentOffset(o, animated);
}

int ScrollView::addScrollObserver(ScrollObserver observer) {
    int id = nextObserverId_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void ScrollView::removeScrollObserver(int id) {
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

// Calling from the copy means that an observer removed during the round still gets this event, and
// one added waits for the next.
void ScrollView::notify(ScrollEvent e) {
    if (observers_.empty()) return;
    auto copy = observers_;  // an observer may remove itself
    for (auto& o : copy) o.fn(*this, e);
}

void ScrollView::beginDragging() {
    if (!scrollEnabled_ || dragging_) return;
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_.reset();
    }
    // Catching moving content cancels its settling; a later endDecelerating() then does nothing
    // until another drag ends.
    decelerating_ = false;
    dragging_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
    notify(ScrollEvent::BeganDragging);
}

void ScrollView::dragBy(double dx, double dy) {
    if (!dragging_) return;
    Point o = contentOffset();
    o.x += dx;
    o.y += dy;
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // An axis can be pulled past its edges only if bouncing is on and either its content exceeds
    // the view or its always-bounce flag is set.
    bool canBounceY = bounces_ && (alwaysBounceVertical_ || max.y > min.y);
    bool canBounceX = bounces_ && (alwaysBounceHorizontal_ || max.x > min.x);
    // Only the axes that scroll move; without bounce the edges hold.
    if (max.y <= min.y && !canBounceY) o.y = contentOffset().y;
    if (max.x <= min.x && !canBounceX) o.x = contentOffset().x;
    if (!canBounceY) o.y = std::clamp(o.y, min.y, max.y);
    if (!canBounceX) o.x = std::clamp(o.x, min.x, max.x);
    applyOffset(o);
}

void ScrollView::endDragging(bool decelerate) {
    if (!dragging_) return;
    Point natural = restingOffset(contentOffset());
    Point target = natural;
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, {0, 0}, target);
    // A target that differs from the natural rest is the delegate's choice, and endDecelerating()
    // goes there instead of resting near the current offset.
    targetChosen_ = !(target == natural);
    dragging_ = false;
    // Content pulled beyond its edges (or off a page) springs back: that is a deceleration too.
    bool outOfRest = !(target == contentOffset());
    bool willDecelerate = decelerate || outOfRest;
    // Stored before the callbacks below, so they already see the drag as over and the settling
    // state in place.
    restTarget_ = target;
    decelerating_ = willDecelerate;
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    notify(ScrollEvent::EndedDragging);
    if (!willDecelerate) return;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
}

void ScrollView::endDecelerating() {
    if (!decelerating_) return;
    // The insets may have changed while the content moved (a refresh control holding it open).
    Point clamped = restingOffset(targetChosen_ ? restTarget_ : contentOffset());
    // Cleared before the offset moves, so a callback that calls endDecelerating() again returns at
    // once.
    decelerating_ = false;
    applyOffset(clamped);
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    notify(ScrollEvent::EndedDecelerating);
}

bool ScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    if (auto d = delegate(); d && !d->scrollViewShouldScrollToTop(*this)) return false;
    Point o = contentOffset();
    // Top means the minimum offset, so a top inset of 64 scrolls to -64; x stays as it is.
    applyOffset({o.x, minimumContentOffset().y});
    fnd::afterMain(scrollViewSeconds(kScrollAnimationDuration), fnd::bindWeak(this, [](ScrollView& self) {
                       if (auto d = self.delegate()) d->scrollViewDidScrollToTop(self);
                   }));
    return true;
}

}  // namespace ui
