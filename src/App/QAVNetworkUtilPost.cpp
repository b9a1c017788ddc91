// The post operations of the API facade.
#include "App/QAVNetworkUtil.h"
#include "App/RequestParams.h"
#include "App/ServerAPIClient.h"
#include "Category/SafeAccess.h"

namespace zarv {

bool QAVNetworkUtil::topicInfoTid(int64_t tid, int32_t isPushIn, NetworkResultBlock success,
                                  NetworkResultBlock failed) {
    auto params = fnd::Value::dictionary();
    safeSetObject(params, static_cast<long long>(tid), "tid");
    safeSetObject(params, isPushIn, "banner");
    // The path is the same for every post, so the key carries the id: post 42 is cached under
    // "_Tid_42". `banner` is not part of the key, so opening from a push and opening normally
    // share one entry.
    sharedClient_->requestWithURLString("topic/info.json?", "_Tid_" + std::to_string(tid),
                                        RequestParams::paramsWithRequestParams(params, true), std::move(success),
                                        std::move(failed));
    return true;
}

}  // namespace zarv
