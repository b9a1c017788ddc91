/*
 * Shows the saved addresses in a table, with a fixed first section that opens the form for a new
 * one. Additions come back from that form, while deletions wait for the server's answer before the
 * list changes. Both end by updating messageArray_ and the table, posting
 * kReceivingAddressNSNotification and, where the chosen entry or its index is affected, calling
 * selectAddressAction_. selectCount_ holds the chosen index and has to follow each change of the
 * array.
 */
#include "Order/SelectAddressViewController.h"

#include "Core/Address.h"
#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Order/AddressCell.h"
#include "Order/ReceivingAddressViewController.h"
#include "Widgets/QAVTableView.h"
#include "Widgets/TableOptions.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace zarv {

// Does not reload the table, so the addresses should be set before the list is shown.
void SelectAddressViewController::setupAddress(std::vector<Address> addresses, Selected selected) {
    messageArray_ = std::move(addresses);
    selectAddressAction_ = std::move(selected);
}

// An index outside the list gives a default Address instead of a bad read. The negative test must
// come before the cast, which would turn -1 into a huge number.
Address SelectAddressViewController::addressAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(messageArray_.size())) return Address();
    return messageArray_[static_cast<size_t>(index)];
}

void SelectAddressViewController::viewDidLoad() {
    QAVBaseViewController::viewDidLoad();
    setupLightBar("收货地址");
    myTableView_ = pageTable(*this, {.id = "page.list", .owner = TableOwner::Rows, .insetTop = 65, .startAtTop = true,
                                     .place = TablePlace::BelowBar});
    // cellForRow dequeues this class, so it is registered before rows are asked for.
    myTableView_->registerCell<AddressCell>();
}

int64_t SelectAddressViewController::numberOfRows(ui::TableView&, int64_t section) {
    return section == 0 ? 1 : static_cast<int64_t>(messageArray_.size());
}

double SelectAddressViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section == 0) return kAddRowHeight;
    return AddressCell::addressCellHeight(addressAt(indexPath.row));
}

std::shared_ptr<ui::TableViewCell> SelectAddressViewController::cellForRow(ui::TableView& tableView, ui::IndexPath indexPath) {
    // A single fixed row, so a plain cell is made each time and no reuse is needed.
    if (indexPath.section == 0) {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setText("增加新的地址");
        cell->textLabel()->setFont(ui::Font::systemFont(15));
        return cell;
    }
    auto cell = tableView.dequeue<AddressCell>(indexPath);
    cell->setupAddressCell(addressAt(indexPath.row));
    return cell;
}

void SelectAddressViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.section == 0) {
        gotoAddAddress();
        return;
    }
    const Address address = addressAt(indexPath.row);
    if (!address.exists()) return;
    if (selectAddressAction_) selectAddressAction_(address, indexPath.row);
    pop();
}

void SelectAddressViewController::gotoAddAddress() {
    auto form = std::make_shared<ReceivingAddressViewController>();
    form->setupComplete(fnd::bindWeak(this, [](SelectAddressViewController& self, const fnd::Value& address) {
        self.addressAdded(address);
    }));
    push(form);
}

// Called by the form before it pops itself, so the list is already up to date when it reappears.
// With two addresses stored, the new one gets index 2 and is reported as the choice.
void SelectAddressViewController::addressAdded(const fnd::Value& value) {
    const Address address(value);
    messageArray_.push_back(address);
    if (myTableView_) myTableView_->reloadData();
    env().notifications().post(kReceivingAddressNSNotification, {},
                                                  fnd::Value::dict({{"add", value}}));
    // The new address becomes the chosen one.
    selectCount_ = static_cast<int64_t>(messageArray_.size()) - 1;
    if (selectAddressAction_) selectAddressAction_(address, selectCount_);
}

void SelectAddressViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath indexPath) {
    // Section 0 is the add row and can't be deleted.
    if (indexPath.section == 1) deleteAddressAtIndex(indexPath.row);
}

void SelectAddressViewController::deleteAddressAtIndex(int64_t index) {
    const Address address = addressAt(index);
    if (!address.exists()) return;
    const int64_t takeoverid = address.id();
    // insert reports false when the id is already in the set, so a second swipe sends no second
    // request. Both answers erase the id, which lets a failed deletion be tried again.
    if (!deleting_.insert(takeoverid).second) return;  // already asked
    env().network()->takeoverDeleteTakeoverid(
        takeoverid,
        fnd::bindWeak(this, [takeoverid](SelectAddressViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.deleting_.erase(takeoverid);
            self.addressDeleted(takeoverid);
        }),
        // The server keeps it: so does the list.
        fnd::bindWeak(this, [takeoverid](SelectAddressViewController& self, int64_t, const std::string&, const fnd::Value&) {
            self.deleting_.erase(takeoverid);
        }));
}

// Finds the row by id, not by the index the swipe had, and does nothing if the address is no
// longer listed.
void SelectAddressViewController::addressDeleted(int64_t takeoverid) {
    // The row may have moved while the request was out.
    int64_t row = -1;
    for (size_t i = 0; i < messageArray_.size(); ++i)
        if (messageArray_[i].id() == takeoverid) {
            row = static_cast<int64_t>(i);
            break;
        }
    if (row < 0) return;
    // The array shrinks before the table is told, so numberOfRows already agrees with the removed
    // row.
    messageArray_.erase(messageArray_.begin() + row);
    if (myTableView_) myTableView_->deleteRows({ui::IndexPath::forRow(row, 1)}, ui::TableViewRowAnimation::Left);
    env().notifications().post(kReceivingAddressNSNotification, {},
                                                  fnd::Value::dict({{"sub", static_cast<long long>(row)}}));
    // With index 2 chosen, deleting row 2 moves the choice to the first address, deleting row 0
    // makes the index 1, and deleting row 3 calls nothing. If the list is now empty, the callback
    // receives a default Address with index 0.
    if (row == selectCount_) {
        selectCount_ = 0;
        if (selectAddressAction_) selectAddressAction_(addressAt(0), 0);
    } else if (row < selectCount_) {
        // The chosen address stays; its index follows.
        --selectCount_;
        if (selectAddressAction_)
            selectAddressAction_(addressAt(selectCount_), selectCount_);
    }
}

}  // namespace zarv
