#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/QAVBaseViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace zarv {

class Order;
class QAVPayCommodityModel;

// The cashier "收银台": the user picks a channel for an order the server has already made, sees the
// total and pays through the payment flow. Once the server has confirmed the payment it reports the
// purchase to analytics and opens the order pager. Openers fill commodityModel() before the push.
class CashierViewController : public QAVBaseViewController {
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kOpenOrdersDelaySeconds = 1;
    // The pay button's title once the server has confirmed the payment.
    static constexpr const char* kPaidTitle = "支付成功";

    void viewDidLoad() override;

    // The payment request; made empty on first read.
    const std::shared_ptr<QAVPayCommodityModel>& commodityModel();
    void setCommodityModel(const std::shared_ptr<QAVPayCommodityModel>& model) { commodityModel_ = model; }
    // A cashier for an order the server has just made (`orderid`, `orderno`, `totalfee`).
    static std::shared_ptr<CashierViewController> forOrder(const Order& order, const std::string& productName,
                                                           int64_t processType, uint64_t fromType);

    // Pops to the nearest shopping page: the cart, a store goods page or a post, else to the root.
    void backVC();

    // "总计: 99.90 元" for 9990 fen.
    static std::string totalText(int64_t fen);

private:
    // 1, 2 or 3 moves the check mark; any other value is only stored.
    void selectPaymentNSInteger(int64_t channel);
    void goPay();

    void addChannelRow(int64_t channel, double y);
    void paid(const std::shared_ptr<QAVPayCommodityModel>& record);
    void openOrders();

    std::shared_ptr<QAVPayCommodityModel> commodityModel_;
    std::array<std::shared_ptr<ui::View>, 3> payViews_;
    std::array<std::shared_ptr<ui::ImageView>, 3> selectIVs_;
    std::shared_ptr<ui::Label> payLab_;
    std::shared_ptr<ui::Button> payBtn_;
    int64_t selectPayment_ = 1;
};

}  // namespace zarv
