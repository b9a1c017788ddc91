#pragma once

#include <cstdint>
#include <string>

namespace zarv {

// A checkout's total and the turn of its submit, without views.
//
// - The total is the server's `totalfee` in fen, shown in yuan with two places; 0 until the
//   server has priced the order.
// - One order at a time: a submit while an order is out does nothing at all.
// - Without a receiving address nothing is sent, and the buyer is told kNoAddressText.
// - The server's answer, either way, opens the way for the next submit.
class CheckoutModel {
public:
    static constexpr const char* kNoAddressText = "未填写收货地址";

    enum class Submit { Send, Busy, NoAddress };

    int64_t totalfee() const { return totalfee_; }
    void setTotalfee(int64_t fen) { totalfee_ = fen; }
    // "1298.00" for 129800 fen.
    std::string totalYuan() const;

    // What a tap on the submit button may do now.
    Submit check(bool hasAddress) const;
    void orderSent() { ordering_ = true; }
    void orderAnswered() { ordering_ = false; }
    bool ordering() const { return ordering_; }

private:
    int64_t totalfee_ = 0;
    bool ordering_ = false;
};

}  // namespace zarv
