/*
 * Rebuilds a paged strip of pictures on each layout pass and turns its scroll offset into a page
 * number. A rebuild makes the scroll view, then the page control sized from it, then the slots,
 * and last queues an auto-switch. Swipes and timed switches both end in scrollViewDidScroll(),
 * which does the wrap-around jump, updates the dots and tells the delegate. Slot numbers count the
 * two copies of continuous mode and page numbers do not, so the methods keep converting between
 * them by one. currentSelectedPage_ carries the position from scrolling to the next timed switch.
 */
#include "Widgets/LoopSlideView.h"

#include <chrono>

#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/ImageCache.h"

namespace zarv {

namespace {

bool loopSlideViewIsWebAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

}  // namespace

std::shared_ptr<LoopSlideView> LoopSlideView::initWithFrame(const ui::Rect& frame) {
    return std::make_shared<LoopSlideView>(frame);
}

LoopSlideView::LoopSlideView(const ui::Rect& frame) : View(frame) {}

LoopSlideView::~LoopSlideView() = default;

void LoopSlideView::reloadDataWithCompleteBlock(std::function<void()> completeBlock) {
    // Replaces the callback stored before; an empty one means that rebuilds call nothing.
    completeBlock_ = std::move(completeBlock);
    setNeedsLayout();
}

void LoopSlideView::layoutSubviews() {
    View::layoutSubviews();
    // Takes out every subview, so a view that an owner added to the carousel does not outlast a
    // layout pass.
    removeAllSubviews(*this);
    initialize();
    if (completeBlock_) {
        // Called through a copy, because the callback may itself call
        // reloadDataWithCompleteBlock() and replace the stored function while it runs.
        auto block = completeBlock_;
        block();
    }
}

void LoopSlideView::didMoveToWindow() {
    View::didMoveToWindow();
    if (!window()) {
        autoSwitchRuns_.clear();
    } else {
        // The layout pass restarts auto-play through initialize(), and as it rebuilds everything,
        // the carousel starts again at its first item.
        setNeedsLayout();
    }
}

void LoopSlideView::initialize() {
    setClipsToBounds(true);
    initializeScrollView();
    initializePageControl();
    loadData();
    const size_t slots = datasourceImages_.size();
    // A switch needs two real items. In continuous mode two items make 4 slots, while a single one
    // makes 3 and stays still.
    if (autoPlayTimeInterval_ > 0 && ((continuous_ && slots > 3) || (!continuous_ && slots >= 2))) scheduleAutoSwitch();
}

void LoopSlideView::scheduleAutoSwitch() {
    // Only on screen: a carousel outside a window keeps nothing waiting.
    if (!window()) return;
    // Only finished runs are dropped. A rebuild can add a run beside one still waiting; the first
    // to fire clears them all in autoSwitchBannerView().
    std::erase_if(autoSwitchRuns_, [](const fnd::TimerHandle& run) { return !run.isRunning(); });
    autoSwitchRuns_.emplace_back(fnd::afterMain(std::chrono::seconds(autoPlayTimeInterval_),
                                                fnd::bindWeak(this, &LoopSlideView::autoSwitchBannerView)));
}

size_t LoopSlideView::pendingAutoSwitchRuns() const {
    size_t n = 0;
    for (const auto& run : autoSwitchRuns_) n += run.isRunning() ? 1 : 0;
    return n;
}

void LoopSlideView::initializeScrollView() {
    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, bounds().width(), bounds().height()});
    scrollView_->setAccessibilityIdentifier("banner.scroller");
    scrollView_->setScrollsToTop(false);
    scrollView_->setDelegate(fnd::weakSelfAs<ui::ScrollViewDelegate>(this));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    insertSubview(scrollView_, 0);
}

