#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Core/Address.h"
#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/TableView.h"

namespace zarv {

class QAVTableView;

// Posted (no object) when the address choice adds an address (`add`: the address) or has deleted
// one (`sub`: its index); the checkout pages keep their lists in step with it.
inline constexpr const char* kReceivingAddressNSNotification = "ReceivingAddressNSNotification";

// The address choice "收货地址": a row that opens the new-address form, then the buyer's addresses.
// Touching an address reports it to the checkout page and goes back; an address swiped away goes
// once the server has deleted it.
class SelectAddressViewController : public QAVBaseViewController, public ui::TableViewDataSource {
public:
    // (the address, empty for none; its index).
    using Selected = std::function<void(const Address& address, int64_t index)>;
    static constexpr double kAddRowHeight = 50;

    void viewDidLoad() override;

    // The index the checkout page has chosen.
    int64_t selectCount() const { return selectCount_; }
    void setSelectCount(int64_t index) { selectCount_ = index; }
    // The list (the page keeps its own copy) and the selection callback.
    void setupAddress(std::vector<Address> addresses, Selected selected);

    const std::vector<Address>& messageArray() const { return messageArray_; }

    // Table.
    int64_t numberOfSections(ui::TableView&) override { return 2; }
    int64_t numberOfRows(ui::TableView&, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath indexPath) override;
    bool canEditRow(ui::TableView&, ui::IndexPath indexPath) override { return indexPath.section == 1; }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForHeader(ui::TableView&, int64_t) override { return 0; }
    double heightForFooter(ui::TableView&, int64_t) override { return 0; }
    void didSelectRow(ui::TableView&, ui::IndexPath indexPath) override;

private:
    // Opens the new-address form.
    void gotoAddAddress();

    // Asks the server to delete the address of that row.
    void deleteAddressAtIndex(int64_t index);

    // The address of a row, empty past the list's end.
    Address addressAt(int64_t index) const;
    void addressAdded(const fnd::Value& address);
    void addressDeleted(int64_t takeoverid);

    std::vector<Address> messageArray_;
    Selected selectAddressAction_;
    int64_t selectCount_ = 0;
    std::shared_ptr<QAVTableView> myTableView_;
    std::set<int64_t> deleting_;
};

}  // namespace zarv
