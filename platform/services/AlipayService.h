#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace svc {

// The Alipay payment component. The app hands it a signed order text and its return URL scheme;
// the "Alipay app" (the test or the simulator) then finishes the payment by opening
// "<scheme>://safepay/?<result>" into the app, and the app's URL router hands that URL back to
// processOrderWithPaymentResult, which reports the result dictionary (`resultStatus`, `memo`) to
// the payment's callback, once.
//
// What it does not do: it never parses or checks the order text or its signature (tests do that
// with the merchant's public key), and it keeps no payment beyond the one awaiting its answer.
class AlipayService {
public:
    using ResultCallback = std::function<void(const fnd::Value& resultDic)>;

    struct Order {
        std::string orderString;
        std::string scheme;
    };

    // The process's component; emptied for every test (ProcessState::reset()).
    static AlipayService& shared();

    // Starts a payment; a payment still awaiting its answer is dropped (its callback is never called).
    void payOrder(const std::string& orderString, const std::string& scheme, ResultCallback callback);
    // A URL the Alipay app opened into the app. Its result goes to the awaiting payment's callback,
    // else to standby (which may be empty). Returns false for a URL that is not a payment result.
    bool processOrderWithPaymentResult(const std::string& url, const ResultCallback& standby);

    // The answer of the Alipay app, chosen by the caller: opens the return URL of the last payment
    // into the app on the next turn of the main loop. resultStatus may be a number or a text;
    // a nil memo is left out.
    void answer(const fnd::Value& resultStatus, const fnd::Value& memo);
    // The URL that answer opens.
    static std::string resultURL(const std::string& scheme, const fnd::Value& resultStatus, const fnd::Value& memo);

    const std::vector<Order>& orders() const { return orders_; }
    bool isAwaitingAnswer() const { return static_cast<bool>(pending_); }

private:
    std::vector<Order> orders_;
    ResultCallback pending_;
};

}  // namespace svc