void LoopSlideView::initializePageControl() {
    const double w = scrollView_->bounds().width(), h = scrollView_->bounds().height();
    pageControl_ = std::make_shared<QAVPageControl>(ui::Rect{0, 0, w, 10});
    pageControl_->setAccessibilityIdentifier("banner.dots");
    pageControl_->setIndicatorDiameter_w(6);
    pageControl_->setIndicatorDiameter_h(9);
    pageControl_->setIndicatorDistance(7);
    pageControl_->setCenter({w * 0.5, h - 20});
    pageControl_->setUserInteractionEnabled(false);
    pageControl_->setHidden(pageControlHidden_);
    // The tints are clear because the dots are drawn by the pictures set in the two style blocks
    // below.
    pageControl_->setContainerBackgroundColor(ui::Color::clear());
    pageControl_->setPageIndicatorTintColor(ui::Color::clear());
    pageControl_->setCurrentPageIndicatorTintColor(ui::Color::clear());
    pageControl_->setPageIndicatorTintStyle([](ui::ImageView& dot) { dot.setImage(ui::Image::named("滚动条_6")); });
    pageControl_->setCurrentPageIndicatorTintStyle([](ui::ImageView& dot) { dot.setImage(ui::Image::named("滚动条_50")); });

    gradientView_ = kitImageView(*this, {.frame = {0, 0, w, 100},
                                         .image = ui::Image::named("渐变"),
                                         .id = "banner.shade"});
    // The carousel's own bottom in its owner's coordinates: it lines up with the lower edge
    // because owners place the carousel at y 0.
    setBottom(*gradientView_, bottom(*this));
    addSubview(pageControl_);
}

void LoopSlideView::loadData() {
    auto source = datasource();
    datasourceImages_ = source ? source->numberOfLoopSlideView(*this) : std::vector<LoopSlideItem>{};
    const double w = scrollView_->bounds().width(), h = scrollView_->bounds().height();
    if (datasourceImages_.empty()) {
        if (auto placeholder = source ? source->placeHolderImageOfZeroBannerView() : std::nullopt) {
            kitImageView(*scrollView_, {.frame = {0, 0, w, h}, .image = *placeholder,
                                        .contentMode = ui::ContentMode::ScaleAspectFill,
                                        .background = ui::Color::clear(), .clips = true});
        }
        // With no items there are no dots to count and no tap recognizer: the strip shows at most
        // the placeholder.
        return;
    }
    // Set before the copies go in, so the dots count real items only.
    pageControl_->setNumberOfPages(static_cast<int64_t>(datasourceImages_.size()));
    pageControl_->setCurrentPage(0);
    if (continuous_) {
        // Items A, B, C become C, A, B, C, A. After the insertion the first real item stands at
        // index 1, which is why the second copy is taken from there.
        datasourceImages_.insert(datasourceImages_.begin(), datasourceImages_.back());
        datasourceImages_.push_back(datasourceImages_[1]);
    }
    scrollView_->setContentSize({w * static_cast<double>(datasourceImages_.size()), h});
    for (size_t i = 0; i < datasourceImages_.size(); ++i) {
        auto view = makeKitImageView({.frame = {w * static_cast<double>(i), 0, w, h},
                                      .contentMode = source->contentModeForImageIndex(i),
                                      .background = ui::Color::clear(), .clips = true});
        view->setTag(kSlotTagBase + static_cast<int64_t>(i));
        const LoopSlideItem& item = datasourceImages_[i];
        if (auto image = std::get_if<ui::ImagePtr>(&item)) {
            view->setImage(*image);
        } else if (auto address = std::get_if<std::string>(&item); address && loopSlideViewIsWebAddress(*address)) {
            if (auto placeholder = source->placeHolderImageOfBannerView(*this, i)) {
                ui::ImagePtr cached = i == 0 ? ui::ImageCache::shared()->cachedImage(*address) : nullptr;
                if (cached)
                    view->setImage(cached);
                else
                    view->setImageWithURL(*address, *placeholder);
            } else {
                view->setImageWithURL(*address);
            }
        }
        scrollView_->addSubview(view);
    }
    // Slot 0 is the copy of the last item, so the strip opens one width in, on the first real
    // item.
    if (continuous_ && datasourceImages_.size() > 1) scrollView_->setContentOffset({w, 0});
    auto tap = std::make_shared<ui::TapGestureRecognizer>(fnd::bindWeak(this, &LoopSlideView::singleTapGestureRecognizer));
    tap->setNumberOfTapsRequired(1);
    scrollView_->addGestureRecognizer(tap);
}

