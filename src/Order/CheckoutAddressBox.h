#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Address.h"
#include "foundation/Notification.h"
#include "foundation/Value.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv {

class QAVBaseViewController;

// A checkout's receiving address, shown in a box the buyer taps to pick another one.
//
// - The addresses are those the server sent with its prices (`to`); the first is chosen.
// - The address pages' notification keeps the list up to date: an added address joins the end,
//   a removed one leaves it by its index (an index outside the list is ignored).
// - Without an address the box shows the hint "请添加收货地址" alone, in its empty height; with
//   one, the receiver, the phone and the address, with `bottomRoom` left under the address.
// - A change of the chosen address is told to the page, which lays the box out again.
class CheckoutAddressBox : public std::enable_shared_from_this<CheckoutAddressBox> {
public:
    using Changed = std::function<void()>;

    // Lays the labels into `box`; a tap on it opens the address choice over `page`.
    static std::shared_ptr<CheckoutAddressBox> create(QAVBaseViewController& page, const std::shared_ptr<ui::View>& box,
                                                      double emptyHeight, double bottomRoom, Changed changed);

    const std::vector<Address>& addresses() const { return addresses_; }
    const Address& chosen() const { return chosen_; }
    int64_t chosenIndex() const { return chosenIndex_; }
    bool hasAddress() const { return chosen_.exists(); }

    // The server's prices arrived (a CheckoutReply's data).
    void addressesArrived(const fnd::Value& data);
    // The address choice, which hands the picked address back.
    void choose();
    // The address pages' notification.
    void addressListChanged(const fnd::Notification& notification);
    // Shows the chosen address (or the hint) and answers the box's height for it.
    double update();

    // "收货人: 林晓" / "收货地址: …" for an address.
    static std::string receiverText(const Address& address);
    static std::string addressText(const Address& address);

private:
    CheckoutAddressBox(double emptyHeight, double bottomRoom, Changed changed);
    void build(QAVBaseViewController& page, const std::shared_ptr<ui::View>& box);

    double emptyHeight_ = 0;
    double bottomRoom_ = 0;
    Changed changed_;
    std::weak_ptr<QAVBaseViewController> page_;
    std::vector<Address> addresses_;
    Address chosen_;
    int64_t chosenIndex_ = 0;
    std::shared_ptr<ui::Label> notAddressLab_, receiptName_, receiptMobile_, receiptAddress_;
};

}  // namespace zarv
