#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/CheckoutStore.h"
#include "Core/QAVBaseViewController.h"
#include "Order/CheckoutAddressBox.h"
#include "Order/CheckoutModel.h"
#include "Order/CheckoutSubmitBar.h"
#include "Core/StoreBuyMessage.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace zarv {

class MultipleOrderCell;
class QAVTableView;

// The checkout "确认订单" of goods from one or more stores: the server prices them store by store
// and sends the buyer's addresses; the buyer picks an address and writes a note per store; "提交订单"
// has the server make the store orders and opens the cashier with a request of process type 1.
// Both requests carry the goods as the `propertis` text (see orderPropertis).
class MultipleOrderConfirmationViewController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    static constexpr double kEmptyHeaderHeight = 50;
    static constexpr uint64_t kStoreOrderFromType = 26;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setBuyMessageArray(std::vector<StoreBuyMessage> list) { buyMessageArray_ = std::move(list); }

    // Steps of the page.
    void setupParams() override;
    void receivingAddressNSNotification(const fnd::Notification& notification) { addressBox_->addressListChanged(notification); }
    // "提交订单".
    void gotoCashierVC();

    int64_t addressCount() const { return addressBox_->chosenIndex(); }

    // Table.
    int64_t numberOfRows(ui::TableView&, int64_t) override { return static_cast<int64_t>(storeArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForHeader(ui::TableView&, int64_t) override { return 0; }
    double heightForFooter(ui::TableView&, int64_t) override { return 0; }
    void didSelectRow(ui::TableView&, ui::IndexPath) override {}
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
    // The `propertis` text of a list of store objects: compact JSON (no whitespace between tokens,
    // texts untouched) without the array's brackets, the objects separated by commas. Nothing when
    // there is no store object.
    static std::optional<std::string> orderPropertis(const fnd::Value& stores);

    // The store objects of the order, with the notes written in.
    fnd::Value getPayJsonStr() const;

    void updateTableHeadViewAddressMessage();

    // Writes a store's note into its row (no text: no note).
    void setupPostscriptIndex(int64_t index, const std::string& content);

    // The store of a row, empty past the list's end.
    CheckoutStore storeAt(int64_t index) const;
    void orderInformationError();
    void orderSent();
    // The server answered the order, either way.
    void orderAnswered();
    void coInfoArrived(const fnd::Value& data);
    void keyboardWillShow(const fnd::Notification& notification);
    void scrollToEditingCell();

    std::vector<StoreBuyMessage> buyMessageArray_;
    std::vector<CheckoutStore> storeArray_;
    std::weak_ptr<MultipleOrderCell> textCell_;
    bool isKeyboardShow_ = false;
    int32_t keyboardHeight_ = 0;
    fnd::ObserverToken keyboardObserver_;

    std::shared_ptr<QAVTableView> myTableView_;
    std::shared_ptr<ui::View> tableHeadView_;
    std::shared_ptr<CheckoutAddressBox> addressBox_;
    CheckoutSubmitBar submitBar_;
    CheckoutModel checkout_;
};

}  // namespace zarv
