#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// A payment request to the WeChat app, with the fields the app fills and signs.
struct WXPayRequest {
    std::string appId;  // the app's registered WeChat app id: the scheme of the answer URL
    std::string partnerId;
    std::string prepayId;
    std::string package;
    std::string nonceStr;
    uint32_t timeStamp = 0;
    std::string sign;
};

// The payment part of the WeChat component. The app sends a payment request; the "WeChat app"
// (the test or the simulator) answers by opening "<appid>://pay/?returnKey=&ret=<errCode>" into
// the app, whose URL router hands it to payResultCode.
//
// What it does not do: it does not check the sign (tests recompute it), talk to a payment server,
// or know whether the request's prepay id exists.
class WeChatPay {
public:
    // The process's component; emptied for every test (ProcessState::reset()).
    static WeChatPay& shared();

    // Sends the request to the WeChat app; false when the component refuses it (as the caller chose
    // with setRefusesRequests, or when the request has no app id).
    bool sendPayRequest(const WXPayRequest& request);
    void setRefusesRequests(bool refuses) { refuses_ = refuses; }

    // The WeChat app's answer to the last request: opens its answer URL into the app on the next turn.
    void answer(int errCode);
    static std::string answerURL(const std::string& appId, int errCode);
    // The error code of an answer URL for this app id; nothing for any other URL.
    static std::optional<int> payResultCode(const std::string& url, const std::string& appId);

    const std::vector<WXPayRequest>& requests() const { return requests_; }

private:
    std::vector<WXPayRequest> requests_;
    bool refuses_ = false;
};

}  // namespace svc
