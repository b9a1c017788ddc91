#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"

namespace fnd {
class Timer;
}

namespace zarv {

class QAVPayCommodityModel;

// The payment flow: fetches the pay information of the record's order, launches Alipay or
// WeChat Pay through the social-service glue, and once the outside payment reports success,
// confirms it with the server. One payment at a time; a new one replaces the one under way.
class QAVPayOderUtil : public std::enable_shared_from_this<QAVPayOderUtil> {
public:
    // Paid and confirmed by the server: (the confirmation's data, its message).
    using Completion = std::function<void(const fnd::Value& data, const std::string& message)>;
    // Not paid, or not confirmed: the text to show.
    using Failed = std::function<void(const std::string& message)>;

    static constexpr int kWXPayRetrySeconds = 2;
    static constexpr int kWXPayMaxRetries = 5;
    static constexpr int kConfirmRetrySeconds = 3;
    static constexpr int kConfirmMaxTries = 10;

    // Made on first use; dropped with the process state.
    static std::shared_ptr<QAVPayOderUtil> sharedInstance();
    ~QAVPayOderUtil();

    void qavPayOderBuy(const std::shared_ptr<QAVPayCommodityModel>& record, Completion completion, Failed failed);

    // The outside payment app reported success for the current payment (confirmation may still run).
    bool outsidePaymentDone() const { return outsidePaymentDone_; }
    // A request is to be sent again later (incomplete WeChat Pay data, or a payment not confirmed yet).
    bool isWaitingToRetry() const { return retry_ != nullptr; }

private:
    void alipayInfoArrived(uint64_t payment, const fnd::Value& data);
    void requestWXPayOrder(uint64_t payment);
    void wxPayOrderArrived(uint64_t payment, const fnd::Value& data);
    void launched(uint64_t payment);
    void confirm(uint64_t payment);
    void confirmAnswered(uint64_t payment, int64_t code, const std::string& message, const fnd::Value& data);
    void fail(uint64_t payment, const std::string& message);
    void schedule(int seconds, std::function<void()> step);
    bool current(uint64_t payment) const { return payment == payment_ && record_ != nullptr; }

    uint64_t payment_ = 0;
    std::shared_ptr<QAVPayCommodityModel> record_;
    Completion completion_;
    Failed failed_;
    std::shared_ptr<fnd::Timer> retry_;
    int wxPayRetries_ = 0;
    int confirmTries_ = 0;
    bool outsidePaymentDone_ = false;
};

}  // namespace zarv
