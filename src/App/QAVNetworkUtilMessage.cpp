// The message-centre operations of the API facade.
#include "App/QAVNetworkUtil.h"
#include "App/RequestParams.h"
#include "App/ServerAPIClient.h"
#include "Category/SafeAccess.h"

namespace zarv {

bool QAVNetworkUtil::getMsgHomeStart(int64_t start, int32_t hasContent, NetworkResultBlock success,
                                     NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    // int64_t is `long` on some platforms and `long long` on others; the cast hands over the same
    // type on both.
    safeSetObject(params, static_cast<long long>(start), "start");
    safeSetObject(params, 20, "size");
    safeSetObject(params, hasContent, "f");
    sharedClient_->requestWithURLString("msg/home.json", "", RequestParams::paramsWithRequestParams(params, true),
                                        std::move(success), std::move(failed));
    return true;
}

// Only `c` and `f` are taken from the payload, so its other fields are not sent. `c` keeps the
// type it arrived with, while `f` is read as an integer.
bool QAVNetworkUtil::pushClickMessage(const fnd::Value& payload, NetworkResultBlock success, NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    safeSetObject(params, safeObjectForKey(payload, "c"), "c");
    safeSetObject(params, intValueForKey(payload, "f"), "f");
    sharedClient_->requestWithURLString("user/pushClick.json?", "", RequestParams::paramsWithRequestParams(params),
                                        std::move(success), std::move(failed));
    return true;
}

}  // namespace zarv
