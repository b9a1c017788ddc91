/*
 * Keeps the page index, the title bar and the scroll offset in step. A tap on a title sets the
 * index and moves the offset, while a swipe goes the other way: the index is read back from the
 * offset and passed to the bar. The child is told it will show after a tap or once a swipe has
 * come to rest, not while the content moves. The bar and the scroll view are made on first use and
 * join the page's view at that moment, so the order of first use decides which lies on top.
 */
#include "Widgets/ContainerViewController.h"

#include <cmath>

#include "Core/AppEnvironment.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ViewWillShow.h"
#include "foundation/NotificationCenter.h"

namespace zarv {

ContainerViewController::ContainerViewController(std::vector<std::shared_ptr<ui::ViewController>> viewControllers)
    : viewControllers_(std::move(viewControllers)) {}

void ContainerViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgba(1, 1, 1, 0.95));
}

std::shared_ptr<Topbar> ContainerViewController::topbar() {
    if (!topbar_) {
        topbar_ = std::make_shared<Topbar>(ui::Rect{0, kTopbarY, view()->frame().width(), kTopbarHeight});
        topbar_->setBackgroundColor(ui::Color::white());
        kitView(*topbar_, {.frame = {0, topbar_->bounds().height() - 0.5, topbar_->bounds().width(), 0.5},
                           .background = Topbar::kRuleColor});
        // The page is set first because the callback looks up the child by currentPage_.
        topbar_->setBlockHandler(fnd::bindWeak(this, [](ContainerViewController& self, int64_t page) {
            self.setCurrentPage(page);
            self.callbackSubViewControllerWillShow();
        }));
        view()->addSubview(topbar_);
    }
    return topbar_;
}

std::shared_ptr<ui::ScrollView> ContainerViewController::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<ui::ScrollView>(view()->bounds());
        scrollView_->setBackgroundColor(ui::Color::clear());
        // The container owns the scroll view, so the delegate link back is weak; a strong one
        // would keep both alive.
        scrollView_->setDelegate(fnd::weakSelfAs<ui::ScrollViewDelegate>(this));
        scrollView_->setShowsHorizontalScrollIndicator(false);
        scrollView_->setShowsVerticalScrollIndicator(false);
        scrollView_->setBounces(false);
        scrollView_->setPagingEnabled(true);
        view()->addSubview(scrollView_);
    }
    return scrollView_;
}

void ContainerViewController::setViewControllers(const std::vector<std::shared_ptr<ui::ViewController>>& children) {
    viewControllers_ = children;
    // The scroll view covers the whole view, so it is asked for before the bar; made after it, it
    // would be added on top of the bar.
    auto sv = scrollView();
    const double w = sv->frame().width(), h = sv->frame().height();
    // This needs a container already held by a shared_ptr, so the children cannot be laid out from
    // the constructor.
    auto self = shared_from_this();
    double x = 0;
    std::vector<std::optional<std::string>> titles;
    for (const auto& child : viewControllers_) {
        addChildViewController(child);  // tells the child it will move here
        child->view()->setFrame({x, kTopbarHeight, w, h});
        sv->addSubview(child->view());
        child->didMoveToParentViewController(self);
        x += w;
        // An untitled child still takes a place in the list, so that title and page indexes match.
        titles.push_back(child->title().empty() ? std::nullopt : std::optional<std::string>(child->title()));
    }
    // Three pages of 375 give a content width of 1125; the height of 0 leaves nothing to scroll
    // vertically.
    sv->setContentSize({x, 0});
    topbar()->setTitles(titles);
}

void ContainerViewController::postPage(int64_t page) {
    env().notifications().post(kScrollViewDidEnd, {}, fnd::Value::dict({{"page", std::to_string(page)}}));
}

// Rounds toward 0: at width 375, offset 374 is still page 0 and 375 is page 1. A view without
// width counts as page 0, which avoids dividing by 0.
int64_t ContainerViewController::pageOfOffset(const ui::ScrollView& sv) const {
    const double w = sv.frame().width();
    return w > 0 ? static_cast<int64_t>(std::trunc(sv.contentOffset().x / w)) : 0;
}

void ContainerViewController::setCurrentPage(int64_t page) {
    currentPage_ = page;
    postPage(page);
    auto sv = scrollView();
    sv->setContentOffset({static_cast<double>(page) * sv->frame().width(), 0});
}

void ContainerViewController::scrollViewDidScroll(ui::ScrollView& sv) {
    const int64_t page = pageOfOffset(sv);
    topbar()->setCurrentPage(page);
    currentPage_ = page;
    if (&sv == scrollView_.get()) {
        auto mark = topbar()->markView();
        if (mark) {
            // The marker follows the offset itself, not the page, so it glides while the
            // highlighted title jumps.
            ui::Rect f = mark->frame();
            f.origin.x = sv.contentOffset().x / Topbar::markerDivision(viewControllers_.size());
            mark->setFrame(f);
        }
    }
}

void ContainerViewController::scrollViewDidEndDecelerating(ui::ScrollView& sv) {
    postPage(currentPage_);
    const int64_t page = pageOfOffset(sv);
    topbar()->setCurrentPage(page);
    currentPage_ = page;
    callbackSubViewControllerWillShow();
}

void ContainerViewController::callbackSubViewControllerWillShow() {
    // Covers an empty container and an index past the last child; a child that is no ViewWillShow
    // is passed over.
    if (currentPage_ < 0 || currentPage_ >= static_cast<int64_t>(viewControllers_.size())) return;
    if (auto* listener = dynamic_cast<ViewWillShow*>(viewControllers_[static_cast<size_t>(currentPage_)].get()))
        listener->viewWillShow();
}

}  // namespace zarv
