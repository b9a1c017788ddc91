/*
 * Shows a grid of category tags under a search bar, with a ranking entry between them outside the
 * shopping mode. Loading the view sends the tag request and builds the fixed views; the reply
 * stores the tags, sets the ranking picture and has setFlowLayout create the grid, which then
 * reads its count, cells and sizes from btnArray_. Tapping a tag or searching pushes a result
 * page. isShopping_ is read for the request, for the layout and for the pushed page, so it should
 * hold one value from loading onwards.
 */
#include "Item/LeibieController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Core/Tag.h"
#include "Core/TagPageReply.h"
#include "Item/BtnCollectionViewCell.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/SearchTopBar.h"
#include "Item/ZoomRankViewController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kLeibieBarHeight = SearchTopBar::kHeight;
// The plain grid starts 71 lower than the shopping one, which leaves room for the ranking entry.
constexpr double kShoppingGridTop = 140;
constexpr double kPlainGridTop = 211;
constexpr double kRankEntryHeight = 86;

}  // namespace

void LeibieController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    btnArray_ = {};
    // The reply's handler uses views that buildViews makes, so it has to run later than that call.
    updateFenLeiBtnView();
    view()->setUserInteractionEnabled(true);
    hideLightBar();
    buildViews();
    // topBar_ is filled by buildViews, so the delegate can be set only after it.
    topBar_.searchBar->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    view()->setBackgroundColor(ui::Color::white());
}

void LeibieController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // Puts the keyboard away when another page covers this one or it is popped.
    topBar_.searchBar->resignFirstResponder();
}

// Places the views for the plain mode. The mode takes effect with the reply, when setFlowLayout
// hides or shows the ranking entry and moves the heading.
void LeibieController::buildViews() {
    const double W = view()->bounds().width();
    topBar_ = SearchTopBar::make(W, "搜索晒物、商品", "search.bar", fnd::bindWeak(this, &LeibieController::backBtnClick));
    view()->addSubview(topBar_.view);

    // The ranking entry sits under the bar; the heading follows it, 10 below it in the shopping mode.
    paiHangView_ = kitView(*view(), {.frame = {10, kLeibieBarHeight + 5, W - 20, kRankEntryHeight - 10},
                                     .cornerRadius = 4,
                                     .clips = true,
                                     .id = "category.ranking"});
    paihangImage_ = kitImageView(*paiHangView_, {.frame = paiHangView_->bounds(), .image = ui::Image::named("默认图500.png")});
    kitLabel(*paiHangView_, {.frame = {10, paiHangView_->bounds().height() - 24, W - 40, 16},
                             .size = 13,
                             .weight = FontWeight::Bold,
                             .color = ui::Color::white(),
                             .text = "本周Zarv排行"});
    paiHangView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](LeibieController& self, ui::GestureRecognizer&) { self.paiHangBtnClick(); })));

    fenLeiLabel_ =
        kitLabel(*view(), {.frame = {20, kPlainGridTop - 35, W - 40, 20},
                           .size = 15,
                           .color = Palette::body,
                           .text = "全部分类"});
}

// Asks for the tags of the current mode. The failure block is empty, so a failed request changes
// nothing on the page.
void LeibieController::updateFenLeiBtnView() {
    env().network()->seachTagPage(
        isShopping_ ? 2 : 1,
        fnd::bindWeak(this, [](LeibieController& self, int64_t, const std::string&, const fnd::Value& data) {
            const TagPageReply reply(data);
            // Has to be stored before setFlowLayout, since the new grid takes its items from
            // btnArray_.
            self.btnArray_ = reply.tags();
            self.paihangImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
            self.paihangImage_->setClipsToBounds(true);
            self.paihangImage_->setImageWithURL(reply.rankPicture(), ui::Image::named("默认图500.png"));
            self.setFlowLayout();
        }),
        {});
}

void LeibieController::setFlowLayout() {
    const ui::Rect bounds = view()->bounds();
    auto layout = std::make_shared<EqualSpaceFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::Vertical);
    layout->setMinimumInteritemSpacing(12);
    layout->setMinimumLineSpacing(15);
    layout->setSectionInset({10, 0, 10, 10});
    layout->setDelegate(fnd::weakSelfAs<EqualSpaceFlowLayoutDelegate>(this));

    double top = kPlainGridTop;
    if (isShopping_) {
        paiHangView_->setHidden(true);
        bViewConstrint_ = 10;
        top = kShoppingGridTop;
    } else {
        paiHangView_->setHidden(false);
        bViewConstrint_ = 96;
    }
    // The heading keeps 35 above the grid, 15 of them free below its own 20: y is 105 in the
    // shopping mode and 176 otherwise.
    fenLeiLabel_->setFrame({20, top - 35, bounds.width() - 40, 20});

    // Each reply lays the grid out anew.
    if (collectionView_) collectionView_->removeFromSuperview();
    // The grid takes the rest of the view below top: a view 568 high leaves 357 in the plain mode.
    collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect{0, top, bounds.width(), bounds.height() - top}, layout);
    collectionView_->setAccessibilityIdentifier("category.grid");
    collectionView_->setBackgroundColor(ui::Color::white());
    collectionView_->registerCell<BtnCollectionViewCell>();
    // The controller holds the grid, so it passes itself weakly to avoid a cycle of owners.
    collectionView_->setDataSource(fnd::weakSelfAs<ui::CollectionViewDataSource>(this));
    collectionView_->setCollectionDelegate(fnd::weakSelfAs<EqualSpaceFlowLayoutDelegate>(this));
    view()->addSubview(collectionView_);
}

int64_t LeibieController::numberOfItems(ui::CollectionView&, int64_t) { return static_cast<int64_t>(btnArray_.size()); }

std::shared_ptr<ui::CollectionViewCell> LeibieController::cellForItem(ui::CollectionView& cv, ui::IndexPath path) {
    return dequeueFilled<BtnCollectionViewCell>(cv, path, &BtnCollectionViewCell::setBtnCollectionViewCellWithDict,
                                                btnArray_.at(static_cast<size_t>(path.row)));
}

// The width follows the name: up to 30 measured gives kMinItemWidth, above that 40 is added, so 45
// becomes 85. The name is measured within the grid's width less 20; the height is fixed.
ui::Size LeibieController::sizeForItem(ui::CollectionView& cv, const ui::CollectionViewFlowLayout&, ui::IndexPath path) {
    const double W = cv.bounds().width();
    const std::string name = btnArray_.at(static_cast<size_t>(path.row)).name();
    const double measured = sizeWithFont(name, ui::Font::systemFont(15), {W - 20, kItemHeight}).width;
    return {measured <= 30 ? kMinItemWidth : measured + 40, kItemHeight};
}

void LeibieController::didSelectItem(ui::CollectionView&, ui::IndexPath path) {
    // A row outside the current tags is ignored, so at below is not reached with a bad index. The
    // negative test comes first because the cast would turn such a row into a huge number.
    if (path.row < 0 || static_cast<size_t>(path.row) >= btnArray_.size()) return;
    push(MainScreeningResultViewController::forTag(btnArray_.at(static_cast<size_t>(path.row)).id(), !isShopping_));
}

// Opens the results for the typed text, with the same mode flag a tapped tag passes, and then
// gives up the keyboard.
void LeibieController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    push(MainScreeningResultViewController::forText(bar.text(), !isShopping_));
    bar.resignFirstResponder();
}

void LeibieController::backBtnClick() {
    pop();
}

void LeibieController::paiHangBtnClick() { push(std::make_shared<ZoomRankViewController>()); }  // all circles

}  // namespace zarv