void LoopSlideView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double w = scrollView.bounds().width();
    if (w <= 0 || !pageControl_) return;
    const auto slots = static_cast<int64_t>(datasourceImages_.size());
    double x = scrollView.contentOffset().x;
    // With three items and a width of 320 there are 5 slots. Reaching x 1280, the copy of the
    // first item, jumps to 320; reaching 0, the copy of the last, jumps to 960. The pictures are
    // the same, so the jump does not show. The offset is read again afterwards because it may have
    // moved.
    if (continuous_ && slots >= 3) {
        if (x >= w * static_cast<double>(slots - 1))
            scrollView.setContentOffset({w, 0});
        else if (x <= 0)
            scrollView.setContentOffset({w * static_cast<double>(slots - 2), 0});
    }
    x = scrollView.contentOffset().x;
    auto page = static_cast<int64_t>((x + w * 0.5) / w);
    // Turns the nearest slot into a page. With 3 pages, slot 4 gives page 0, slot 0 gives page 2,
    // and slots 1 to 3 give pages 0 to 2.
    if (continuous_ && slots >= 2) {
        const int64_t pages = pageControl_->numberOfPages();
        if (page > pages)
            page = 0;
        else if (page <= 0)
            page = pages - 1;
        else
            page -= 1;
    }
    currentSelectedPage_ = static_cast<uint64_t>(std::max<int64_t>(0, page));
    // Compared before the page control is updated, so the delegate hears of a page once, when it
    // changes, and not on every scroll step.
    if (page != pageControl_->currentPage())
        if (auto d = delegate()) d->loopSlideViewDidScrollToIndex(*this, static_cast<size_t>(std::max<int64_t>(0, page)));
    pageControl_->setCurrentPage(page);
}

void LoopSlideView::singleTapGestureRecognizer(ui::GestureRecognizer&) {
    if (!scrollView_) return;
    const double w = scrollView_->bounds().width();
    if (w <= 0) return;
    // The division truncates, so between two slots the left one counts, whereas
    // scrollViewDidScroll() rounds to the nearest.
    auto index = static_cast<int64_t>(scrollView_->contentOffset().x / w);
    if (continuous_) index -= 1;
    if (auto d = delegate()) d->loopSlideViewDidSelectedAtIndex(*this, static_cast<size_t>(std::max<int64_t>(0, index)));
}

void LoopSlideView::autoSwitchBannerView() {
    // Each run fires one switch and queues the next one itself. The -1 is not used, since a timed
    // switch works out its own target.
    autoSwitchRuns_.clear();
    setSwitchPage(-1, true, false);
    scheduleAutoSwitch();
}

void LoopSlideView::setCurrentPage(int64_t page, bool animated) {
    const auto slots = static_cast<int64_t>(datasourceImages_.size());
    // The inner max keeps the upper bound at 0 when there are no slots; std::clamp needs a low
    // bound that is not above the high one.
    page = std::clamp<int64_t>(page, 0, std::max<int64_t>(0, slots - 1));
    setSwitchPage(page, animated, true);
}

void LoopSlideView::setSwitchPage(int64_t page, bool animated, bool userInterface) {
    if (!scrollView_) return;
    const auto slots = static_cast<int64_t>(datasourceImages_.size());
    if (slots == 0) return;
    int64_t target;
    if (userInterface) {
        target = page;
    } else {
        ++currentSelectedPage_;
        // Three items in continuous mode give 5 slots and a modulus of 4. From page 0 the target
        // is 1, so slot 2; from page 2 it is 3, so slot 4, the copy of the first item, and the
        // strip moves on forwards before it wraps. Without copies, 3 slots go from page 2 back to
        // 0.
        const int64_t modulus = continuous_ ? slots - 1 : slots;
        target = modulus > 0 ? static_cast<int64_t>(currentSelectedPage_ % static_cast<uint64_t>(modulus)) : 0;
    }
    const double w = scrollView_->bounds().width();
    int64_t slot = target;
    if (continuous_) {
        // setContinuous() does not rebuild, so the mode can be on while the slots still lack their
        // copies; a lone slot then stays at offset 0.
        if (slots < 2) {
            scrollView_->setContentOffset({0, 0});
            scrollViewDidScroll(*scrollView_);
            return;
        }
        if (target < slots - 2) {
            slot = target + 1;
        } else {
            slot = slots - 1;
            currentSelectedPage_ = 0;
        }
    }
    moveToTargetPosition(static_cast<double>(slot) * w, animated);
    // Called directly, so that page and dots are worked out from the offset as it stands now.
    scrollViewDidScroll(*scrollView_);
}

void LoopSlideView::moveToTargetPosition(double x, bool animated) { scrollView_->setContentOffset({x, 0}, animated); }

void LoopSlideView::hiddenPageControl(bool hidden) {
    // Kept as well as applied, because each rebuild makes a new page control that reads this flag;
    // before the first layout there is none to hide.
    pageControlHidden_ = hidden;
    if (pageControl_) pageControl_->setHidden(hidden);
}

}  // namespace zarv
