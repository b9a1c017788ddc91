/*
 * Keeps a page index within a page count and draws it as a centred row of dots. didTap() and
 * paint() both derive the row's left edge from sizeForNumberOfPages(), so the side tapped matches
 * the dots drawn.
 */
#include "ui/PageControl.h"

#include "ui/Painter.h"

namespace ui {

namespace {
constexpr double kDot = 7, kGap = 9;
}

void PageControl::setNumberOfPages(int64_t n) {
    pages_ = std::max<int64_t>(0, n);
    // Clamps the old index into the new count: on page 4, a drop to 3 pages leaves page 2.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(int64_t page) { current_ = std::clamp<int64_t>(page, 0, std::max<int64_t>(0, pages_ - 1)); }

Size PageControl::sizeForNumberOfPages(int64_t pages) {
    if (pages <= 0) return {0, 37};
    // 3 pages give 3 * 7 + 2 * 9 = 39.
    return {pages * kDot + (pages - 1) * kGap, 37};
}

void PageControl::didTap(Point p) {
    if (pages_ <= 1) return;
    Size s = sizeForNumberOfPages(pages_);
    double x0 = bounds().midX() - s.width / 2;
    double currentX = x0 + current_ * (kDot + kGap) + kDot / 2;
    int64_t before = current_;
    setCurrentPage(p.x > currentX ? current_ + 1 : current_ - 1);
    if (current_ != before) sendActions(ValueChanged);
}

void PageControl::paint(Painter& painter) const {
    if (pages_ == 0 || (hidesForSinglePage_ && pages_ == 1)) return;
    Size s = sizeForNumberOfPages(pages_);
    double x = bounds().midX() - s.width / 2;
    double y = bounds().midY() - kDot / 2;
    for (int64_t i = 0; i < pages_; ++i, x += kDot + kGap)
        painter.fillRect({x, y, kDot, kDot}, i == current_ ? currentTint_ : tint_, kDot / 2);
}

}  // namespace ui
