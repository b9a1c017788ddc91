#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Address.h"
#include "Core/Order.h"
#include "Core/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace zarv {

// What both checkouts ("确认订单") share: the receiving address, picked from those the server sent
// with its prices and kept up to date with the address pages' notification; the bottom bar with
// the total and "提交订单"; and the turn of a submit: one order at a time, none without an
// address, the cashier opened with the server's order.
class OrderConfirmationPage : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    void gotoSelectAddressVC();
    // "提交订单".
    virtual void gotoCashierVC() = 0;
    void receivingAddressNSNotification(const fnd::Notification& notification);

    const fnd::Value& addressArray() const { return addressArray_; }
    const fnd::Value& addressMessageDic() const { return addressMessageDic_; }
    int64_t addressCount() const { return addressCount_; }
    int64_t totalfee() const { return totalfee_; }

    // "收货人: 林晓" / "收货地址: …" for an address.
    static std::string receiverText(const Address& address);
    static std::string addressText(const Address& address);

protected:
    static constexpr double kBottomBarHeight = 50;

    // The address's labels in the box the buyer taps to pick another address: without an
    // address the hint alone fills emptyHeight; with one, bottomRoom is left under its text.
    void buildAddressLabels(const std::shared_ptr<ui::View>& box, double emptyHeight, double bottomRoom);
    // Shows the chosen address (or the hint) and answers the box's height for it.
    double updateAddressLabels();
    // The chosen address changed: the page shows it.
    virtual void addressChanged() = 0;
    // The addresses (`to`) of the server's prices; the first is chosen.
    void addressesArrived(const fnd::Value& data);
    void buildBottomBar();
    // Whether an order may be asked for now; without an address the buyer is told.
    bool canOrder();
    void orderSent();
    // The server answered the order, either way.
    void orderAnswered();
    // Opens the cashier for the server's order (`orderid`, `orderno`, `totalfee`).
    void openCashier(const Order& order, const std::string& productName, int64_t processType, uint64_t fromType);

    fnd::Value addressArray_ = fnd::Value::array();
    fnd::Value addressMessageDic_;
    int64_t addressCount_ = 0;
    int64_t totalfee_ = 0;

    std::shared_ptr<ui::Label> notAddressLab_, receiptName_, receiptMobile_, receiptAddress_;
    std::shared_ptr<ui::Label> totalPriceLab_;
    std::shared_ptr<ui::Button> nextBtn_;

private:
    double addressEmptyHeight_ = 0;
    double addressBottomRoom_ = 0;
    bool ordering_ = false;
};

}  // namespace zarv
