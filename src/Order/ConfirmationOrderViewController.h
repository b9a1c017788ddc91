#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Goods.h"
#include "Core/QAVBaseViewController.h"
#include "Core/Sku.h"
#include "Order/CheckoutAddressBox.h"
#include "Order/CheckoutModel.h"
#include "Order/CheckoutSubmitBar.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace zarv {

// The checkout "确认订单" of one goods item: the server prices it with its freight and sends the
// buyer's receiving addresses; the buyer picks an address and writes a note; "提交订单" has the
// server make the order and opens the cashier with a request of process type 0.
class ConfirmationOrderViewController : public QAVBaseViewController {
public:
    static constexpr double kEmptyAddressHeight = 60;
    static constexpr double kOptionalRowHeight = 40;

    // The goods record: `id`, `pic` {`img`}, `title`.
    const Goods& productMessage() const { return productMessage_; }
    void setProductMessage(const Goods& goods) { productMessage_ = goods; }
    // The chosen colour and size options ({`id`, `c`}), or nil for none.
    void setColorDic(const GoodsOption& option) { colorDic_ = option; }
    void setStyleDic(const GoodsOption& option) { styleDic_ = option; }
    void setBuyCount(int32_t count) { buyCount_ = count; }
    // The page source handed on to the payment (the web page passes 25).
    int64_t fromType() const { return fromType_; }
    void setFromType(int64_t type) { fromType_ = type; }

    void viewDidLoad() override;

    // Steps of the page.
    void receivingAddressNSNotification(const fnd::Notification& notification) { addressBox_->addressListChanged(notification); }
    // "提交订单".
    void gotoCashierVC();

    // Held state.
    int64_t addressCount() const { return addressBox_->chosenIndex(); }

private:
    // The option lines shown on the page, in order ("颜色: 深空灰").
    std::vector<std::string> optionTexts() const;

    void loadMessage();
    void updateAddressMessage();

    void hiddeKeyboard();

    void buildBuyerAndAddress();
    void buildCommodityBox();
    void buildFeeRows();
    void coInfoArrived(const fnd::Value& data);
    void orderSent();
    // The server answered the order, either way.
    void orderAnswered();
    void layoutContent();
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);

    Goods productMessage_;
    GoodsOption colorDic_;
    GoodsOption styleDic_;
    int32_t buyCount_ = 1;
    int64_t fromType_ = 0;

    int64_t productID_ = 0;
    bool isKeyboardShow_ = false;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> buyerView_, addressView_, commodityView_, yunfeiView_, yunshuView_, totalView_, noteView_;
    std::shared_ptr<ui::ImageView> headImageView_, commodityHeadImageView_;
    std::shared_ptr<ui::Label> nickLab_;
    std::shared_ptr<ui::Label> commodityNameLab_, commodityMessageLab1_, commodityMessageLab2_, commodityMessageLab3_;
    std::shared_ptr<ui::Label> messageLab1_, messageLab2_, messageLab3_;
    std::shared_ptr<ui::TextView> otherTextView_;
    std::shared_ptr<CheckoutAddressBox> addressBox_;
    CheckoutSubmitBar submitBar_;
    CheckoutModel checkout_;
};

}  // namespace zarv
