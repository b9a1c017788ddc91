/*
 * Lists an order's goods lines and opens the page that a line's after-sales state calls for.
 * `setStoreDic` has to come before the view loads, because `viewDidLoad` takes the lines once into
 * `products_`, from which the row count, heights and cells are read. A button tap comes from the
 * cell to `lineAction`; a sent shipping note comes back through a callback that changes the line
 * and reloads the table.
 */
#include "Order/GoodsListViewController.h"

#include "Category/SafeAccess.h"
#include "Core/Order.h"
#include "Order/GoodsListCell.h"
#include "Order/LogisticsController.h"
#include "Order/SHfuwuController.h"
#include "ui/NavigationController.h"
#include "Widgets/TableOptions.h"

namespace zarv {

void GoodsListViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    const auto lines = storeDic_.products();
    // With no lines the list stands on a fresh empty array, giving 0 rows.
    products_ = lines.empty() ? RecordList<OrderLine>(fnd::Value::array()) : lines;
    setupLightBar("售后服务");
    const double W = view()->bounds().width(), H = view()->bounds().height();
    myTableView_ = pageTable(*this, {.id = "page.list", .frame = ui::Rect{0, 0, W, H}, .insetTop = 65, .startAtTop = true});
    myTableView_->registerCell<GoodsListCell>();
    myTableView_->reloadData();
}

int64_t GoodsListViewController::numberOfRows(ui::TableView&, int64_t) { return static_cast<int64_t>(products_.size()); }

double GoodsListViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
    // A row out of range gets height 0, and `cellForRow` answers it with a blank cell. The test
    // for negatives must come before the cast to `size_t`, which would turn -1 into a huge index.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(products_.size())) return 0;
    return GoodsListCell::goodsListCellHeight(products_.at(static_cast<size_t>(indexPath.row)), table.bounds().width());
}

std::shared_ptr<ui::TableViewCell> GoodsListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int64_t>(products_.size())) return std::make_shared<ui::TableViewCell>();
    auto cell = table.dequeue<GoodsListCell>(indexPath);
    cell->setupGoodsListCellMessage(products_.at(static_cast<size_t>(indexPath.row)),
                                    fnd::bindWeak(this, [](GoodsListViewController& self, const OrderLine& goods) {
                                        self.lineAction(goods);
                                    }));
    return cell;
}

// Only `None` and `Agreed` open a page; in the other states the tap ends here.
void GoodsListViewController::lineAction(const OrderLine& line) {
    const ExchangeStatus state = line.exchangeStatus();
    if (state == ExchangeStatus::None) {
        auto page = std::make_shared<SHfuwuController>();
        page->setMessageDic(line);
        page->setOrderid(storeDic_.orderId());
        push(page);
    } else if (state == ExchangeStatus::Agreed) {
        auto page = std::make_shared<LogisticsController>();
        page->setOrderidNum(storeDic_.orderId());
        page->setProductid(line.id());
        page->setSkuid(line.skuId());
        page->setTitleStr(kShippingTitle);
        // Once the note is sent the line is on its way back; the list shows it at once.
        page->setSentBlock(fnd::bindWeak(this, [line](GoodsListViewController& self) {
            // The row changes only if this captured line writes to the data that `products_`
            // reads; a deep copy would leave the old button on show.
            line.setExchangeStatus(ExchangeStatus::SendingBack);
            if (self.myTableView_) self.myTableView_->reloadData();
        }));
        push(page);
    }
}

}  // namespace zarv
