/*
 * Passes authorisation requests to the plugged-in authorizer on the main loop, tells by URL scheme
 * whether a service's app can be opened, and hands returned URLs to the payment result handler.
 */
#include "Share/QAVSNSUtil.h"

#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"

namespace zarv {

std::shared_ptr<QAVSNSUtil> QAVSNSUtil::sharedInstance() {
    return fnd::ProcessSingleton<QAVSNSUtil>::get();
}

void QAVSNSUtil::authWithSNSType(int64_t type, AuthSuccess success, AuthFailed failed) {
    // Copied before posting, so the queued task does not need this object to be alive.
    auto authorizer = authorizer_;
    fnd::postMain([authorizer, type, success, failed] {
        if (authorizer) {
            authorizer(type, success, failed);
        } else if (failed) {
            failed("授权失败");
        }
    });
}

bool QAVSNSUtil::openURL(const std::string& url, const std::string&, const fnd::Value&) {
    return handlePayResultURL(url);
}

bool QAVSNSUtil::SNSAppInstalled(int64_t type) const {
    auto& app = ui::Application::shared();
    // Types 6 and 7 share WeChat's scheme; an unknown type counts as not installed.
    switch (type) {
        case 6:
        case 7: return app.canOpenURL("weixin://");
        case 1: return app.canOpenURL("mqqapi://");
        case 3: return app.canOpenURL("sinaweibo://");
        default: return false;
    }
}

}  // namespace zarv
