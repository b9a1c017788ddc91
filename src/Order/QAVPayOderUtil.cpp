/*
 * Takes an order through payment: fetches the channel's pay information, launches the outside
 * payment, then asks the server until it confirms. The payment app's own success report only
 * starts the confirmation. One payment runs at a time, and payment_ is raised when one starts and
 * when it ends; the network and launch callbacks carry the number they began with, so an answer to
 * an earlier payment is dropped. Retries and the delayed result callbacks wait in timers_, which a
 * new payment empties. Keys from a reply are removed from it and wiped from the record once the
 * launch returns.
 */
#include "Order/QAVPayOderUtil.h"

#include <algorithm>
#include <chrono>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "Core/QAVPayCommodityModel.h"
#include "Core/QAVSNSUtil.h"
#include "Core/HUDMark.h"
#include "Core/ProgressOverlayIndicatorView.h"
#include "foundation/BindWeak.h"
#include "foundation/Crypto.h"
#include "foundation/Timer.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace zarv {

namespace {

enum Indicator { kLoading, kSuccess, kError };

constexpr const char* kFetchingText = "获取支付信息";
constexpr const char* kWaitingText = "等待服务器确认...";
constexpr const char* kPaidText = "支付成功";
constexpr const char* kUnknownChannelText = "未知支付渠道";
constexpr const char* kUnconfirmedText = "服务器认证失败";
constexpr const char* kQAVPayOderUtilFailedText = "支付失败";
constexpr const char* kLaunchFailedText = "发起支付失败";

// Takes a key text out of a server reply: the reply's own copy is overwritten before it goes.
std::string takeSecret(const fnd::Value& dict, std::string_view key) {
    // The text is copied first, because the next step overwrites the reply's string in place.
    std::string secret = stringValueForKey(dict, key);
    const fnd::Value& held = dict.get(key);
    if (held.isString()) fnd::Crypto::cleanse(const_cast<std::string&>(held.stringValue()));
    // Erased last, since held refers to the entry and must not be used after this.
    if (dict.isDictionary()) dict.erase(key);
    return secret;
}

}  // namespace

std::shared_ptr<QAVPayOderUtil> AppEnvironment::payment() { return storeMember<QAVPayOderUtil>(); }

QAVPayOderUtil::~QAVPayOderUtil() { cancelTimers(); }

bool QAVPayOderUtil::isWaitingToRetry() const {
    // The result callbacks are delayed through the same timers, so this is also true between the
    // end of a payment and its callback.
    return std::any_of(timers_.begin(), timers_.end(), [](const auto& t) { return t && t->isValid(); });
}

void QAVPayOderUtil::qavPayOderBuy(const std::shared_ptr<QAVPayCommodityModel>& record, Completion completion,
                                   Failed failed) {
    // A new payment replaces the one before: its timers stop, including one that still had a
    // result to deliver, and raising payment_ makes its outstanding answers stale.
    cancelTimers();
    ++payment_;
    otherOK_ = false;
    wxPayRetries_ = 0;
    confirmRequests_ = 0;
    QAVPayModel_ = record;
    QAVPayCompletion_ = std::move(completion);
    QAVPayFailed_ = std::move(failed);

    showOverlay(kFetchingText, kLoading);
    if (!QAVPayModel_) {
        // The failed callback then receives a null record and the general failure text, as
        // otherOK_ was just cleared.
        PayFailedForStr(std::nullopt);
        return;
    }
    // The price is in fen. With nothing to pay no channel is opened, and the server is asked at
    // once to confirm the order.
    if (QAVPayModel_->price() <= 0) {
        waitSever();
        return;
    }
    switch (QAVPayModel_->channel()) {
        case QAVPayCommodityModel::kChannelAlipay:
            loadAliMessage();
            break;
        case QAVPayCommodityModel::kChannelWeChatPay:
            loadWXPayMessage();
            break;
        default:
            // The third row has no payment behind it; like any other value it is refused.
            PayFailedForStr(std::string(kUnknownChannelText));
            break;
    }
}

// The launch argument is the QAVSNSUtil method for the channel, so Alipay and WeChat Pay share the
// same callbacks and the same wiping of keys.
template <class Launch>
void QAVPayOderUtil::launchOutside(uint64_t payment, QAVPayCommodityModel& record, Launch launch) {
    const auto sns = env().sns();
    (sns.get()->*launch)(
        record,
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, const fnd::Value&, const std::string&) { self.outsidePaid(payment); }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, const fnd::Value&, const std::string& text) {
            if (self.current(payment)) self.PayFailedForStr(text);
        }));
    // Runs as soon as the launch call returns, not when the payment ends, so the launch must have
    // finished signing by then.
    record.wipeKeys();
}

void QAVPayOderUtil::loadAliMessage() {
    // Copied now, because payment_ may have moved on by the time the answer arrives.
    const uint64_t payment = payment_;
    env().network()->aliInfoSuccess(
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string&, const fnd::Value& data) {
            self.aliInfoArrived(payment, data);
        }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string&, const fnd::Value&) {
            self.dataRequestFailed(payment, kAliInfoFailedText);
        }));
}

