/*
 * Records payment orders and routes the answer to each back to whoever waits for it. payOrder
 * stores the order and its callback; answer builds a return URL from the latest order and posts
 * its opening to the main loop. When that URL reaches processOrderWithPaymentResult, the payload
 * is decoded and handed to the waiting callback or, without one, to the standby.
 */
#include "services/AlipayService.h"

#include <cctype>

#include "foundation/PercentEncoding.h"
#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"

namespace svc {

namespace {

// "scheme://safepay/?payload": the host and the payload; empty host when the URL has another form.
std::pair<std::string, std::string> hostAndQuery(const std::string& url) {
    const size_t sep = url.find("://");
    if (sep == std::string::npos) return {};
    const size_t hostStart = sep + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    const size_t q = url.find('?', hostStart);
    return {host, q == std::string::npos ? std::string() : url.substr(q + 1)};
}

}  // namespace

AlipayService& AlipayService::shared() {
    static AlipayService* shared = [] {
        auto* s = new AlipayService();
        // A reset assigns over the object in place, so references from shared() stay valid.
        fnd::ProcessState::addResetHook([s] { *s = AlipayService(); });
        return s;
    }();
    return *shared;
}

void AlipayService::payOrder(const std::string& orderString, const std::string& scheme, ResultCallback callback) {
    // Orders accumulate as a history, while pending_ holds only the latest callback.
    orders_.push_back({orderString, scheme});
    pending_ = std::move(callback);
}

bool AlipayService::processOrderWithPaymentResult(const std::string& url, const ResultCallback& standby) {
    auto [host, query] = hostAndQuery(url);
    if (host != "safepay") return false;
    fnd::Value result = fnd::Value::fromJSON(fnd::PercentEncoding::unescape(query));
    if (!result.isDictionary()) result = fnd::Value::dictionary();  // no status: the payment did not go through
    // One answer per payment: the callback is taken before it runs.
    ResultCallback callback = std::move(pending_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly. Doing this
    // before the call also lets the callback start a new payment without losing that one's
    // callback.
    pending_ = nullptr;
    if (callback) {
        callback(result);
    } else if (standby) {
        standby(result);
    }
    // A payment URL counts as handled even when nobody was there to receive the result.
    return true;
}

std::string AlipayService::resultURL(const std::string& scheme, const fnd::Value& resultStatus, const fnd::Value& memo) {
    auto result = fnd::Value::dict({{"resultStatus", resultStatus}, {"result", ""}});
    if (!memo.isNil()) result.set("memo", memo);
    return scheme + "://safepay/?" + fnd::PercentEncoding::escape(result.toJSON());
}

void AlipayService::answer(const fnd::Value& resultStatus, const fnd::Value& memo) {
    // Without an order there is no scheme to return to. Orders stay listed once answered, so a
    // repeated answer opens the URL again and its result goes to the standby.
    if (orders_.empty()) return;
    const std::string url = resultURL(orders_.back().scheme, resultStatus, memo);
    fnd::postMain([url] { ui::Application::shared().simulateOpenURL(url, "com.alipay.iphoneclient"); });
}

}  // namespace svc
