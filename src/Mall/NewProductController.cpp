/*
 * Runs a page made of two parts that slide vertically in and out of view. viewDidLoad makes the
 * head bar, the bottom strip and the table; the second scroller, its tab bar, the hint and the
 * button are made on first use and kept. Both scrollers report to the same callbacks, so their
 * tags decide which part a drag belongs to. Scrolling changes only the head bar's alpha or the
 * hint, and a release past the pull distance starts the animated switch.
 */
#include "Mall/NewProductController.h"

#include <algorithm>

#include "Category/ViewFrame.h"
#include "Mall/EvaluationCell.h"
#include "Mall/FirstEvaluationCell.h"
#include "Mall/ProductMgeCell.h"
#include "Mall/StoreViewCell.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SecondPageTbar.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Log.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr const char* kNewProductPlainCell = "UITableViewCell";

}  // namespace

void NewProductController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);
    const double W = view()->bounds().width(), H = view()->bounds().height();

    headView_ = kitView(*view(), {.frame = {0, 0, W, 64}, .background = ui::Color::rgba(0, 0, 0, 0.1), .id = "page.head"});
    kitButton(*headView_,
              {.frame = {0, 20, 50, 44}, .image = ui::Image::named("返回"), .action = fnd::bindWeak(this, &NewProductController::backBtn)});
    botomView_ = kitView(*view(), {.frame = {0, H - 49, W, 49}, .background = ui::Color::white()});
    kitView(*botomView_, {.frame = {0, 0, W, 0.5}, .background = Palette::rule});

    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setAccessibilityIdentifier("page.table");
    myTableView_->setRefreshDelegate(this);
    // Stops 49 short of the view's end, the room the bottom strip takes.
    myTableView_->setFrame({0, 0, W, H - 49});
    myTableView_->setTag(kFirstPageTag);
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // A short first page still follows the finger past its end.
    myTableView_->setAlwaysBounceVertical(true);
    registerCells<ProductMgeCell, StoreViewCell, FirstEvaluationCell, EvaluationCell>(*myTableView_);
    myTableView_->registerCell<ui::TableViewCell>(kNewProductPlainCell);
    // Placed under the head bar, so the rows scroll beneath its translucent ground.
    view()->insertSubviewBelow(myTableView_, headView_);
}

std::shared_ptr<ui::TableViewCell> NewProductController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    std::shared_ptr<ui::TableViewCell> cell;
    if (indexPath.section == 1) {
        cell = tableView.dequeueReusableCell(kNewProductPlainCell);
    } else {
        switch (indexPath.row) {
        case 0: cell = tableView.dequeue<ProductMgeCell>(indexPath); break;
        case 1: cell = tableView.dequeue<FirstEvaluationCell>(indexPath); break;
        case 2: cell = tableView.dequeue<EvaluationCell>(indexPath); break;
        // Rows 3 to 9 all take this cell, and heightForRow gives them no height.
        default: cell = tableView.dequeue<StoreViewCell>(indexPath); break;
        }
    }
    // Rows of no height show nothing of their content.
    cell->setClipsToBounds(true);
    return cell;
}

double NewProductController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.section == 1) return 60;
    switch (indexPath.row) {
    // Rows 0 and 2 are measured from empty records; row 1 and the rows from 3 on fall to the
    // default of 0.
    case 0: return ProductMgeCell::setProductMgeCellHeightWithDict(Goods(), table.bounds().width());
    case 2: return EvaluationCell::setEvaluationCellHeightWithDict(Review(), false, table.bounds().width());
    default: return 0;
    }
}

double NewProductController::barAlphaForOffset(double y) {
    if (y < 10) return 0.1;
    // An offset of 123 gives 0.4. Offsets from 10 to 30 compute to less than 0.1 and are raised to
    // it, and just below 246 the value nears 0.8, so the alpha does not jump at either limit.
    if (y < 246) return std::max(static_cast<double>(static_cast<float>(y) / 307.5f), 0.1);
    return 0.8;
}

const std::shared_ptr<ui::ScrollView>& NewProductController::secondPage() {
    if (!secScrollView_) {
        const double W = view()->bounds().width(), H = view()->bounds().height();
        // Starts with its top at the table's lower edge, so the first switch slides it up from
        // there.
        secScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, H - 49, W, H - 158});
        secScrollView_->setAccessibilityIdentifier("goods.secondScroller");
        secScrollView_->setDelegate(fnd::weakSelfAs<ui::ScrollViewDelegate>(this));
        secScrollView_->setPagingEnabled(true);
        secScrollView_->setShowsVerticalScrollIndicator(false);
        secScrollView_->setTag(kSecondPageTag);
        // The content is 10 higher than the frame, H − 148 against H − 158, which leaves the
        // scroller something to scroll even while it is empty.
        secScrollView_->setContentSize({0, H - 148});
        secScrollView_->setBackgroundColor(ui::Color::white());
        view()->addSubview(secScrollView_);
    }
    return secScrollView_;
}

