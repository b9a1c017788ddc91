#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace zarv {

// The paged body of a keyboard panel (the emoticons, the more-actions keys): a scroll view over
// the whole panel that pages sideways without scroll bars and tells the panel when it scrolls,
// and in front of it a 20 × 10 page control centred on the panel. The panel puts its keys on the
// scroll view's pages.
class KeyboardPages {
public:
    struct Options {
        std::weak_ptr<ui::ScrollViewDelegate> delegate;
        // The page control's top, from the panel's top.
        double pageControlTop = 0;
        std::string scrollViewId;
        std::string pageControlId;
    };

    // Adds the scroll view and the page control to the panel; one page to begin with.
    void build(ui::View& panel, const Options& options);

    // The scroll view's content `pages` of its widths wide, and as many dots.
    void setPages(int64_t pages);
    // The current dot: the page under the middle of the scroll view.
    void showPageUnderMiddle();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }

private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
};

}  // namespace zarv
