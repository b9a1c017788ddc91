#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/View.h"

namespace zarv {

// The carousel's page indicator: a strip (the container) holding one image view per page. Dots
// are rebuilt when the page count, their size, their gap or their colours change; the current
// page only restyles them, and only then do they get their colours.
class QAVPageControl : public ui::View {
public:
    using IndicatorStyle = std::function<void(ui::ImageView& dot)>;

    explicit QAVPageControl(ui::Rect frame = {});

    int64_t numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int64_t pages);
    int64_t currentPage() const { return currentPage_; }
    void setCurrentPage(int64_t page);
    // 0 means the default (4, 4 and 6 points).
    void setIndicatorDiameter_w(double w);
    void setIndicatorDiameter_h(double h);
    void setIndicatorDistance(double d);
    // Absent means the default colours.
    std::optional<ui::Color> pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(std::optional<ui::Color> c);
    std::optional<ui::Color> currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(std::optional<ui::Color> c);
    // Recolours the strip there is; no rebuild.
    void setContainerBackgroundColor(std::optional<ui::Color> c);
    void setPageIndicatorTintStyle(IndicatorStyle style) { pageIndicatorTintStyle_ = std::move(style); }
    void setCurrentPageIndicatorTintStyle(IndicatorStyle style) { currentPageIndicatorTintStyle_ = std::move(style); }

    void resetContainerView();

    static ui::Color defaultPageIndicatorTintColor();
    static ui::Color defaultCurrentPageIndicatorTintColor();
    static ui::Color defaultContainerBackgroundColor();

    const std::vector<std::shared_ptr<ui::ImageView>>& indicatorViews() const { return indicatorViews_; }

private:
    int64_t numberOfPages_ = 0;
    int64_t currentPage_ = 0;
    double indicatorDiameter_w_ = 0, indicatorDiameter_h_ = 0, indicatorDistance_ = 0;
    std::optional<ui::Color> pageIndicatorTintColor_, currentPageIndicatorTintColor_, containerBackgroundColor_;
    IndicatorStyle pageIndicatorTintStyle_, currentPageIndicatorTintStyle_;
    std::shared_ptr<ui::View> containerView_;
    std::vector<std::shared_ptr<ui::ImageView>> indicatorViews_;
};

}  // namespace zarv
