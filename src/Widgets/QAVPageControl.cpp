/*
 * Draws a row of page dots on a coloured strip and restyles them as the page changes. Setters that
 * alter the dots store their value and call resetContainerView, which drops the strip with its
 * dots and builds both again from the stored fields. setCurrentPage works on the dots already
 * there and finds its dot by the tag the rebuild gave it. Since a rebuild sets no dot colours,
 * call setCurrentPage after the other setters to colour the new dots.
 */
#include "Widgets/QAVPageControl.h"

#include "Category/ColorHex.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

namespace {

double orDefault(double v, double fallback) { return v == 0 ? fallback : v; }

}  // namespace

QAVPageControl::QAVPageControl(ui::Rect frame) : View(frame) { setBackgroundColor(ui::Color::clear()); }

ui::Color QAVPageControl::defaultPageIndicatorTintColor() { return rgb(238, 111, 126); }
ui::Color QAVPageControl::defaultCurrentPageIndicatorTintColor() { return rgb(248, 234, 109); }
ui::Color QAVPageControl::defaultContainerBackgroundColor() { return rgb(255, 67, 98, 0.6); }

void QAVPageControl::setNumberOfPages(int64_t pages) {
    numberOfPages_ = pages;
    resetContainerView();
}

void QAVPageControl::setIndicatorDiameter_w(double w) {
    indicatorDiameter_w_ = w;
    resetContainerView();
}

void QAVPageControl::setIndicatorDiameter_h(double h) {
    indicatorDiameter_h_ = h;
    resetContainerView();
}

void QAVPageControl::setIndicatorDistance(double d) {
    indicatorDistance_ = d;
    resetContainerView();
}

void QAVPageControl::setPageIndicatorTintColor(std::optional<ui::Color> c) {
    pageIndicatorTintColor_ = c;
    resetContainerView();
}

void QAVPageControl::setCurrentPageIndicatorTintColor(std::optional<ui::Color> c) {
    currentPageIndicatorTintColor_ = c;
    resetContainerView();
}

void QAVPageControl::setContainerBackgroundColor(std::optional<ui::Color> c) {
    containerBackgroundColor_ = c;
    // With no pages there is no strip; the stored colour then waits for the next rebuild.
    if (containerView_) containerView_->setBackgroundColor(c.value_or(defaultContainerBackgroundColor()));
}

void QAVPageControl::resetContainerView() {
    removeAllSubviews(*this);
    indicatorViews_.clear();
    containerView_.reset();
    if (numberOfPages_ <= 0) return;
    containerView_ = makeKitView({.background = containerBackgroundColor_.value_or(defaultContainerBackgroundColor()),
                                  .id = "pageDots.box"});
    const double w = orDefault(indicatorDiameter_w_, 4), h = orDefault(indicatorDiameter_h_, 4),
                 d = orDefault(indicatorDistance_, 6);
    for (int64_t i = 0; i < numberOfPages_; ++i) {
        // The vertical offset comes from the dot's width.
        auto dot = std::make_shared<ui::ImageView>(ui::Rect{i * (w + d) + 10, (10 - w) / 2, w, h});
        dot->setTag(i);
        const IndicatorStyle& style = i == currentPage_ ? currentPageIndicatorTintStyle_ : pageIndicatorTintStyle_;
        // The style is optional, and calling an empty std::function would throw.
        if (style) style(*dot);
        indicatorViews_.push_back(dot);
        containerView_->addSubview(dot);
    }
    // One gap is counted per dot, the last is taken off again, and 10 points are added at each
    // end. Three dots at the defaults start at x 10, 20 and 30 and end at 34, in a strip of 10 * 3
    // + 20 - 6 = 44.
    setWidth(*containerView_, (w + d) * static_cast<double>(numberOfPages_) + 20 - d);
    setHeight(*containerView_, 10);
    containerView_->setCenter({bounds().width() / 2, bounds().height() / 2});
    addSubview(containerView_);
}

void QAVPageControl::setCurrentPage(int64_t page) {
    currentPage_ = page;
    // The page isn't range checked: a number that no dot carries gives them all the ordinary look.
    for (auto& dot : indicatorViews_) {
        if (dot->tag() == page) {
            dot->setBackgroundColor(currentPageIndicatorTintColor_.value_or(defaultCurrentPageIndicatorTintColor()));
            // Runs after the colour is set, so a style can override it.
            if (currentPageIndicatorTintStyle_) currentPageIndicatorTintStyle_(*dot);
        } else {
            dot->setBackgroundColor(pageIndicatorTintColor_.value_or(defaultPageIndicatorTintColor()));
            if (pageIndicatorTintStyle_) pageIndicatorTintStyle_(*dot);
        }
    }
}

}  // namespace zarv
