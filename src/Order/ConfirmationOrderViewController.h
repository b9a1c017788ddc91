#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/QAVBaseViewController.h"
#include "foundation/Value.h"
#include "ui/Button.h"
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
    const fnd::Value& productMessage() const { return productMessage_; }
    void setProductMessage(const fnd::Value& goods) { productMessage_ = goods; }
    // The chosen colour and specification options ({`id`, `c`}), or nil for none.
    const fnd::Value& colorDic() const { return colorDic_; }
    void setColorDic(const fnd::Value& option) { colorDic_ = option; }
    const fnd::Value& styleDic() const { return styleDic_; }
    void setStyleDic(const fnd::Value& option) { styleDic_ = option; }
    // The option lines shown on the page, in order ("颜色: 深空灰").
    std::vector<std::string> optionTexts() const;
    int32_t buyCount() const { return buyCount_; }
    void setBuyCount(int32_t count) { buyCount_ = count; }
    // The page source handed on to the payment (the web page passes 25).
    int64_t fromType() const { return fromType_; }
    void setFromType(int64_t type) { fromType_ = type; }

    void viewDidLoad() override;

    // Steps of the page.
    void loadMessage();
    void updateAddressMessage();
    void gotoSelectAddressVC();
    void gotoCashierVC();
    void hiddeKeyboard();
    void receivingAddressNSNotification(const fnd::Notification& notification);

    // Held state.
    int64_t productID() const { return productID_; }
    const fnd::Value& addressArray() const { return addressArray_; }
    const fnd::Value& addressMessageDic() const { return addressMessageDic_; }
    int64_t addressCount() const { return addressCount_; }
    int64_t totalfee() const { return totalfee_; }
    bool isKeyboardShow() const { return isKeyboardShow_; }

    // Views.
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& addressView() const { return addressView_; }
    const std::shared_ptr<ui::Label>& notAddressLab() const { return notAddressLab_; }
    const std::shared_ptr<ui::Label>& receiptName() const { return receiptName_; }
    const std::shared_ptr<ui::Label>& receiptMobile() const { return receiptMobile_; }
    const std::shared_ptr<ui::Label>& receiptAddress() const { return receiptAddress_; }
    const std::shared_ptr<ui::View>& yunfeiView() const { return yunfeiView_; }
    const std::shared_ptr<ui::View>& yunshuView() const { return yunshuView_; }
    const std::shared_ptr<ui::Label>& messageLab1() const { return messageLab1_; }
    const std::shared_ptr<ui::Label>& messageLab2() const { return messageLab2_; }
    const std::shared_ptr<ui::Label>& messageLab3() const { return messageLab3_; }
    const std::shared_ptr<ui::TextView>& otherTextView() const { return otherTextView_; }
    const std::shared_ptr<ui::Label>& totalPriceLab() const { return totalPriceLab_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }

    // "收货人: 林晓" / mobile as sent / "收货地址: …" for an address.
    static std::string receiverText(const fnd::Value& address);
    static std::string addressText(const fnd::Value& address);

private:
    void coInfoArrived(const fnd::Value& data);
    void layoutContent();
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);

    fnd::Value productMessage_;
    fnd::Value colorDic_;
    fnd::Value styleDic_;
    int32_t buyCount_ = 1;
    int64_t fromType_ = 0;

    int64_t productID_ = 0;
    fnd::Value addressArray_ = fnd::Value::array();
    fnd::Value addressMessageDic_;
    int64_t addressCount_ = 0;
    int64_t totalfee_ = 0;
    bool isKeyboardShow_ = false;
    bool ordering_ = false;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> buyerView_, addressView_, commodityView_, yunfeiView_, yunshuView_, totalView_, noteView_;
    std::shared_ptr<ui::ImageView> headImageView_, commodityHeadImageView_;
    std::shared_ptr<ui::Label> nickLab_, notAddressLab_, receiptName_, receiptMobile_, receiptAddress_;
    std::shared_ptr<ui::Label> commodityNameLab_, commodityMessageLab1_, commodityMessageLab2_, commodityMessageLab3_;
    std::shared_ptr<ui::Label> messageLab1_, messageLab2_, messageLab3_;
    std::shared_ptr<ui::TextView> otherTextView_;
    std::shared_ptr<ui::Label> totalPriceLab_;
    std::shared_ptr<ui::Button> nextBtn_;
};

}  // namespace zarv