const std::shared_ptr<ui::Label>& NewProductController::hintLabel() {
    if (!secPageHeaderLabel_) {
        secPageHeaderLabel_ = makeKitLabel({.frame = {0, 117, view()->bounds().width(), 21}, .size = 12,
                                            .alignment = ui::TextAlignment::Center, .id = "goods.pullBackHint"});
        secPageHeaderLabel_->setAlpha(0);
    }
    return secPageHeaderLabel_;
}

void NewProductController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (scrollView.tag() == kFirstPageTag) {
        if (headView_) headView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, barAlphaForOffset(y)));
        return;
    }
    if (scrollView.tag() != kSecondPageTag) return;
    auto label = hintLabel();
    // Pulling down makes y negative: −40 gives an alpha of 0.5 and −80 gives 1.
    label->setAlpha(y / -kPullDistance);
    // At exactly −80 neither branch runs and the hint keeps its last text.
    if (y > -kPullDistance && y < 0) {
        label->setText("下拉，回到宝贝详情");
        // The check keeps the many scroll events of one pull from adding the label again.
        if (label->superview() != view()) view()->addSubview(label);
    } else if (y < -kPullDistance) {
        label->setText("释放，回到宝贝详情");
    }
}

void NewProductController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    const double y = scrollView.contentOffset().y;
    if (scrollView.tag() == kFirstPageTag) {
        // The offset at which the content's end meets the table's lower edge. With H 667 and
        // content 1000 high it is 382, so a release beyond 462 switches pages.
        const double end = scrollView.contentSize().height - view()->bounds().height() + 49;
        if (y > end + kPullDistance) showSecondPage();
    } else if (scrollView.tag() == kSecondPageTag) {
        if (y < -kPullDistance) showFirstPage(false);
    }
}

void NewProductController::showSecondPage() {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    auto second = secondPage();
    if (!topBar_) {
        topBar_ = SecondPageTbar::initWithArray({"商品详情", "相关Zarv文", "热卖推荐"});
        topBar_->setAccessibilityIdentifier("goods.tabs");
        topBar_->setFrame({0, 65, W, 44});
        topBar_->setDelegate(fnd::weakSelfAs<SecondPageTBarDelegate>(this));
        view()->addSubview(topBar_);
    }
    topBar_->setHidden(false);
    // secondPage() may just have added the scroller above the strip; raising the strip keeps the
    // scroller from covering it during the slide.
    view()->bringSubviewToFront(botomView_);
    if (!backToTopBtn_) {
        backToTopBtn_ = makeKitButton({.frame = {W - 55, H - 109, 40, 40}, .image = ui::Image::named("srp_scroll_2_top_btn@2x"),
                                       .action = fnd::bindWeak(this, &NewProductController::backToTopView), .id = "goods.backToTop"});
    }
    backToTopBtn_->setHidden(false);
    view()->addSubview(backToTopBtn_);
    // The animation block captures the views themselves rather than the controller, so it keeps
    // them alive without holding the page.
    auto table = myTableView_;
    auto bar = topBar_;
    ui::Animation::animateWithDuration(0.5, 0, ui::AnimationOptionNone, [bar, second, table, W, H] {
        bar->setFrame({0, 65, W, 44});
        // 109 is the tab bar's lower edge, 65 + 44, and the height H − 158 ends the scroller at H
        // − 49, where the bottom strip starts.
        second->setFrame({0, 109, W, H - 158});
        // With H 667 the table is 618 high and its lower edge lands at −117, above the view.
        table->setFrame({0, -735, W, H - 49});
    });
}

// toTop tells the two ways back apart: the button also sends the table to offset 0, while a pull
// leaves its offset alone.
void NewProductController::showFirstPage(bool toTop) {
    const double W = view()->bounds().width(), H = view()->bounds().height();
    if (backToTopBtn_) backToTopBtn_->setHidden(true);
    if (!toTop) view()->bringSubviewToFront(botomView_);
    auto table = myTableView_;
    auto bar = topBar_;
    auto second = secondPage();
    auto label = hintLabel();
    ui::Animation::animateWithDuration(
        0.5, 0, ui::AnimationOptionNone,
        [bar, second, table, label, W, H, toTop] {
            if (bar) bar->setFrame({0, H, W, 44});
            // Parks the scroller below the view, directly under the tab bar's place at H, from
            // where the next switch brings both up again.
            second->setFrame({0, H + 44, W, H - 158});
            if (toTop) table->setContentOffset({0, 0});
            table->setFrame({0, 0, W, H - 49});
            label->setAlpha(0);
        },
        fnd::bindWeak(this, [](NewProductController& self, bool) {
            // Hidden only once the slide has ended, so the bar stays visible while it moves out.
            if (self.topBar_) self.topBar_->setHidden(true);
        }));
}

void NewProductController::backToTopView() { showFirstPage(true); }

void NewProductController::tabBar(SecondPageTbar&, int64_t index) {
    fnd::Log::info("顶部的第" + std::to_string(index) + "个");
}

void NewProductController::backBtn() {
    pop();
}

}  // namespace zarv
