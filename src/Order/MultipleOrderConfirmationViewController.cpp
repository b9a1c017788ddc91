/*
 * Runs the checkout of several stores: it asks the server for the priced stores and the addresses,
 * shows a row per store and sends the order. setupParams turns buyMessageArray_ into the first
 * request, so that list must be set before the page loads. coInfoArrived puts the reply into
 * storeArray_, which the table methods, the note writer and getPayJsonStr share. Notes come back
 * from the cells by position and are written into that list, so gotoCashierVC sends them with the
 * goods. textCell_, isKeyboardShow_ and keyboardHeight_ together serve to keep the edited cell in
 * view.
 */
#include "Order/MultipleOrderConfirmationViewController.h"

#include <algorithm>

#include "Core/Address.h"
#include "Core/AppEnvironment.h"
#include "Core/CheckoutReply.h"
#include "Core/CheckoutStore.h"
#include "Core/Order.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Order/CashierViewController.h"
#include "Order/MultipleOrderCell.h"
#include "Core/QAVPayCommodityModel.h"
#include "Order/SelectAddressViewController.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/TableOptions.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"

namespace zarv {

namespace {

constexpr double kMultipleOrderConfirmationAddressBottom = 16;  // room under the address text in the header
constexpr double kErrorPopSeconds = 1.5;

}  // namespace

std::optional<std::string> MultipleOrderConfirmationViewController::orderPropertis(const fnd::Value& stores) {
    if (!stores.isArray()) return std::nullopt;
    // Compact: no whitespace between tokens, while texts (a buyer's note) keep theirs.
    const std::string text = stores.toJSON(false);
    if (text.size() <= 2) return std::nullopt;  // no store object between the brackets
    // For example, [{"storeId":7},{"storeId":9}] becomes {"storeId":7},{"storeId":9}.
    return text.substr(1, text.size() - 2);
}

// Ids and counts come from the stores the server sent back, not from buyMessageArray_, so the
// order follows the reply the buyer sees. With no stores the result is an empty array, which
// orderPropertis turns into nothing.
fnd::Value MultipleOrderConfirmationViewController::getPayJsonStr() const {
    fnd::Value stores = fnd::Value::array();
    for (const CheckoutStore& row : storeArray_) {
        fnd::Value products = fnd::Value::array();
        for (const CartLine line : row.products())
            products.append(fnd::Value::dict({{"skuId", static_cast<long long>(line.skuId())},
                                              {"pnum", static_cast<long long>(line.pnum())}}));
        fnd::Value store = fnd::Value::dict({{"storeId", static_cast<long long>(row.store().id())}, {"products", products}});
        // Without note text the key is left out rather than sent empty.
        if (row.hasPostscriptText()) store.set("postscript", row.postscript());
        stores.append(store);
    }
    return stores;
}

// Lets cellForRow and heightForRow take an index that doesn't fit the list without reading past
// it; a default CheckoutStore stands in for the row.
CheckoutStore MultipleOrderConfirmationViewController::storeAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(storeArray_.size())) return CheckoutStore();
    return storeArray_[static_cast<size_t>(index)];
}

void MultipleOrderConfirmationViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("确认订单");
    const double W = view()->bounds().width(), H = view()->bounds().height();

    tableHeadView_ = makeKitView({.frame = {0, 0, W, kEmptyHeaderHeight}, .background = ui::Color::white()});
    addressBox_ = CheckoutAddressBox::create(*this, tableHeadView_, kEmptyHeaderHeight, kMultipleOrderConfirmationAddressBottom,
                                             fnd::bindWeak(this, &MultipleOrderConfirmationViewController::updateTableHeadViewAddressMessage));

    myTableView_ = pageTable(*this, {.id = "page.list",
                                     .frame = ui::Rect{0, 0, W, H - CheckoutSubmitBar::kHeight},
                                     .owner = TableOwner::Rows,
                                     .footer = std::make_shared<ui::View>(ui::Rect{0, 0, W, 0}),
                                     .insetTop = 65,
                                     .startAtTop = true,
                                     .place = TablePlace::BelowBar});
    myTableView_->setBackgroundColor(ui::Color::clear());
    myTableView_->registerCell<MultipleOrderCell>();

    submitBar_ = CheckoutSubmitBar(*view(), fnd::bindWeak(this, &MultipleOrderConfirmationViewController::gotoCashierVC));

    // Comes after the table is made, since it sets the table's header, and before setupParams, so
    // that the header has its height while the request is running.
    updateTableHeadViewAddressMessage();
    setupParams();
}

