#include "Order/OrderListPage.h"

#include <algorithm>

#include "App/QAVNetworkUtil.h"
#include "Category/NotificationCenterMainQueue.h"
#include "Category/SafeAccess.h"
#include "Order/LogisticsViewCell.h"
#include "Order/MyOrderFatherController.h"
#include "Order/OrderClassCell.h"
#include "Order/OrderDetailCell.h"
#include "Order/StoreHeaderCell.h"
#include "Widgets/QAVTableView.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

fnd::Value ordersOf(const fnd::Value& data) {
    const fnd::Value orders = arrayForKey(data, "orders");
    return orders.isArray() ? orders : fnd::Value::array();
}

}  // namespace

OrderListPage::OrderListPage(Kind kind) : kind_(kind) {}

OrderListPage::~OrderListPage() = default;

bool OrderListPage::hasLogisticsRow(int64_t status) const {
    return kind_.logistics == Logistics::Always || (kind_.logistics == Logistics::WhenShipped && status == 200);
}

void OrderListPage::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    if (auto bar = headNavigationView()) bar->setHidden(true);  // the pager shows the title
    setNoMessageViewTitle(kEmptyTitle, kEmptyContent);

    myTableView_ = QAVTableView::allocQAVTableView();
    myTableView_->setQAVContentInsetForTop(0, 115);
    myTableView_->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    myTableView_->registerCellClass(StoreHeaderCell::kReuseIdentifier, [](const std::string&) { return StoreHeaderCell::create(); });
    myTableView_->registerCellClass(OrderDetailCell::kReuseIdentifier, [](const std::string&) { return OrderDetailCell::create(); });
    myTableView_->registerCellClass(OrderClassCell::kReuseIdentifier, [](const std::string&) { return OrderClassCell::create(); });
    if (kind_.logistics != Logistics::None)
        myTableView_->registerCellClass(LogisticsViewCell::kReuseIdentifier,
                                        [](const std::string&) { return LogisticsViewCell::create(); });
    myTableView_->setRefreshDelegate(std::dynamic_pointer_cast<QAVTableViewRefreshDelegate>(shared_from_this()));
    myTableView_->setContentOffset(myTableView_->minimumContentOffset());
    view()->insertSubview(myTableView_, 0);

    headerRereshing();
    observe(kShuaxinjiemian, &OrderListPage::shuaxinjiemian);
}

void OrderListPage::shuaxinjiemian(const fnd::Notification&) { headerRereshing(); }

void OrderListPage::headerRereshing() {
    const uint64_t serial = ++lastSerial_;
    firstPageSerial_ = serial;
    if (nextPageSerial_ != 0) {
        // A load-more still out no longer fits what this refresh brings.
        nextPageSerial_ = 0;
        if (myTableView_) myTableView_->footerEndRefreshing();
    }
    int64_t size = kind_.pageSize;
    if (kind_.refreshKeepsLength) size = std::max<int64_t>(size, static_cast<int64_t>(messageArray_.size()));
    QAVNetworkUtil::sharedInstance()->myNewOrderType(
        kind_.type, size, 0,
        fnd::bindWeak(this, [serial](OrderListPage& self, int64_t, const std::string&, const fnd::Value& data) {
            self.firstPageArrived(serial, data);
        }),
        fnd::bindWeak(this, [serial](OrderListPage& self, int64_t, const std::string&, const fnd::Value&) {
            self.firstPageFailed(serial);
        }));
}

void OrderListPage::firstPageArrived(uint64_t serial, const fnd::Value& data) {
    if (serial != firstPageSerial_) return;
    if (nextPageSerial_ != 0) {
        nextPageSerial_ = 0;
        if (myTableView_) myTableView_->footerEndRefreshing();
    }
    total_ = intValueForKey(data, "total");
    messageArray_ = ordersOf(data).mutableCopy();
    if (!myTableView_) return;
    myTableView_->reloadData();
    myTableView_->changeTotal(total_, messageArray_.size());
    myTableView_->headerEndRefreshing();
}

void OrderListPage::firstPageFailed(uint64_t serial) {
    if (serial != firstPageSerial_) return;
    if (myTableView_) myTableView_->headerEndRefreshing();
}

void OrderListPage::footerRereshing() {
    const uint64_t serial = ++lastSerial_;
    nextPageSerial_ = serial;
    const size_t start = messageArray_.size();
    QAVNetworkUtil::sharedInstance()->myNewOrderType(
        kind_.type, kind_.pageSize, static_cast<int64_t>(start),
        fnd::bindWeak(this, [serial, start](OrderListPage& self, int64_t, const std::string&, const fnd::Value& data) {
            self.nextPageArrived(serial, start, data);
        }),
        fnd::bindWeak(this, [serial](OrderListPage& self, int64_t, const std::string&, const fnd::Value&) {
            self.nextPageFailed(serial);
        }));
}

