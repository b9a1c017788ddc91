#include "Item/LeibieController.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TextSize.h"
#include "Core/Tag.h"
#include "Item/BtnCollectionViewCell.h"
#include "Item/MainScreeningResultViewController.h"
#include "Item/ZoomRankViewController.h"
#include "Core/BarImage.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The light navigation bar's grey, under the page's own bar.
const ui::Color kLeibieBarColor = ui::Color::rgba(246 / 255.0, 246 / 255.0, 246 / 255.0);

ui::Color greyShade(double v) { return ui::Color::rgba(v, v, v); }

constexpr double kLeibieBarHeight = 65;
constexpr double kShoppingGridTop = 140;
constexpr double kPlainGridTop = 211;
constexpr double kRankEntryHeight = 86;

}  // namespace

void LeibieController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    btnArray_ = fnd::Value::array();
    updateFenLeiBtnView();
    view()->setUserInteractionEnabled(true);
    if (auto bar = headNavigationView()) {
        bar->changeStyle(kHeadNavigationStyleLight);
        bar->setHidden(true);
    }
    buildViews();
    fenLeiLabel_->setFont(ui::Font::systemFont(15));
    searchBar_->setDelegate(fnd::weakSelfAs<ui::SearchBarDelegate>(this));
    view()->setBackgroundColor(ui::Color::white());
}

void LeibieController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    searchBar_->resignFirstResponder();
}

void LeibieController::buildViews() {
    const double W = ui::Screen::main().bounds().width();
    topBar_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kLeibieBarHeight});
    topBar_->setBackgroundColor(kLeibieBarColor);
    backButton_ = std::make_shared<ui::Button>(ui::Rect{0, 20, 44, 44}, ui::ButtonType::Custom);
    backButton_->setImage(backArrowImage(kHeadNavigationStyleLight));
    backButton_->addAction(ui::TouchUpInside,
                           fnd::bindWeak(this, [](LeibieController& self, ui::Control&) { self.backBtnClick(); }));
    topBar_->addSubview(backButton_);
    searchBar_ = std::make_shared<ui::SearchBar>(ui::Rect{44, 20, W - 54, 44});
    searchBar_->setAccessibilityIdentifier("searchBar");
    searchBar_->setBarTintColor(kLeibieBarColor);
    searchBar_->searchField()->setBackgroundColor(ui::Color::white());
    searchBar_->setPlaceholder("搜索晒物、商品");
    topBar_->addSubview(searchBar_);
    view()->addSubview(topBar_);

    // The ranking entry sits under the bar; the heading follows it, 10 below it in the shopping mode.
    paiHangView_ = std::make_shared<ui::View>(ui::Rect{10, kLeibieBarHeight + 5, W - 20, kRankEntryHeight - 10});
    paiHangView_->setAccessibilityIdentifier("paiHangView");
    paiHangView_->setCornerRadius(4);
    paiHangView_->setClipsToBounds(true);
    paihangImage_ = std::make_shared<ui::ImageView>(paiHangView_->bounds());
    paihangImage_->setImage(ui::Image::named("默认图500.png"));
    paiHangView_->addSubview(paihangImage_);
    auto rankLab = std::make_shared<ui::Label>(ui::Rect{10, paiHangView_->bounds().height() - 24, W - 40, 16});
    rankLab->setText("本周Zarv排行");
    rankLab->setFont(ui::Font::boldSystemFont(13));
    rankLab->setTextColor(ui::Color::white());
    paiHangView_->addSubview(rankLab);
    paiHangView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](LeibieController& self, ui::GestureRecognizer&) { self.paiHangBtnClick(); })));
    view()->addSubview(paiHangView_);

    fenLeiLabel_ = std::make_shared<ui::Label>(ui::Rect{20, kPlainGridTop - 35, W - 40, 20});
    fenLeiLabel_->setText("全部分类");
    fenLeiLabel_->setTextColor(greyShade(0.2));
    view()->addSubview(fenLeiLabel_);
}

void LeibieController::updateFenLeiBtnView() {
    QAVNetworkUtil::sharedInstance()->seachTagPage(
        isShopping_ ? 2 : 1,
        fnd::bindWeak(this, [](LeibieController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.btnArray_ = arrayForKey(data, "tags");
            if (!self.btnArray_.isArray()) self.btnArray_ = fnd::Value::array();
            self.paihangImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
            self.paihangImage_->setClipsToBounds(true);
            self.paihangImage_->setImageWithURL(stringValueForKey(data, "rankpic"), ui::Image::named("默认图500.png"));
            self.setFlowLayout();
        }),
        {});
}

void LeibieController::setFlowLayout() {
    const ui::Rect screen = ui::Screen::main().bounds();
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
    fenLeiLabel_->setFrame({20, top - 35, screen.width() - 40, 20});

    // Each reply lays the grid out anew.
    if (collectionView_) collectionView_->removeFromSuperview();
    collectionView_ = std::make_shared<ui::CollectionView>(ui::Rect{0, top, screen.width(), screen.height() - top}, layout);
    collectionView_->setAccessibilityIdentifier("collectionView");
    collectionView_->setBackgroundColor(ui::Color::white());
    collectionView_->registerCell<BtnCollectionViewCell>();
    collectionView_->setDataSource(fnd::weakSelfAs<ui::CollectionViewDataSource>(this));
    collectionView_->setCollectionDelegate(fnd::weakSelfAs<EqualSpaceFlowLayoutDelegate>(this));
    view()->addSubview(collectionView_);
}

int64_t LeibieController::numberOfItems(ui::CollectionView&, int64_t) { return static_cast<int64_t>(btnArray_.size()); }

std::shared_ptr<ui::CollectionViewCell> LeibieController::cellForItem(ui::CollectionView& cv, ui::IndexPath path) {
    auto cell = cv.dequeue<BtnCollectionViewCell>(path);
    cell->setBtnCollectionViewCellWithDict(safeObjectAtIndex(btnArray_, static_cast<size_t>(path.row)));
    return cell;
}

ui::Size LeibieController::sizeForItem(ui::CollectionView&, const ui::CollectionViewFlowLayout&, ui::IndexPath path) {
    const double W = ui::Screen::main().bounds().width();
    const std::string name = Tag(safeObjectAtIndex(btnArray_, static_cast<size_t>(path.row))).name();
    const double measured = sizeWithFont(name, ui::Font::systemFont(15), {W - 20, kItemHeight}).width;
    return {measured <= 30 ? kMinItemWidth : measured + 40, kItemHeight};
}

void LeibieController::didSelectItem(ui::CollectionView&, ui::IndexPath path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= btnArray_.size()) return;
    const int64_t tagId = Tag(btnArray_.at(static_cast<size_t>(path.row))).id();
    pushResults([tagId](MainScreeningResultViewController& page) { page.setTagId(tagId); });
}

void LeibieController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string text = bar.text();
    pushResults([text](MainScreeningResultViewController& page) { page.setScreeningStr(text); });
    bar.resignFirstResponder();
}

void LeibieController::backBtnClick() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void LeibieController::paiHangBtnClick() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<ZoomRankViewController>(), true);  // all circles
}

void LeibieController::pushResults(const std::function<void(MainScreeningResultViewController&)>& configure) {
    auto page = std::make_shared<MainScreeningResultViewController>();
    page->setShowLeft(!isShopping_);
    configure(*page);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

}  // namespace zarv
