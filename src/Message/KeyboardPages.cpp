/*
 * Lays a sideways-paging scroll view and its dots into a keyboard panel and keeps the two in step.
 * build() must come first, as the other calls use the views it makes.
 */
#include "Message/KeyboardPages.h"

#include <cmath>

namespace zarv {

void KeyboardPages::build(ui::View& panel, const Options& options) {
    const ui::Rect bounds = panel.bounds();
    scrollView_ = std::make_shared<ui::ScrollView>(bounds);
    scrollView_->setAccessibilityIdentifier(options.scrollViewId);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(options.delegate);
    panel.addSubview(scrollView_);
    pageControl_ = std::make_shared<ui::PageControl>();
    pageControl_->setAccessibilityIdentifier(options.pageControlId);
    pageControl_->setFrame({bounds.width() / 2 - 10, options.pageControlTop, 20, 10});
    panel.addSubview(pageControl_);
    setPages(1);
}

void KeyboardPages::setPages(int64_t pages) {
    const ui::Size page = scrollView_->bounds().size;
    scrollView_->setContentSize({static_cast<double>(pages) * page.width, page.height});
    pageControl_->setNumberOfPages(pages);
}

// Adds half a page before rounding down, so the dot changes halfway through a swipe. With pages
// 320 wide, offset 150 gives 310 / 320, page 0, and offset 170 gives 330 / 320, page 1.
void KeyboardPages::showPageUnderMiddle() {
    const double w = scrollView_->bounds().width();
    if (!(w > 0)) return;
    // Left of the first page counts as the first page (the control keeps its dots in range).
    pageControl_->setCurrentPage(static_cast<int64_t>(std::floor((scrollView_->contentOffset().x + w / 2) / w)));
}

}  // namespace zarv
