#include "Mall/ProductPingjiaController.h"

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Mall/ProductPingjiaCell.h"
#include "Widgets/QAVTableView.h"

namespace zarv {

ProductPingjiaController::ProductPingjiaController()
    : list_({.pager = {.rowsKey = "appraises", .totalKey = "appraisetotal", .pageSize = kPageSize},
             // The list starts below the bar: no inset of its own.
             .insetTop = 0}) {}

void ProductPingjiaController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    list_.load(*this, {.request = [this](int64_t start, int64_t size, NetworkResultBlock success, NetworkResultBlock failed) {
                           env().network()->getNewPingjiaListProductid(productId_, start, size, std::move(success), std::move(failed));
                       },
                       .setupTable = [this](QAVTableView& tableView) {
                           const ui::Rect bounds = view()->bounds();
                           tableView.setFrame({0, 65, bounds.width(), bounds.height() - 65});
                           tableView.setSeparatorStyle(ui::TableView::SeparatorStyle::None);
                           tableView.registerCell<ProductPingjiaCell>();
                       }});
    setupLightBar("评价");
}

std::shared_ptr<ui::TableViewCell> ProductPingjiaController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<ProductPingjiaCell>(indexPath);
    cell->setProductPingjiaCellWithDict(list_.row(indexPath.row));
    cell->lineView()->setHidden(indexPath.row == 0);
    return cell;
}

double ProductPingjiaController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    return ProductPingjiaCell::setProductPingjiaCellHeightWithDict(list_.row(indexPath.row), table.bounds().width());
}

void ProductPingjiaController::didSelectRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    tableView.deselectRow(indexPath, false);
}

}  // namespace zarv
