/*
 * Shows one list of orders, fetched page by page from the server, with each order drawn as a table
 * section of its own. The pager holds the loaded orders, and the section callbacks look an order
 * up by its index whenever the table asks, so nothing here keeps a second copy. Row count, row
 * height and cell are worked out separately from the same row layout and have to change together.
 * Pulling, the first load and the refresh notification all end in the same pager refresh.
 */
#include "Order/OrderListPage.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Order/LogisticsViewCell.h"
#include "Order/MyOrderFatherController.h"
#include "Order/OrderClassCell.h"
#include "Order/OrderDetailCell.h"
#include "Order/StoreHeaderCell.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/RegisterCells.h"
#include "Widgets/ShowConfirm.h"
#include "Widgets/TableOptions.h"

namespace zarv {

OrderListPage::OrderListPage(Kind kind) : kind_(kind) {}

OrderListPage::~OrderListPage() = default;

bool OrderListPage::hasLogisticsRow(OrderStatus status) const {
    // Logistics::None fails both tests, so such a page has no logistics row for whatever status is
    // passed.
    return kind_.logistics == Logistics::Always || (kind_.logistics == Logistics::WhenShipped && status == OrderStatus::Shipped);
}

void OrderListPage::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);  // the pager shows the title
    // The request callback captures the type and the environment by value and not the page, so
    // running it does not depend on the page.
    pager_ = Pager<Order>(weak_from_this(),
                   {.rowsKey = "orders",
                    .pageSize = kind_.pageSize,
                    .reloadKeepsLength = kind_.refreshKeepsLength,
                    .emptyState = {.waiting = {kEmptyTitle, kEmptyContent}, .look = EmptyState::Look::Plain}},
                   [type = kind_.type, environment = environment()](int64_t start, int64_t size,
                                                                    NetworkResultBlock success, NetworkResultBlock failed) {
                       // The pager hands over start before size, while the network call takes size
                       // before start.
                       environment->network()->myNewOrderType(type, size, start, std::move(success), std::move(failed));
                   });
    // The empty-content view stands over the list, higher on the page than the kit places it.
    pager_.showEmptyStateIn(fnd::weakSelfAs<QAVBaseViewController>(this));
    const ui::Rect bounds = view()->bounds();
    // On a page 650 high the view runs from 150 to 300, so its middle lies 100 above the middle of
    // the page.
    noMessageView()->setFrame({0, (bounds.height() - 350) / 2, bounds.width(), 150});

    // Both callbacks ask pager_ when they run, so sections_ is built once and stays in use as
    // orders are loaded.
    sections_ = SectionList::make({}, {.records = [this] { return pager_.count(); }, .section = [this](int64_t i) { return orderSection(i); }},
                                  {});
    myTableView_ = pageTable(*this, {.id = "page.list", .sections = sections_, .insetBottom = 115, .coversUnderControls = true,
                                     .startAtTop = true});
    // The cell classes are registered before the first load, because orderSection dequeues them by
    // type.
    registerCells<StoreHeaderCell, OrderDetailCell, OrderClassCell, LogisticsViewCell>(*myTableView_);
    pager_.showIn(myTableView_, {.appendReloads = true});
    headerRereshing();
    observe(kShuaxinjiemian, &OrderListPage::shuaxinjiemian);
}

// The review page posts this notification after its reviews were accepted, so an order's new state
// is fetched again.
void OrderListPage::shuaxinjiemian(const fnd::Notification&) { headerRereshing(); }

void OrderListPage::headerRereshing() { pager_.refresh(); }

void OrderListPage::footerRereshing() { pager_.loadMore(); }

// The callbacks capture the index and not the order, so after a refresh they describe whichever
// order now stands there.
TableSection OrderListPage::orderSection(int64_t index) {
    return {.rows = [this, index]() -> int64_t {
                const Order order = pager_.row(index);
                const auto n = static_cast<int64_t>(order.products().size());
                // An order without goods gets no rows at all, not even its store header or action
                // row.
                if (n == 0) return 0;
                // The 2 stands for the store header and the action row. Three goods and a
                // logistics row make 6 rows: header 0, goods 1 to 3, logistics 4, actions 5.
                // Without logistics there are 5 rows and the actions move up to row 4.
                return n + 2 + (hasLogisticsRow(order.status()) ? 1 : 0);
            },
            .height = [this, index](int64_t r, double width) {
                const Order order = pager_.row(index);
                const auto products = order.products();
                const auto n = static_cast<int64_t>(products.size());
                if (r == 0) return StoreHeaderCell::setupStoreHeaderCellHeight();
                // Row 0 is the store header, so goods row r shows product r - 1.
                if (r <= n) return OrderDetailCell::setupOrderDetailCellHeight(products.at(static_cast<size_t>(r - 1)), width);
                if (r == n + 1 && hasLogisticsRow(order.status())) return LogisticsViewCell::setupLogisticsViewCellHeight();
                return OrderClassCell::setupOrderClassCellHeight();
            },
            .cell = [this, index](ui::TableView& tableView, ui::IndexPath indexPath) -> std::shared_ptr<ui::TableViewCell> {
                const Order order = pager_.row(index);
                const auto products = order.products();
                const auto n = static_cast<int64_t>(products.size());
                const OrderStatus status = order.status();
                const int64_t r = indexPath.row;
                if (r == 0) {
                    auto cell = tableView.dequeue<StoreHeaderCell>(indexPath);
                    cell->setupStoreHeaderCellWithDict(order.store(), status, environment());
                    return cell;
                }
                if (r <= n) {
                    auto cell = tableView.dequeue<OrderDetailCell>(indexPath);
                    cell->setupOrderDetailCellWithDict(products.at(static_cast<size_t>(r - 1)), environment());
                    return cell;
                }
                // Row n + 1 is the logistics row just when the order has one; otherwise it falls
                // through to the action row below.
                if (r == n + 1 && hasLogisticsRow(status)) {
                    auto cell = tableView.dequeue<LogisticsViewCell>(indexPath);
                    cell->setupLogisticsViewCellWithDict(order, environment());
                    return cell;
                }
                auto cell = tableView.dequeue<OrderClassCell>(indexPath);
                cell->setupOrderClassCellWithDict(order, status, environment());
                // "确认收货" asks first wherever it shows.
                cell->setSignBtnClickBlock(
                    fnd::bindWeak(this, [](OrderListPage& self, const std::string& id) { self.askToConfirmReceipt(id); }));
                return cell;
            }};
}

void OrderListPage::askToConfirmReceipt(const std::string& orderId) {
    orderId_ = orderId;
    // The order id waits in orderId_ while the question is open, and the confirmed callback reads
    // it from there. The weak binding keeps the open question from holding on to the page.
    showConfirm("确认收货", "请确认是否已收到商品", "确定", fnd::bindWeak(this, [](OrderListPage& self) {
                    postOrderJump(self.env(), "QuerenShouhuo", {{"orderId", self.orderId_}});
                }));
}

}  // namespace zarv