void MultipleOrderConfirmationViewController::viewWillAppear(bool animated) {
    QAVBaseViewController::viewWillAppear(animated);
    keyboardObserver_ = env().notifications().addObserver(
        ui::Keyboard::kWillShowNotification, fnd::bindWeak(this, &MultipleOrderConfirmationViewController::keyboardWillShow));
}

void MultipleOrderConfirmationViewController::viewWillDisappear(bool animated) {
    QAVBaseViewController::viewWillDisappear(animated);
    // The observer lives only while the page is showing, so a keyboard raised on a page pushed
    // over this one doesn't scroll this table.
    keyboardObserver_.reset();
}

void MultipleOrderConfirmationViewController::orderInformationError() {
    editProgressViewForText("订单信息错误", kProgressError);
    // The error stays for 1.5 s before the page goes back; the weak binding means the delay
    // doesn't keep the page alive.
    removeProgressViewForAfterDelay(kErrorPopSeconds, fnd::bindWeak(this, &QAVBaseViewController::pop));
}

// Pairs with orderAnswered, which both callbacks of the order request call; leaving it out on
// either path would keep the bar busy.
void MultipleOrderConfirmationViewController::orderSent() {
    checkout_.orderSent();
    submitBar_.setBusy(true);
}

void MultipleOrderConfirmationViewController::orderAnswered() {
    checkout_.orderAnswered();
    submitBar_.setBusy(false);
    removeProgressView();
}

void MultipleOrderConfirmationViewController::setupParams() {
    fnd::Value stores = fnd::Value::array();
    for (const auto& m : buyMessageArray_) stores.append(m.toValue());
    const auto propertis = orderPropertis(stores);
    // An empty buyMessageArray_ gives [] and so no text: nothing is requested and the page closes
    // itself.
    if (!propertis) {
        orderInformationError();
        return;
    }
    insertProgressViewForText("正在获取订单信息");
    env().network()->orderSorderCoInfoPropertis(
        fnd::Value(*propertis),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            self.coInfoArrived(data);
        }),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value&) {
            // The page stays open after a failed first load, with storeArray_ still empty and so
            // no rows.
            self.removeProgressView();
        }));
    observe(kReceivingAddressNSNotification, &MultipleOrderConfirmationViewController::receivingAddressNSNotification);
}

void MultipleOrderConfirmationViewController::coInfoArrived(const fnd::Value& data) {
    addressBox_->addressesArrived(data);
    const CheckoutReply reply(data);
    const RecordList<CheckoutStore> datas(reply.stores());
    // storeArray_ is filled before reloadData, because the table takes its row count, heights and
    // cells from it.
    storeArray_.assign(datas.begin(), datas.end());
    checkout_.setTotalfee(reply.totalFee());
    submitBar_.setTotalText("总计: " + checkout_.totalYuan());
    myTableView_->reloadData();
    removeProgressView();
}

void MultipleOrderConfirmationViewController::updateTableHeadViewAddressMessage() {
    const double height = addressBox_->update();
    // The address box decides the height. The frame is set before the view is handed to the table
    // again, so that the table lays out its rows below the new height.
    tableHeadView_->setFrame({0, 0, tableHeadView_->bounds().width(), height});
    myTableView_->setTableHeaderView(tableHeadView_);  // laid out anew
}

std::shared_ptr<ui::TableViewCell> MultipleOrderConfirmationViewController::cellForRow(ui::TableView& tableView,
                                                                                       ui::IndexPath indexPath) {
    auto cell = tableView.dequeue<MultipleOrderCell>(indexPath);
    cell->setupMultipleOrderCell(storeAt(indexPath.row), indexPath.row);
    cell->setupShowKeyboard(fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, MultipleOrderCell& editing) {
        self.textCell_ = std::static_pointer_cast<MultipleOrderCell>(editing.shared_from_this());
        // Moving from one note to another can leave the keyboard up without a new notification, so
        // the scroll is done here. When the keyboard is still down, keyboardWillShow does it once
        // the height is known.
        if (self.isKeyboardShow_) self.scrollToEditingCell();
    }));
    cell->setupHiddenKeyboard(fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t position,
                                                      const std::string& text) { self.setupPostscriptIndex(position, text); }));
    return cell;
}

double MultipleOrderConfirmationViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    return MultipleOrderCell::multipleOrderCellHeight(storeAt(indexPath.row));
}

void MultipleOrderConfirmationViewController::setupPostscriptIndex(int64_t index, const std::string& content) {
    if (index < 0 || index >= static_cast<int64_t>(storeArray_.size())) return;
    // The note goes into the page's own copy of the store, not into the reply it came with.
    const CheckoutStore row(storeArray_[static_cast<size_t>(index)].value().mutableCopy());
    row.setPostscript(content);
    // Both the cells and getPayJsonStr read storeArray_, so a note written here survives the reuse
    // of its cell and reaches the order.
    storeArray_[static_cast<size_t>(index)] = row;
}

void MultipleOrderConfirmationViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    auto cell = textCell_.lock();
    if (!isKeyboardShow_ || !cell) return;
    // A drag closes the keyboard once: with the flag down, later drags return early until
    // keyboardWillShow raises it again.
    isKeyboardShow_ = false;
    cell->hiddenKeyboard();
}

void MultipleOrderConfirmationViewController::keyboardWillShow(const fnd::Notification& notification) {
    isKeyboardShow_ = true;
    // The cast drops the fraction: a height of 291.5 is kept as 291.
    keyboardHeight_ = static_cast<int32_t>(doubleValueForKey(safeObjectForKey(notification.userInfo, "frameEnd"), "height"));
    scrollToEditingCell();
}

void MultipleOrderConfirmationViewController::scrollToEditingCell() {
    auto cell = textCell_.lock();
    if (!cell || !cell->userTextView()->isEditing()) return;
    const ui::Rect f = cell->frame();
    // With a cell at y 400 and height 275, a table 600 high and a keyboard of 250, the offset is
    // 675 - 350 - 50 = 275. The 50 lets the cell's lowest part, mostly the 45-point total row,
    // slip below the edge, as the note above it is what must be seen. For a cell near the top the
    // result can be negative, and the minimum offset below then holds the table at its start.
    const double offset = f.y() + f.height() - (myTableView_->frame().height() - keyboardHeight_) - 50;
    myTableView_->setContentOffset({0, std::max(myTableView_->minimumContentOffset().y, offset)}, true);
}

void MultipleOrderConfirmationViewController::gotoCashierVC() {
    const auto turn = checkout_.check(addressBox_->hasAddress());
    if (turn == CheckoutModel::Submit::NoAddress) showProgressViewWithText(CheckoutModel::kNoAddressText);
    // Outcomes of check other than NoAddress and Send end the tap without a message.
    if (turn != CheckoutModel::Submit::Send) return;
    // A note still being typed goes into the order.
    if (auto cell = textCell_.lock()) cell->hiddenKeyboard();
    editProgressViewForText("订单生成中", kProgressSuccess);
    // Ending the edit above runs textViewDidEndEditing and then setupPostscriptIndex, so
    // storeArray_ already holds the last note here. Building the text earlier would lose it.
    const auto propertis = orderPropertis(getPayJsonStr());
    if (!propertis) {
        orderInformationError();
        return;
    }
    // The bar is marked busy before the request goes out, so that the mark can't be set after an
    // answer has cleared it.
    orderSent();
    env().network()->sorderAffirmPropertis(
        fnd::Value(*propertis), addressBox_->chosen().id(),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value& data) {
            // The busy state is cleared before the cashier is pushed, so the page can be used
            // again when the buyer comes back from it.
            self.orderAnswered();
            self.push(CashierViewController::forOrder(Order(data), Order(data).pdes(), QAVPayCommodityModel::kProcessStoreOrder,
                                                      kStoreOrderFromType));
        }),
        fnd::bindWeak(this, [](MultipleOrderConfirmationViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.orderAnswered();
        }));
}

}  // namespace zarv
