#include "Order/QAVPayOderUtil.h"

#include "App/QAVNetworkUtil.h"
#include "Category/SafeAccess.h"
#include "Order/QAVPayCommodityModel.h"
#include "Share/QAVSNSUtil.h"
#include "foundation/BindWeak.h"
#include "foundation/Crypto.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"

namespace zarv {

namespace {

constexpr const char* kPayInterrupted = "支付中断";
constexpr const char* kLaunchFailed = "发起支付失败";
constexpr const char* kUnconfirmed = "支付结果确认中,请稍后在订单中查看";

// Wipes a key text that arrived in a server reply and removes it from the reply.
std::string takeSecret(const fnd::Value& dict, std::string_view key) {
    std::string secret = stringValueForKey(dict, key);
    const fnd::Value& held = dict.get(key);
    if (held.isString()) {
        // The reply's own copy: overwritten in place before the entry goes.
        auto& text = const_cast<std::string&>(held.stringValue());
        fnd::Crypto::cleanse(text);
    }
    dict.erase(key);
    return secret;
}

}  // namespace

std::shared_ptr<QAVPayOderUtil> QAVPayOderUtil::sharedInstance() { return fnd::ProcessSingleton<QAVPayOderUtil>::get(); }

QAVPayOderUtil::~QAVPayOderUtil() {
    if (retry_) retry_->invalidate();
}

void QAVPayOderUtil::qavPayOderBuy(const std::shared_ptr<QAVPayCommodityModel>& record, Completion completion,
                                   Failed failed) {
    if (retry_) retry_->invalidate();
    retry_.reset();
    const uint64_t payment = ++payment_;
    record_ = record;
    completion_ = std::move(completion);
    failed_ = std::move(failed);
    wxPayRetries_ = 0;
    confirmTries_ = 0;
    outsidePaymentDone_ = false;
    if (!record) {
        fail(payment, kPayInterrupted);
        return;
    }

    auto facade = QAVNetworkUtil::sharedInstance();
    if (record->payType() == QAVPayCommodityModel::PayType::WeChatPay) {
        requestWXPayOrder(payment);
        return;
    }
    facade->aliInfoSuccess(
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string&, const fnd::Value& data) {
            self.alipayInfoArrived(payment, data);
        }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string& message, const fnd::Value&) {
            self.fail(payment, message.empty() ? kPayInterrupted : message);
        }));
}

void QAVPayOderUtil::alipayInfoArrived(uint64_t payment, const fnd::Value& data) {
    if (!current(payment)) return;
    const fnd::Value infos = arrayForKey(data, "payInfos");
    const fnd::Value info = infos.isArray() && infos.size() > 0 ? safeObjectAtIndex(infos, infos.size() - 1) : fnd::Value();
    if (!info.isDictionary()) {
        fail(payment, kPayInterrupted);
        return;
    }
    auto& record = *record_;
    record.setNotifyURL(stringValueForKey(info, "notifyUrl"));
    record.setPartner(stringValueForKey(info, "partner"));
    record.setSeller(stringValueForKey(info, "seller"));
    record.setPrivateKey(takeSecret(info, "pks"));
    // Earlier entries carry keys too; none of them stays in the reply.
    for (const auto& other : infos.items()) takeSecret(other, "pks");

    QAVSNSUtil::sharedInstance()->goToAliPayFor(
        record,
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, const fnd::Value&, const std::string&) { self.launched(payment); }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, const fnd::Value&, const std::string& message) {
            self.fail(payment, message);
        }));
    record.wipeKeys();
}

void QAVPayOderUtil::requestWXPayOrder(uint64_t payment) {
    QAVNetworkUtil::sharedInstance()->wxpayOrderId(
        record_->orderId(),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string&, const fnd::Value& data) {
            self.wxPayOrderArrived(payment, data);
        }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t, const std::string& message, const fnd::Value&) {
            self.fail(payment, message.empty() ? kLaunchFailed : message);
        }));
}

void QAVPayOderUtil::wxPayOrderArrived(uint64_t payment, const fnd::Value& data) {
    if (!current(payment)) return;
    const std::string partnerId = stringValueForKey(data, "prepayid");
    const std::string prepayId = stringValueForKey(data, "prepay_id");
    std::string spKey = takeSecret(data, "api_key");
    if (partnerId.empty() || prepayId.empty() || spKey.empty()) {
        fnd::Crypto::cleanse(spKey);
        // Incomplete order data: asked for again a little later, a bounded number of times.
        if (wxPayRetries_ >= kWXPayMaxRetries) {
            fail(payment, kLaunchFailed);
            return;
        }
        ++wxPayRetries_;
        schedule(kWXPayRetrySeconds, [this, payment] {
            if (current(payment)) requestWXPayOrder(payment);
        });
        return;
    }
    auto& record = *record_;
    record.setPartnerId(partnerId);
    record.setPrepayId(prepayId);
    record.setSpKey(std::move(spKey));
    QAVSNSUtil::sharedInstance()->goToWXPayFor(
        record,
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, const fnd::Value&, const std::string&) { self.launched(payment); }),
        fnd::bindWeak(this, [payment](QAVPayOderUtil& self, const fnd::Value&, const std::string& message) {
            self.fail(payment, message);
        }));
    record.wipeKeys();
}

void QAVPayOderUtil::launched(uint64_t payment) {
    if (!current(payment)) return;
    outsidePaymentDone_ = true;
    confirm(payment);
}

void QAVPayOderUtil::confirm(uint64_t payment) {
    ++confirmTries_;
    auto answered = fnd::bindWeak(this, [payment](QAVPayOderUtil& self, int64_t code, const std::string& message,
                                                  const fnd::Value& data) { self.confirmAnswered(payment, code, message, data); });
    QAVNetworkUtil::sharedInstance()->orderFinishPayOrderId(record_->orderId(), answered, answered);
}

void QAVPayOderUtil::confirmAnswered(uint64_t payment, int64_t code, const std::string& message,
                                     const fnd::Value& data) {
    if (!current(payment)) return;
    if (code == 200) {
        auto completion = std::move(completion_);
        completion_ = nullptr;
        failed_ = nullptr;
        record_.reset();
        if (completion) completion(data, message);
        return;
    }
    if (code == 403 && confirmTries_ < kConfirmMaxTries) {
        // The server has not heard from the payment service yet.
        schedule(kConfirmRetrySeconds, [this, payment] {
            if (current(payment)) confirm(payment);
        });
        return;
    }
    // 403 to the last, or any other answer: the payment counts as unconfirmed, never as paid.
    fail(payment, code == 403 || message.empty() ? kUnconfirmed : message);
}

void QAVPayOderUtil::fail(uint64_t payment, const std::string& message) {
    if (payment != payment_) return;
    auto failed = std::move(failed_);
    failed_ = nullptr;
    completion_ = nullptr;
    if (record_) record_->wipeKeys();
    record_.reset();
    if (failed) failed(message);
}

void QAVPayOderUtil::schedule(int seconds, std::function<void()> step) {
    if (retry_) retry_->invalidate();
    retry_ = fnd::afterMain(std::chrono::seconds(seconds), fnd::bindWeak(this, [step](QAVPayOderUtil& self) {
                                self.retry_.reset();
                                step();
                            }));
}

}  // namespace zarv
