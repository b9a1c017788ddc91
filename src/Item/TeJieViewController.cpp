#include "Item/TeJieViewController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Widgets/LiebiaoCell.h"
#include "Core/VOZedorProduct.h"
#include "Widgets/QAVTableView.h"
#include "foundation/BindWeak.h"
#include "ui/NavigationController.h"

namespace zarv {

TeJieViewController::TeJieViewController() : QAVListPage(Options{}) {}
TeJieViewController::~TeJieViewController() = default;

void TeJieViewController::viewDidLoad() {
    // The mode decides the reply's keys before the list is built and asks for its first page.
    Options& options = editOptions();
    options.pager.rowsKey = isShangPin_ ? "phm" : "ps";
    options.pager.totalKey = isShangPin_ ? "totalp" : "ptotal";
    options.pager.pageSize = 10;
    options.insetTop = 65;
    options.insetBottom = 0;
    options.pager.emptyState.waiting.title = "无相关信息";
    options.pager.emptyState.waiting.content = "没有搜索到相关商品";
    QAVListPage::viewDidLoad();
    setupLightBar(titleStr_);
}

void TeJieViewController::setupTableView(QAVTableView& table) {
    table.registerCell<LiebiaoCell>();
    table.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void TeJieViewController::requestPage(int64_t start, int64_t, NetworkResultBlock success, NetworkResultBlock failed) {
    auto api = env().network();
    if (isShangPin_) api->zarvMoreShangPinWithWordid(wordid_, articleid_, start, std::move(success), std::move(failed));
    else api->zarvMycheapWithUid(QAVLoginUtil::selfUid(), static_cast<uint64_t>(start), std::move(success), std::move(failed));
}

std::shared_ptr<ui::TableViewCell> TeJieViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeue<LiebiaoCell>(indexPath);
    cell->setUpLiebiaoCellWithDict(Goods(row(indexPath.row)));
    return cell;
}

void TeJieViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    VOZedorProduct::productJumpTargetMessage(row(indexPath.row), shared_from_this(),
                                             fnd::bindWeak(this, &TeJieViewController::push));
}

}  // namespace zarv
