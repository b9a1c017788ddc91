#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PhonePayments.h"
#include "ui/View.h"

namespace net {
class HttpClient;
class HttpTask;
}  // namespace net
namespace ui {
class Button;
class Label;
}  // namespace ui

namespace sim {

// The vendor's sheet in zarv-sim's window: while the app's payment waits in the phone's Alipay or
// WeChat Pay app, the sheet covers the screen with the vendor's name, what the payment is for and
// its sum; "确认支付" pays, "取消" (or Escape) comes back unpaid. Alipay's sum and subject are its
// order text's; WeChat's app asks its server (the demo server's "wxpay/prepayInfo.json") what a
// prepay id pays.
class PaymentSheetView : public ui::View {
public:
    // server: the base URL of the server that answers for WeChat's prepay ids.
    static std::shared_ptr<PaymentSheetView> make(PhonePayments& payments, const std::string& server);
    PaymentSheetView(PhonePayments& payments, const std::string& server);
    ~PaymentSheetView() override;

    // Shows the sheet of the payment that waits (over the whole window), or hides it.
    void follow();
    // The person's answer; false when no payment waits.
    bool answer(bool pay);

private:
    void build();
    void show(const PhonePayments::Payment& payment);
    void lookUp(const std::string& prepayId);

    PhonePayments& payments_;
    std::unique_ptr<net::HttpClient> http_;
    std::shared_ptr<net::HttpTask> lookup_;
    std::optional<PhonePayments::Payment> shown_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> vendor_, subject_, sum_;
    std::shared_ptr<ui::Button> pay_, cancel_;
};

}  // namespace sim
