#include "Order/DingdanXiangqingController.h"

#include "Order/DanhaoCell.h"
#include "Order/LogisticsCell.h"
#include "Order/TuikuanViewCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/TableOptions.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace zarv {

void DingdanXiangqingController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("订单详情");
    myTableView_ = pageTable(*this, {.id = "myTableView", .owner = TableOwner::Rows, .insetTop = 65, .startAtTop = true});
    registerCells<LogisticsCell, TuikuanViewCell, DanhaoCell>(*myTableView_);
}

double DingdanXiangqingController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    switch (indexPath.section) {
        case 0: return LogisticsCell::setLogisticsCellHeight();
        case 1: return TuikuanViewCell::setTuikuanViewCellHeight();
        default: return DanhaoCell::setDanhaoCellHeight();
    }
}

std::shared_ptr<ui::TableViewCell> DingdanXiangqingController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        auto cell = tableView.dequeue<LogisticsCell>(indexPath);
        cell->setLogisticsCellWithDict(OrderedItem(dict_));
        cell->setWuLiuView(fnd::bindWeak(this, [](DingdanXiangqingController& self, LogisticsCell&) { self.showLogistics(); }));
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = tableView.dequeue<TuikuanViewCell>(indexPath);
        cell->setTuikuanViewCellWithDict(OrderedItem(dict_));
        // The refund has no page behind it yet.
        cell->setTuikuanButton(nullptr);
        return cell;
    }
    auto cell = tableView.dequeue<DanhaoCell>(indexPath);
    cell->setDanhaoCellWithDict(OrderedItem(dict_));
    return cell;
}

void DingdanXiangqingController::showLogistics() {
    auto page = std::make_shared<ui::ViewController>();
    const ui::Rect bounds = page->view()->bounds();
    page->view()->setBackgroundColor(ui::Color::rgba(1, 0, 0));
    kitLabel(*page->view(), {.frame = {0, 0, bounds.width(), 40}, .size = 30, .color = ui::Color::white(),
                             .alignment = ui::TextAlignment::Center, .text = "我是物流信息"})
        ->setCenter({bounds.width() / 2, bounds.height() / 2});
    push(page);
}

}  // namespace zarv
