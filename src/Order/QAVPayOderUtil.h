#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "foundation/Value.h"

namespace fnd {
class Timer;
}
namespace ui {
class ProgressHUD;
}

namespace zarv {

class QAVPayCommodityModel;

// The payment flow: fetches the channel's payment data for the request's order, launches Alipay or
// WeChat Pay through the social-service glue, and then has the server confirm the payment, asking
// again while the server has not seen it yet. An outside success is only a hint: the order counts
// as paid when "order/finishPay.json" confirms it. The flow shows its own progress overlay over the
// application window from start to end.
//
// One payment at a time: a new start replaces the request and both callbacks, cancels the earlier
// payment's timers, and every late answer of the earlier payment is ignored.
class QAVPayOderUtil : public Environmental, public std::enable_shared_from_this<QAVPayOderUtil> {
public:
    // The server confirmed the payment: (the request, the confirmation's attachment).
    using Completion = std::function<void(const std::shared_ptr<QAVPayCommodityModel>& record, const fnd::Value& data)>;
    // The payment failed: (the request, the text shown).
    using Failed = std::function<void(const std::shared_ptr<QAVPayCommodityModel>& record, const std::string& text)>;

    static constexpr double kWXPayRetrySeconds = 2;
    // Incomplete WeChat Pay data is asked for again at most this many times.
    static constexpr int kWXPayMaxRetries = 5;
    static constexpr double kConfirmRetrySeconds = 3;
    // At most this many confirmation requests while the server answers 403.
    static constexpr int kConfirmMaxRequests = 40;
    static constexpr double kCompletionDelaySeconds = 1;
    static constexpr double kFailureDelaySeconds = 2;
    static constexpr double kResultOverlaySeconds = 2;
    static constexpr double kDataFailureOverlaySeconds = 1.5;

    static constexpr const char* kAliInfoFailedText = "获取支付宝支付信息失败";
    static constexpr const char* kWXInfoFailedText = "获取微信支付信息失败";

    // The environment's (AppEnvironment::payment()), made on first use.
    explicit QAVPayOderUtil(std::weak_ptr<AppEnvironment> owner) : Environmental(std::move(owner)) {}
    ~QAVPayOderUtil();

    // Starts a payment and returns at once. Either callback may be empty.
    void qavPayOderBuy(const std::shared_ptr<QAVPayCommodityModel>& record, Completion completion, Failed failed);

    // The steps of a payment (each acts on the current request).
    void loadAliMessage();
    void loadWXPayMessage();
    void waitSever();
    // Ends the current payment with a failure; no text: "服务器认证失败" after an outside success,
    // else "支付失败".
    void PayFailedForStr(const std::optional<std::string>& text);

    // The outside payment reported success for the current request.
    bool otherOK() const { return otherOK_; }
    const std::shared_ptr<QAVPayCommodityModel>& QAVPayModel() const { return QAVPayModel_; }
    const std::shared_ptr<ui::ProgressHUD>& progress() const { return progress_; }
    // A step of the current payment is waiting on the clock (a retry, or a callback's delay).
    bool isWaitingToRetry() const;

private:
    void aliInfoArrived(uint64_t payment, const fnd::Value& data);
    void wxPayInfoArrived(uint64_t payment, const fnd::Value& data);
    void dataRequestFailed(uint64_t payment, const char* text);
    // Hands the record to an outside payment app (`launch`: a QAVSNSUtil launch) and wipes the
    // keys it holds: the app's success goes on to the server's confirmation, its failure ends the
    // payment while it is still the current one.
    template <class Launch>
    void launchOutside(uint64_t payment, QAVPayCommodityModel& record, Launch launch);
    void outsidePaid(uint64_t payment);
    void confirmAnswered(uint64_t payment, int64_t code, const fnd::Value& data);
    void showOverlay(const std::string& text, int indicator);
    void schedule(double seconds, std::function<void(QAVPayOderUtil&)> step);
    void cancelTimers();
    bool current(uint64_t payment) const { return payment == payment_; }

    uint64_t payment_ = 0;
    bool otherOK_ = false;
    std::shared_ptr<QAVPayCommodityModel> QAVPayModel_;
    Completion QAVPayCompletion_;
    Failed QAVPayFailed_;
    std::shared_ptr<ui::ProgressHUD> progress_;
    std::vector<std::shared_ptr<fnd::Timer>> timers_;
    int wxPayRetries_ = 0;
    int confirmRequests_ = 0;
};

}  // namespace zarv
