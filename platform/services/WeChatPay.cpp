/*
 * Records payment requests and, when told to, answers the latest one by opening a pay URL in the
 * app. answerURL writes that URL and payResultCode reads it back, so the two must agree on its
 * form.
 */
#include "services/WeChatPay.h"

#include <charconv>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"

namespace svc {

WeChatPay& WeChatPay::shared() {
    static WeChatPay* shared = [] {
        auto* s = new WeChatPay();
        fnd::ProcessState::addResetHook([s] { *s = WeChatPay(); });
        return s;
    }();
    return *shared;
}

bool WeChatPay::sendPayRequest(const WXPayRequest& request) {
    // A refused request is not recorded, so answer() cannot reply to it.
    if (refuses_ || request.appId.empty()) return false;
    requests_.push_back(request);
    return true;
}

std::string WeChatPay::answerURL(const std::string& appId, int errCode) {
    return appId + "://pay/?returnKey=&ret=" + std::to_string(errCode);
}

void WeChatPay::answer(int errCode) {
    if (requests_.empty()) return;
    const std::string url = answerURL(requests_.back().appId, errCode);
    // The URL is built before posting, so later requests do not change this answer.
    fnd::postMain([url] { ui::Application::shared().simulateOpenURL(url, "com.tencent.xin"); });
}

std::optional<int> WeChatPay::payResultCode(const std::string& url, const std::string& appId) {
    const std::string prefix = appId + "://pay/";
    // No value means the URL is not this app's payment answer, while -1 means it is one that
    // failed.
    if (appId.empty() || url.rfind(prefix, 0) != 0) return std::nullopt;
    const size_t q = url.find('?', prefix.size());
    if (q == std::string::npos) return std::nullopt;
    // The `ret` parameter of the query; a missing or unreadable one is a general failure (-1).
    std::string_view query(url);
    query.remove_prefix(q + 1);
    while (!query.empty()) {
        // For "returnKey=&ret=-2" the first pass skips "returnKey=" and the second reads -2.
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (pair.rfind("ret=", 0) == 0) {
            int code = -1;
            auto value = pair.substr(4);
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), code);
            // The whole value must be a number; otherwise "0x" would read as 0, a success.
            if (ec != std::errc() || end != value.data() + value.size()) return -1;
            return code;
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return -1;
}

}  // namespace svc
