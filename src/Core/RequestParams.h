#pragma once

#include <memory>

#include "foundation/Value.h"

namespace zarv {

// The description of one server call: its parameters, GET or POST, and its timeout. Made by the
// facade, read (never changed) by the client.
class RequestParams {
public:
    static constexpr double kDefaultTimeout = 30;

    // POST, 30 s.
    static std::shared_ptr<RequestParams> paramsWithRequestParams(const fnd::Value& params);
    static std::shared_ptr<RequestParams> paramsWithRequestParams(const fnd::Value& params, bool get);
    static std::shared_ptr<RequestParams> paramsWithRequestParams(const fnd::Value& params, bool get, double timeout);

    const fnd::Value& params() const { return params_; }
    bool bGet() const { return bGet_; }
    double timeout() const { return timeout_; }

private:
    fnd::Value params_;
    bool bGet_ = false;
    double timeout_ = kDefaultTimeout;
};

}  // namespace zarv