void QAVPayOderUtil::aliInfoArrived(uint64_t payment, const fnd::Value& data) {
    const fnd::Value infos = arrayForKey(data, "payInfos");
    // The last entry is the one used: of three entries, index 2. An empty list gives an empty
    // value, which the dictionary checks below skip.
    const fnd::Value info = infos.size() > 0 ? safeObjectAtIndex(infos, infos.size() - 1) : fnd::Value();
    std::string key;
    // Taken before the loop, which erases this entry's key along with the others.
    if (info.isDictionary()) key = takeSecret(info, "pks");
    // No entry keeps its key in the reply, whichever is used.
    for (size_t i = 0; i < infos.size(); ++i) takeSecret(infos.at(i), "pks");
    // Checked only after the keys are out, so a late reply loses its keys too, and the copy taken
    // here is overwritten.
    if (!current(payment) || !QAVPayModel_) {
        fnd::Crypto::cleanse(key);
        return;
    }
    auto record = QAVPayModel_;
    if (info.isDictionary()) {
        record->setNotifyURL(stringValueForKey(info, "notifyUrl"));
        record->setPartner(stringValueForKey(info, "partner"));
        record->setSeller(stringValueForKey(info, "seller"));
        // Moved and not copied: the record now holds the key, and launchOutside wipes it there.
        record->setPrivateKey(std::move(key));
    }
    launchOutside(payment, *record, &QAVSNSUtil::goToAliPayFor);
}

void QAVPayOderUtil::loadWXPayMessage() {
    // The retry timer also calls this, so the record is checked anew on each run.
    if (!QAVPayModel_) return;
    const uint64_t payment = payment_;
    env().network()->wxpayOrderId(
        QAVPayModel_->orderId(),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string&, const fnd::Value& data) {
            self.wxPayInfoArrived(payment, data);
        }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string&, const fnd::Value&) {
            self.dataRequestFailed(payment, kWXInfoFailedText);
        }));
}

void QAVPayOderUtil::wxPayInfoArrived(uint64_t payment, const fnd::Value& data) {
    // Taken before the check for a stale payment, so the key does not stay in a reply that is then
    // ignored.
    std::string spKey = takeSecret(data, "api_key");
    if (!current(payment) || !QAVPayModel_) {
        fnd::Crypto::cleanse(spKey);
        return;
    }
    auto record = QAVPayModel_;
    // The key without the underscore is the one that fills the partner id.
    record->setPartnerId(stringValueForKey(data, "prepayid"));
    record->setPrepayId(stringValueForKey(data, "prepay_id"));
    record->setSpKey(std::move(spKey));
    // All three values are needed to launch. If one is missing the record's keys are wiped and the
    // whole request is made again later.
    if (record->partnerId().empty() || record->prepayId().empty() || record->spKey().empty()) {
        record->wipeKeys();
        // The counter holds retries and not requests, so a limit of 3 would allow four requests in
        // all.
        if (wxPayRetries_ >= kWXPayMaxRetries) {
            PayFailedForStr(std::string(kLaunchFailedText));
            return;
        }
        ++wxPayRetries_;
        schedule(kWXPayRetrySeconds, [](QAVPayOderUtil& self) { self.loadWXPayMessage(); });
        return;
    }
    launchOutside(payment, *record, &QAVSNSUtil::goToWXPayFor);
}

void QAVPayOderUtil::dataRequestFailed(uint64_t payment, const char* text) {
    if (!current(payment)) return;
    // The record and callback move into locals, so the object is free for another payment while
    // the delayed callback waits.
    auto record = std::move(QAVPayModel_);
    auto failed = std::move(QAVPayFailed_);
    QAVPayCompletion_ = nullptr;
    ++payment_;  // over: later answers are ignored
    showOverlay(text, kError);
    if (progress_) progress_->hideAfterDelay(true, kDataFailureOverlaySeconds);
    // The timer keeps text as a bare pointer, so it has to point to characters that outlive the
    // delay, such as a constant. The callback comes after the same delay as the hiding of the
    // overlay.
    schedule(kDataFailureOverlaySeconds, [record, failed, text](QAVPayOderUtil&) {
        if (failed) failed(record, text);
    });
}

void QAVPayOderUtil::outsidePaid(uint64_t payment) {
    if (!current(payment)) return;
    // From here on, a failure without a text of its own is shown as unconfirmed by the server and
    // not as a failed payment.
    otherOK_ = true;
    waitSever();
}

void QAVPayOderUtil::waitSever() {
    if (!QAVPayModel_) return;
    const uint64_t payment = payment_;
    // Counts each request sent, the first one included; confirmAnswered compares it with the
    // limit.
    ++confirmRequests_;
    auto answered = fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t code, const std::string&,
                                                  const fnd::Value& data) { self.confirmAnswered(payment, code, data); });
    auto failed = fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string& message, const fnd::Value&) {
        if (!self.current(payment)) return;
        // An empty message is passed on as no text, so that PayFailedForStr picks one.
        self.PayFailedForStr(message.empty() ? std::nullopt : std::optional<std::string>(message));
    });
    auto net = env().network();
    // Store orders are confirmed through a call of their own; both calls take the same pair of
    // callbacks.
    if (QAVPayModel_->payProcessType() == QAVPayCommodityModel::kProcessStoreOrder)
        net->sorderFinishPayOrderId(QAVPayModel_->orderId(), answered, failed);
    else
        net->orderFinishPayOrderId(QAVPayModel_->orderId(), answered, failed);
}

