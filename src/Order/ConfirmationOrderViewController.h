#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // The chosen colour and standard option records ({`id`, `c`}), or nil for none: shown as
    // "颜色: c" and "规格: c"; their ids go with the order (0 for none).
    const fnd::Value& colorDic() const { return colorDic_; }
    void setColorDic(const fnd::Value& option) { colorDic_ = option; }
    const fnd::Value& styleDic() const { return styleDic_; }
    void setStyleDic(const fnd::Value& option) { styleDic_ = option; }
    // The option lines shown on the page, in order ("颜色: 深空灰").
    std::vector<std::string> optionTexts() const;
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
    fnd::Value colorDic_;
    fnd::Value styleDic_;
    int32_t buyCount_ = 1;
    int64_t fromType_ = 0;
};

}  // namespace zarv
