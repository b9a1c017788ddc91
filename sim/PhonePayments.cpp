#include "PhonePayments.h"

#include "foundation/Value.h"
#include "services/AlipayService.h"
#include "services/WeChatPay.h"

namespace sim {

namespace {

// The value of a pair of an Alipay order text (`name="value"`); empty when it has none.
std::string orderField(const std::string& order, const std::string& name) {
    for (size_t at = order.find(name + "=\""); at != std::string::npos; at = order.find(name + "=\"", at + 1)) {
        if (at > 0 && order[at - 1] != '&') continue;
        const size_t begin = at + name.size() + 2;
        const size_t end = order.find('"', begin);
        return end == std::string::npos ? std::string() : order.substr(begin, end - begin);
    }
    return {};
}

}  // namespace

std::optional<PhonePayments::Payment> PhonePayments::pending() const {
    auto& alipay = svc::AlipayService::shared();
    // An answer given goes back to the app on the loop's next turn: until then the component
    // still waits, for an answer it has.
    if (alipay.isAwaitingAnswer() && alipay.orders().size() > alipayAnswered_) {
        const std::string& order = alipay.orders().back().orderString;
        return Payment{Vendor::Alipay, orderField(order, "total_fee"), orderField(order, "subject"), {}};
    }
    auto& wechat = svc::WeChatPay::shared();
    if (wechat.requests().size() > weChatAnswered_)
        return Payment{Vendor::WeChatPay, {}, {}, wechat.requests().back().prepayId};
    return std::nullopt;
}

bool PhonePayments::answer(bool pay) {
    // The components are emptied with the app's process state: counts beyond them are of before.
    auto& alipay = svc::AlipayService::shared();
    if (alipay.orders().size() < alipayAnswered_) alipayAnswered_ = 0;
    if (alipay.isAwaitingAnswer() && alipay.orders().size() > alipayAnswered_) {
        alipayAnswered_ = alipay.orders().size();
        if (pay) alipay.answer(9000, {});
        else alipay.answer(6001, "用户中途取消");
        return true;
    }
    auto& wechat = svc::WeChatPay::shared();
    if (wechat.requests().size() < weChatAnswered_) weChatAnswered_ = 0;
    if (wechat.requests().size() > weChatAnswered_) {
        weChatAnswered_ = wechat.requests().size();
        wechat.answer(pay ? 0 : -2);
        return true;
    }
    return false;
}

}  // namespace sim
