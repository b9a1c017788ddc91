/*
 * Shows one order record as a table of three sections, each described by closures for its height
 * and its cell. `viewDidLoad` has `makeSections` build the list and gives it to the table, which
 * runs the closures to fill the cells from `dict_`. A touch on the logistics area comes back as
 * `showLogistics`, which pushes a page.
 */
#include "Order/DingdanXiangqingController.h"

#include "Order/DanhaoCell.h"
#include "Order/LogisticsCell.h"
#include "Order/TuikuanViewCell.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/SectionList.h"
#include "Widgets/TableOptions.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace zarv {

void DingdanXiangqingController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("订单详情");
    sections_ = makeSections();
    // The table takes `sections_` here, so the list must be made first; the classes registered
    // next are the ones its closures dequeue.
    myTableView_ = pageTable(*this, {.id = "page.list", .owner = TableOwner::Rows, .sections = sections_, .insetTop = 65, .startAtTop = true});
    registerCells<LogisticsCell, TuikuanViewCell, DanhaoCell>(*myTableView_);
}

namespace {

// One row of the order's record in a cell of class Cell, with no header or footer.
template <class Cell>
TableSection orderSection(double height, std::function<void(Cell&)> setup) {
    return {.height = [height](int64_t, double) { return height; },
            .cell = [setup](ui::TableView& table, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
                // A dequeued cell may still show an earlier record, so `setup` runs on it each
                // time before it is returned.
                auto cell = table.dequeue<Cell>(path);
                setup(*cell);
                return cell;
            },
            .headerHeight = [](double) { return 0.0; },
            .footerHeight = [](double) { return 0.0; }};
}

}  // namespace

std::shared_ptr<SectionList> DingdanXiangqingController::makeSections() {
    // The closures hold `dict_` by reference: they read the record as it stands when a row is
    // filled, and they must not outlive the controller.
    const OrderedItem& order = dict_;
    // Bound weakly, since the controller owns the table whose cells keep this callback; a strong
    // hold would form a cycle.
    auto logistics = fnd::bindWeak(this, [](DingdanXiangqingController& self, LogisticsCell&) { self.showLogistics(); });
    return SectionList::make({orderSection<LogisticsCell>(LogisticsCell::setLogisticsCellHeight(),
                                                          [&order, logistics](LogisticsCell& cell) {
                                                              cell.setLogisticsCellWithDict(order);
                                                              cell.setWuLiuView(logistics);
                                                          }),
                              orderSection<TuikuanViewCell>(TuikuanViewCell::setTuikuanViewCellHeight(),
                                                            [&order](TuikuanViewCell& cell) {
                                                                cell.setTuikuanViewCellWithDict(order);
                                                                // The refund has no page behind it yet.
                                                                cell.setTuikuanButton(nullptr);
                                                            }),
                              orderSection<DanhaoCell>(DanhaoCell::setDanhaoCellHeight(),
                                                       [&order](DanhaoCell& cell) { cell.setDanhaoCellWithDict(order); })});
}

void DingdanXiangqingController::showLogistics() {
    auto page = std::make_shared<ui::ViewController>();
    const ui::Rect bounds = page->view()->bounds();
    page->view()->setBackgroundColor(ui::Color::rgba(1, 0, 0));
    // The frame gives the label its size and `setCenter` then its place: in a 320 by 568 page the
    // centre is (160, 284), so the line runs from y 264 to 304.
    kitLabel(*page->view(), {.frame = {0, 0, bounds.width(), 40}, .size = 30, .color = ui::Color::white(),
                             .alignment = ui::TextAlignment::Center, .text = "我是物流信息"})
        ->setCenter({bounds.width() / 2, bounds.height() / 2});
    push(page);
}

}  // namespace zarv
