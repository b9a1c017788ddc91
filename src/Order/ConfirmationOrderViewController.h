#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"

namespace zarv {

// The order confirmation of one goods. This form shows the bar "确认订单", the goods picture,
// title and price, the quantity and the amount to pay; the address, coupons and the order
// submission come with the full checkout.
class ConfirmationOrderViewController : public QAVBaseViewController {
public:
    // The goods record ("name", "price" in fen, "pic", "storename", optional "skuname").
    const fnd::Value& productMessage() const { return productMessage_; }
    void setProductMessage(const fnd::Value& goods) { productMessage_ = goods; }
    int32_t buyCount() const { return buyCount_; }
    void setBuyCount(int32_t count) { buyCount_ = count; }
    // The page source (FromViewControllerType; the web page passes 25).
    int64_t fromType() const { return fromType_; }
    void setFromType(int64_t type) { fromType_ = type; }

    void viewDidLoad() override;

    // "¥12.50" for 1250 fen.
    static std::string priceText(int64_t fen);

private:
    fnd::Value productMessage_;
    int32_t buyCount_ = 1;
    int64_t fromType_ = 0;
};

}  // namespace zarv
