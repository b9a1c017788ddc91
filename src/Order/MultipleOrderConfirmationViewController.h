#pragma once

#include <string>
#include <vector>

#include "App/QAVBaseViewController.h"
#include "Order/StoreBuyMessage.h"

namespace zarv {

// The multi-store order confirmation, least form: the bar "确认订单" and one line per store and
// SKU it was handed; addresses, amounts and submission come with the full checkout.
class MultipleOrderConfirmationViewController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    const std::vector<StoreBuyMessage>& buyMessageArray() const { return buyMessageArray_; }
    void setBuyMessageArray(std::vector<StoreBuyMessage> list) { buyMessageArray_ = std::move(list); }
    // The list as the order-information request carries it.
    std::string buyMessageJSON() const { return StoreBuyMessage::jsonText(buyMessageArray_); }

private:
    std::vector<StoreBuyMessage> buyMessageArray_;
};

}  // namespace zarv
