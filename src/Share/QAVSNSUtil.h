#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"

namespace zarv {

// The glue to the WeChat, QQ and Weibo services. For now it carries only what the login and the
// share report ask of it; the vendors' components plug in behind authWithSNSType.
class QAVSNSUtil {
public:
    // (message, SNSAuthResult dictionary) / (message).
    using AuthSuccess = std::function<void(const std::string& message, const fnd::Value& result)>;
    using AuthFailed = std::function<void(const std::string& message)>;
    // Answers one authorisation request (SNSType 1 QQ, 3 Weibo, 6 WeChat).
    using Authorizer = std::function<void(int64_t type, AuthSuccess success, AuthFailed failed)>;

    // Made on first use; dropped with the process state.
    static std::shared_ptr<QAVSNSUtil> sharedInstance();

    // Asks the service for an authorisation; the answer comes on a later turn of the main loop.
    // With no service component present the authorisation fails with "授权失败".
    void authWithSNSType(int64_t type, AuthSuccess success, AuthFailed failed);
    // A URL that came back from a service's app (login, share or payment callbacks). No service
    // component claims one yet, so the answer is NO.
    bool openURL(const std::string& url, const std::string& sourceApplication, const fnd::Value& annotation);
    // Whether the service's app is installed (by its URL scheme).
    bool SNSAppInstalled(int64_t type) const;

    // The component that answers authorisations (the vendors' stand-ins, or a test).
    void setAuthorizer(Authorizer authorizer) { authorizer_ = std::move(authorizer); }

private:
    Authorizer authorizer_;
};

}  // namespace zarv
