/*
 * Builds pages that title their head bar and, once loaded, let a caller's builder fill the view.
 * The goods variant passes no builder and adds a tab bar, whose delegate call leads to showTab;
 * that creates the review list on first use and afterwards only toggles its visibility.
 */
#include "KitPage.h"

#include "Core/HeadNavigationView.h"
#include "Mall/ProductPingjiaController.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/SecondPageTbar.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace sim {

KitPage::KitPage(std::string barTitle, Builder builder) : barTitle_(std::move(barTitle)), builder_(std::move(builder)) {}

void KitPage::viewDidLoad() {
    zarv::QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) {
        bar->setTitle(barTitle_);
        bar->changeStyle(zarv::kHeadNavigationStyleLight);
    }
    // Runs last, so the builder finds the view loaded and the title set; an empty builder is
    // skipped.
    if (auto build = builder_) build(*this);
}

void KitPage::btnLeft() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

namespace {
constexpr double kBarTop = 65;
constexpr double kBarHeight = 44;
}  // namespace

GoodsTabsPage::GoodsTabsPage(int64_t goodsId) : KitPage("商品详情", nullptr), goodsId_(goodsId) {}

void GoodsTabsPage::viewDidLoad() {
    KitPage::viewDidLoad();
    bar_ = zarv::SecondPageTbar::initWithArray({"商品", "详情", "评价"});
    bar_->setFrame({0, kBarTop, view()->bounds().width(), kBarHeight});
    bar_->setBackgroundColor(ui::Color::white());
    bar_->setDelegate(fnd::weakSelfAs<zarv::SecondPageTBarDelegate>(this));
    view()->addSubview(bar_);
}

void GoodsTabsPage::tabBar(zarv::SecondPageTbar&, int64_t index) { showTab(index); }

void GoodsTabsPage::showTab(int64_t index) {
    if (index == kReviewsTab && !reviews_) {
        // The review list, laid under the tab bar without a bar of its own.
        reviews_ = std::make_shared<zarv::ProductPingjiaController>();
        reviews_->setProductId(goodsId_);
        addChildViewController(reviews_);
        const ui::Rect bounds = view()->bounds();
        const double top = kBarTop + kBarHeight;
        // The list gets what remains under both bars: top is 65 + 44 = 109, so an 800-high view
        // leaves 691.
        const ui::Rect frame{0, top, bounds.width(), bounds.height() - top};
        reviews_->view()->setFrame(frame);
        if (auto head = reviews_->headNavigationView()) head->setHidden(true);
        // The origin is zero because the offset of 109 is already in the enclosing view's frame.
        reviews_->list().table()->setFrame({0, 0, frame.width(), frame.height()});
        view()->insertSubviewBelow(reviews_->view(), bar_);
        reviews_->didMoveToParentViewController(shared_from_this());
    }
    // Tabs 0 and 1 hide the list but keep it for the next visit; before its first use there is
    // nothing to hide.
    if (reviews_) reviews_->view()->setHidden(index != kReviewsTab);
}

}  // namespace sim
