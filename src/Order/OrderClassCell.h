#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Order.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class AppEnvironment;

// The action row of an order in the order lists: the amount and the buttons that move the order on
// (pay, confirm receipt, review, after-sales). Taps go to the order pager as a notification; a
// confirmation of receipt goes to the list first, through the block it gave.
class OrderClassCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "OrderClassCell";
    static constexpr double kHeight = 48;
    using SignBtnClickBlock = std::function<void(const std::string& orderId)>;

    static std::shared_ptr<OrderClassCell> create();
    OrderClassCell();

    static double setupOrderClassCellHeight() { return kHeight; }
    // The order and the status to show: 0 unpaid, 100 paid, 200 shipped, 300 completed; any other
    // status shows no amount and no button.
    void setupOrderClassCellWithDict(const Order& order, OrderStatus classNum, std::shared_ptr<AppEnvironment> environment);
    void setSignBtnClickBlock(SignBtnClickBlock block) { signBtnClickBlock_ = std::move(block); }
    void payClassBtnClick();
    void afterSalesBtnClick();

    const std::string& orderId() const { return orderId_; }
    const std::string& orderNo() const { return orderNo_; }

private:
    std::shared_ptr<AppEnvironment> environment_;  // the page's: its taps post there
    // The row's views, laid out from the cell's own width.
    void buildViews();

    void setPayButton(const std::string& title, const ui::Color& color, double width);
    void setAfterButton(double width, double right);

    Order messageDic_;
    std::string orderId_, orderNo_;
    SignBtnClickBlock signBtnClickBlock_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Button> payClassBtn_, afterSalesBtn_;
};

}  // namespace zarv
