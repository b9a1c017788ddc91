/*
 * Builds call descriptions: the shorter overloads fill in the missing defaults, and the
 * three-argument one makes the object.
 */
#include "Core/RequestParams.h"

namespace zarv {

std::shared_ptr<RequestParams> RequestParams::paramsWithRequestParams(const fnd::Value& params) {
    return paramsWithRequestParams(params, false, kDefaultTimeout);
}

std::shared_ptr<RequestParams> RequestParams::paramsWithRequestParams(const fnd::Value& params, bool get) {
    return paramsWithRequestParams(params, get, kDefaultTimeout);
}

// The fields are written directly because the class has no setters; holders can only read them.
std::shared_ptr<RequestParams> RequestParams::paramsWithRequestParams(const fnd::Value& params, bool get, double timeout) {
    auto p = std::make_shared<RequestParams>();
    p->params_ = params;
    p->bGet_ = get;
    p->timeout_ = timeout;
    return p;
}

}  // namespace zarv
