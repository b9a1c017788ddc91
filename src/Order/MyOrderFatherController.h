#pragma once

#include "App/QAVBaseViewController.h"

namespace zarv {

// The order pager "我的订单". Least form: the bar and the flag the cashier sets when it opens the
// pager after a payment.
class MyOrderFatherController : public QAVBaseViewController {
public:
    void viewDidLoad() override;

    // Opened after a payment (back then leaves for the page where the purchase began).
    bool isAloneShow() const { return isAloneShow_; }
    void setIsAloneShow(bool alone) { isAloneShow_ = alone; }

private:
    bool isAloneShow_ = false;
};

}  // namespace zarv
