#pragma once

#include "ui/Control.h"

namespace ui {

// Page dots. A tap right of the current dot goes one page on, left of it one page back, and sends
// ValueChanged.
class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {}) : Control(frame) {}

    int64_t numberOfPages() const { return pages_; }
    void setNumberOfPages(int64_t n);
    int64_t currentPage() const { return current_; }
    // Clamped to the pages.
    void setCurrentPage(int64_t page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h) { hidesForSinglePage_ = h; }
    Color pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(Color c) { tint_ = c; }
    Color currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(Color c) { currentTint_ = c; }

    static Size sizeForNumberOfPages(int64_t pages);
    Size sizeThatFits(Size) const override { return sizeForNumberOfPages(pages_); }
    void paint(Painter& painter) const override;

protected:
    void didTap(Point p) override;

private:
    int64_t pages_ = 0;
    int64_t current_ = 0;
    bool hidesForSinglePage_ = false;
    Color tint_ = Color::white(1, 0.3);
    Color currentTint_ = Color::white();
};

}  // namespace ui