void OrderListPage::nextPageArrived(uint64_t serial, size_t start, const fnd::Value& data) {
    if (serial != nextPageSerial_) return;  // a refresh came in between
    nextPageSerial_ = 0;
    if (start == messageArray_.size()) {
        total_ = intValueForKey(data, "total");
        const fnd::Value orders = ordersOf(data);
        for (size_t i = 0; i < orders.size(); ++i) messageArray_.append(orders.at(i));
        if (myTableView_) {
            myTableView_->reloadData();
            myTableView_->changeTotal(total_, messageArray_.size());
        }
    }
    if (myTableView_) myTableView_->footerEndRefreshing();
}

void OrderListPage::nextPageFailed(uint64_t serial) {
    if (serial != nextPageSerial_) return;
    nextPageSerial_ = 0;
    if (myTableView_) myTableView_->footerEndRefreshing();
}

void OrderListPage::showEmptyContent() {
    auto empty = noMessageView();
    if (!empty) return;
    const double W = ui::Screen::main().bounds().width(), H = ui::Screen::main().bounds().height();
    empty->setHidden(messageArray_.size() > 0);
    empty->setFrame({0, (H - 350) / 2, W, 150});
}

int64_t OrderListPage::numberOfSections(ui::TableView&) {
    showEmptyContent();
    return static_cast<int64_t>(messageArray_.size());
}

int64_t OrderListPage::numberOfRows(ui::TableView&, int64_t section) {
    const fnd::Value order = safeObjectAtIndex(messageArray_, static_cast<size_t>(section));
    const auto n = static_cast<int64_t>(arrayForKey(order, "products").size());
    if (n == 0) return 0;
    return n + 2 + (hasLogisticsRow(longlongForKey(order, "ostatus")) ? 1 : 0);
}

double OrderListPage::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    const fnd::Value order = safeObjectAtIndex(messageArray_, static_cast<size_t>(indexPath.section));
    const fnd::Value products = arrayForKey(order, "products");
    const auto n = static_cast<int64_t>(products.size());
    const int64_t r = indexPath.row;
    if (r == 0) return StoreHeaderCell::setupStoreHeaderCellHeight();
    if (r <= n) return OrderDetailCell::setupOrderDetailCellHeight(safeObjectAtIndex(products, static_cast<size_t>(r - 1)));
    if (r == n + 1 && hasLogisticsRow(longlongForKey(order, "ostatus"))) return LogisticsViewCell::setupLogisticsViewCellHeight();
    return OrderClassCell::setupOrderClassCellHeight();
}

std::shared_ptr<ui::TableViewCell> OrderListPage::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    const fnd::Value order = safeObjectAtIndex(messageArray_, static_cast<size_t>(indexPath.section));
    const fnd::Value products = arrayForKey(order, "products");
    const auto n = static_cast<int64_t>(products.size());
    const int64_t status = longlongForKey(order, "ostatus");
    const int64_t r = indexPath.row;
    if (r == 0) {
        auto cell = std::dynamic_pointer_cast<StoreHeaderCell>(tableView.dequeueReusableCell(StoreHeaderCell::kReuseIdentifier));
        if (!cell) cell = StoreHeaderCell::create();
        cell->setupStoreHeaderCellWithDict(safeObjectForKey(order, "store"), status);
        return cell;
    }
    if (r <= n) {
        auto cell = std::dynamic_pointer_cast<OrderDetailCell>(tableView.dequeueReusableCell(OrderDetailCell::kReuseIdentifier));
        if (!cell) cell = OrderDetailCell::create();
        cell->setupOrderDetailCellWithDict(safeObjectAtIndex(products, static_cast<size_t>(r - 1)));
        return cell;
    }
    if (r == n + 1 && hasLogisticsRow(status)) {
        auto cell = std::dynamic_pointer_cast<LogisticsViewCell>(tableView.dequeueReusableCell(LogisticsViewCell::kReuseIdentifier));
        if (!cell) cell = LogisticsViewCell::create();
        cell->setupLogisticsViewCellWithDict(order);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<OrderClassCell>(tableView.dequeueReusableCell(OrderClassCell::kReuseIdentifier));
    if (!cell) cell = OrderClassCell::create();
    cell->setupOrderClassCellWithDict(order, status);
    // "确认收货" asks first wherever it shows.
    cell->setSignBtnClickBlock(fnd::bindWeak(this, [](OrderListPage& self, const std::string& id) { self.askToConfirmReceipt(id); }));
    return cell;
}

void OrderListPage::askToConfirmReceipt(const std::string& orderId) {
    orderId_ = orderId;
    emptyMessage_ = ui::AlertView::create("确认收货", "请确认是否已收到商品",
                                          std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "取消", {"确定"});
    emptyMessage_->show();
}

void OrderListPage::clickedButtonAtIndex(ui::AlertView&, int64_t buttonIndex) {
    if (buttonIndex != 1) return;
    postSafeNotification(fnd::NotificationCenter::defaultCenter(), kTiaozhuantongzhi,
                         fnd::Value::dict({{"name", "QuerenShouhuo"}, {"orderId", orderId_}}));
}

}  // namespace zarv
