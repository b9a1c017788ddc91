#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/Timer.h"
#include "ui/View.h"

namespace ui {

class ScrollView;

// Told about scrolling in the phone's order. Held weakly by the scroll view.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // targetOffset is where the content will come to rest; a delegate may change it.
    virtual void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& targetOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

// A view whose bounds origin is the content offset, so its subviews scroll. Dragging is driven
// by calls (beginDragging, dragBy, endDragging, endDecelerating) that a touch, or a test, makes.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    // Seconds an animated offset change takes before the delegate hears it ended.
    static constexpr double kScrollAnimationDuration = 0.3;

    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    // Animated changes apply at once; scrollViewDidEndScrollingAnimation follows after 0.3 s on
    // the run loop clock.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& inset) { indicatorInsets_ = inset; }

    // The offsets the content rests between (insets included).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // The offset clamped to the resting range (and to a page when paging).
    Point restingOffset(Point offset) const;
    // Makes rect (content coordinates) visible with the least movement.
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool v) { scrollEnabled_ = v; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool v) { pagingEnabled_ = v; }
    bool bounces() const { return bounces_; }
    void setBounces(bool v) { bounces_ = v; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool v) { alwaysBounceVertical_ = v; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool v) { alwaysBounceHorizontal_ = v; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool v) { scrollsToTop_ = v; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool v) { showsVertical_ = v; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool v) { showsHorizontal_ = v; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool v) { delaysContentTouches_ = v; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

    bool isTracking() const { return dragging_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Observers (pull-to-refresh controls, page indicators) hear every offset change and the drag
    // phases, after the delegate. removeScrollObserver takes the returned id.
    enum class ScrollEvent { DidScroll, BeganDragging, EndedDragging, EndedDecelerating, ContentSizeChanged, InsetChanged };
    using ScrollObserver = std::function<void(ScrollView&, ScrollEvent)>;
    int addScrollObserver(ScrollObserver observer);
    void removeScrollObserver(int id);

    // Touch driving. beginDragging() starts a drag; dragBy() moves the content offset by the
    // delta (a finger moving up scrolls down: positive dy); endDragging(decelerate) lets go.
    // Let go with deceleration (or beyond the edges with bounces on), the content keeps moving
    // until endDecelerating() settles it in range. Without, it settles at once.
    void beginDragging();
    void dragBy(double dx, double dy);
    void endDragging(bool decelerate);
    void endDecelerating();
    // The status bar tap.
    bool scrollToTop();

protected:
    // Subclasses lay out what depends on the offset (table and collection views).
    virtual void contentOffsetDidChange() {}

private:
    void notify(ScrollEvent e);
    void applyOffset(Point offset);

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool scrollsToTop_ = true;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool delaysContentTouches_ = true;
    bool dragging_ = false;
    bool decelerating_ = false;
    Point restTarget_;
    bool targetChosen_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<fnd::Timer> animationTimer_;
    struct Observer {
        int id;
        ScrollObserver fn;
    };
    std::vector<Observer> observers_;
    int nextObserverId_ = 1;
};

}  // namespace ui
