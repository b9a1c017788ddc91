// The account operations of the phone login and the interest picker.
#include "App/QAVNetworkUtil.h"
#include "App/RequestParams.h"
#include "App/ServerAPIClient.h"
#include "Category/SafeAccess.h"

namespace zarv {

// Goes through the facade's private post helper. The result is true without looking at the number;
// success or failure reaches the caller only through the two blocks.
bool QAVNetworkUtil::getPhoneCodeMobile(const std::string& mobile, int32_t type, NetworkResultBlock success,
                                        NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    safeSetObject(params, mobile, "mobile");
    safeSetObject(params, type, "t");
    post("user/phoneCode.json", params, std::move(success), std::move(failed));
    return true;
}

// The code is handed on as a string, so one such as 0042 is not turned into the number 42. This
// method itself stores nothing from the reply.
bool QAVNetworkUtil::getLoginMobile(const std::string& mobile, const std::string& code, NetworkResultBlock success,
                                    NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    safeSetObject(params, mobile, "mobile");
    safeSetObject(params, code, "code");
    post("login/mobile.json", params, std::move(success), std::move(failed));
    return true;
}

bool QAVNetworkUtil::categoryInterestedCategoryIds(const std::string& categoryIds, NetworkResultBlock success,
                                                   NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    safeSetObject(params, categoryIds, "categoryids");
    // Sent directly through the client instead of post, with the overload that takes no cache key.
    sharedClient_->requestWithURLString("category/interested.json?", RequestParams::paramsWithRequestParams(params, true),
                                        std::move(success), std::move(failed));
    return true;
}

}  // namespace zarv
