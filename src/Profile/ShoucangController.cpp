#include "Profile/ShoucangController.h"

#include "Core/QAVNetworkUtil.h"
#include "Category/ColorHex.h"
#include "Category/VOZedor.h"
#include "Widgets/ZoomTopicCell.h"
#include "Core/AppEnvironment.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/LiebiaoCell.h"
#include "Widgets/PostRowsSection.h"
#include "Widgets/QAVTableView.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

// The page-source code of the favourites page.
constexpr uint64_t kFromFavourites = 16;

// The goods tab says so when it has none.
EmptyState::Texts shoucangEmptyTexts(bool goods) {
    return {"无相关信息", goods ? "没有搜索到相关商品" : "没有搜索到相关帖子"};
}

}  // namespace

ShoucangController::ShoucangController()
    : list_({.pager = {.rowsKey = "myColle", .emptyState = {.empty = shoucangEmptyTexts(false)}}}) {}

void ShoucangController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    postRows_ = postRowsSection(list_.pager(), *this, {.fromType = kFromFavourites, .pushesOnTabBar = true});
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           auto net = env().network();
                           if (tieziBtnSelected_) net->zarvWoDeShoucangStart(start, size, std::move(success), std::move(failed));
                           else net->zarvWoDeZantieStart(start, size, 1, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& table) {
                           table.setFrame(view()->bounds());
                           table.registerCell<ZoomTopicCell>();
                           table.registerCell<LiebiaoCell>();
                           table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                       },
                       .firstPageArrived = [this](int64_t, const fnd::Value&) { rowsAreGoods_ = tieziBtnSelected_; }});
    auto bar = setupLightBar("");
    const double W = view()->bounds().width();
    const double barBottom = bar->frame().maxY();
    for (int tag = 0; tag < 2; ++tag) {
        auto btn = std::make_shared<ui::Button>(ui::Rect{tag * 70 + (W - 140) / 2, barBottom - 7 - 29, 70, 29},
                                                ui::ButtonType::Custom);
        btn->setTag(tag);
        btn->setTitle(tag == 0 ? "帖子" : "商品");
        btn->setTitleColor(greyLevel(tag == 0 ? 71 : 153));
        btn->titleLabel()->setFont(ui::Font::systemFont(14));
        btn->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ShoucangController& self, ui::Control& sender) {
                           self.switchBtnClick(static_cast<ui::Button&>(sender));
                       }));
        view()->addSubview(btn);
        (tag == 0 ? tieziBtn_ : shangpinBtn_) = btn;
    }
}

void ShoucangController::switchBtnClick(ui::Button& sender) {
    tieziBtnSelected_ = sender.tag() == 1;
    if (auto b = tieziBtn_.lock()) b->setTitleColor(greyLevel(tieziBtnSelected_ ? 153 : 71));
    if (auto b = shangpinBtn()) b->setTitleColor(greyLevel(tieziBtnSelected_ ? 71 : 153));
    PagedRows::Options& pager = list_.options().pager;
    pager.rowsKey = tieziBtnSelected_ ? "ps" : "myColle";
    pager.totalKey = tieziBtnSelected_ ? "ptotal" : "total";
    pager.emptyState.empty = shoucangEmptyTexts(tieziBtnSelected_);
    list_.reload();
}

std::shared_ptr<ui::TableViewCell> ShoucangController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    const Favourite row = list_.row(indexPath.row);
    if (rowsAreGoods_) {
        auto cell = table.dequeue<LiebiaoCell>(indexPath);
        cell->setUpLiebiaoCellWithDict(row.goods());
        return cell;
    }
    return postRows_.cell(table, indexPath);
}

double ShoucangController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (rowsAreGoods_) return LiebiaoCell::kHeight;
    return postRows_.height(indexPath.row, table.bounds().width());
}

void ShoucangController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRow(indexPath, true);
    if (!rowsAreGoods_) {
        postRows_.select(table, indexPath);
        return;
    }
    VOZedorProduct::productJumpTargetMessage(
        list_.row(indexPath.row).goods().value(), shared_from_this(),
        fnd::bindWeak(this, [](ShoucangController& self, const std::shared_ptr<ui::ViewController>& page) { self.pushOnTabBar(page); }));
}

}  // namespace zarv