void QAVPayOderUtil::confirmAnswered(uint64_t payment, int64_t code, const fnd::Value& data) {
    if (!current(payment) || !QAVPayModel_) return;
    if (code == 403) {
        // The server has not heard from the payment service yet.
        if (confirmRequests_ >= kConfirmMaxRequests) {
            // Without a text the wording depends on otherOK_: unconfirmed after a payment app
            // reported success, plain failure for an order that had nothing to pay.
            PayFailedForStr(std::nullopt);
            return;
        }
        showOverlay(kWaitingText, kLoading);
        schedule(kConfirmRetrySeconds, [](QAVPayOderUtil& self) { self.waitSever(); });
        return;
    }
    // The state is emptied and payment_ raised before the success is shown, so a second answer for
    // this payment finds nothing to complete.
    auto record = std::move(QAVPayModel_);
    auto completion = std::move(QAVPayCompletion_);
    QAVPayFailed_ = nullptr;
    ++payment_;
    record->setPayCompletionCode(stringValueForKey(data, "orderpwd"));
    showOverlay(kPaidText, kSuccess);
    if (progress_) progress_->hideAfterDelay(true, kResultOverlaySeconds);
    // The timer holds its own copies of the record, callback and reply, as the members are already
    // cleared.
    schedule(kCompletionDelaySeconds, [record, completion, data](QAVPayOderUtil&) {
        if (completion) completion(record, data);
    });
}

void QAVPayOderUtil::PayFailedForStr(const std::optional<std::string>& text) {
    // A given text wins, even an empty one. Otherwise otherOK_ decides between the two standard
    // texts.
    const std::string shown = text ? *text : (otherOK_ ? kUnconfirmedText : kQAVPayOderUtilFailedText);
    auto record = std::move(QAVPayModel_);
    auto failed = std::move(QAVPayFailed_);
    QAVPayCompletion_ = nullptr;
    // The record may be null here, when the payment was started without one.
    if (record) record->wipeKeys();
    ++payment_;
    showOverlay(shown, kError);
    if (progress_) progress_->hideAfterDelay(true, kResultOverlaySeconds);
    schedule(kFailureDelaySeconds, [record, failed, shown](QAVPayOderUtil&) {
        if (failed) failed(record, shown);
    });
}

void QAVPayOderUtil::showOverlay(const std::string& text, int indicator) {
    auto window = ui::Application::shared().keyWindow();
    // One overlay is made and then reused, so a later text replaces the earlier one on screen.
    if (!progress_) {
        progress_ = std::make_shared<ui::ProgressHUD>(window ? window->bounds() : ui::Rect{});
        progress_->setStyle(ui::ProgressHUD::Style::Light);
    }
    progress_->setMode(ui::ProgressHUD::Mode::CustomView);
    if (indicator == kLoading) {
        progress_->setCustomView(ProgressOverlayIndicatorView::create());
    } else {
        progress_->setCustomView(makeHUDMark(indicator == kSuccess ? "HUDSuccess" : "HUDError"));
    }
    progress_->setLabelText(text);
    if (window && (progress_->superview() != window || !progress_->isShowing())) {
        // The key window may have changed since the last call; the overlay then moves to the new
        // one and takes its size. Without a window its content is updated but not shown.
        if (progress_->superview() != window) {
            progress_->setFrame(window->bounds());
            window->addSubview(progress_);
        }
        progress_->show(true);
    } else if (window) {
        progress_->show(true);  // stays up: a pending hide of an earlier text is cancelled
    }
}

void QAVPayOderUtil::schedule(double delay, std::function<void(QAVPayOderUtil&)> step) {
    // The callback needs its own timer, which does not exist until afterMain returns, so it looks
    // it up through this slot. The slot is weak, because a strong pointer would make timer and
    // callback keep each other alive.
    auto slot = std::make_shared<std::weak_ptr<fnd::Timer>>();
    auto timer = fnd::afterMain(secondsDuration(delay), fnd::bindWeak(this, [slot, step = std::move(step)](QAVPayOderUtil& self) {
                                    // The fired timer leaves the list before the step runs, so a
                                    // step that schedules a retry does not find the old one there.
                                    if (auto fired = slot->lock()) std::erase(self.timers_, fired);
                                    step(self);
                                }));
    *slot = timer;
    timers_.push_back(std::move(timer));
}

void QAVPayOderUtil::cancelTimers() {
    // Timers are stopped before the list is emptied, so no step of an abandoned payment runs
    // later.
    for (auto& t : timers_)
        if (t) t->invalidate();
    timers_.clear();
}

}  // namespace zarv
