#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace sim {

// The simulated phone's payment apps, Alipay and WeChat Pay: the payment the app handed one of
// them that it has not answered yet, and its answer, which goes back to the app as the vendor's
// app would send it (a URL opened into the app). A script pays every payment as it comes
// (SimDriver); in the window the person answers on the vendor's sheet (PaymentSheetView).
class PhonePayments {
public:
    enum class Vendor { Alipay, WeChatPay };
    struct Payment {
        Vendor vendor = Vendor::Alipay;
        // Alipay: the sum in yuan and the subject, as the order text names them. WeChat Pay: the
        // prepay id, whose sum only WeChat's server knows.
        std::string sum;
        std::string subject;
        std::string prepayId;
    };

    // The payment awaiting the person (Alipay's first when both wait); nothing when none waits.
    std::optional<Payment> pending() const;
    // Answers the pending payment: paid, or cancelled by the person (Alipay's 6001 "用户中途取消",
    // WeChat's -2). False when none waits.
    bool answer(bool pay);

private:
    // The payments answered so far (the components keep every one they were handed).
    size_t alipayAnswered_ = 0;
    size_t weChatAnswered_ = 0;
};

}  // namespace sim
