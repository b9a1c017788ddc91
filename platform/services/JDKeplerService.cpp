/*
 * Records the calls made to the component and gives the answers set beforehand. Start-up is
 * answered through the main loop, a return URL at once; all of it lives in one instance that a
 * process reset empties in place.
 */
#include "services/JDKeplerService.h"

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace svc {

JDKeplerService& JDKeplerService::shared() {
    static JDKeplerService* shared = [] {
        auto* s = new JDKeplerService();
        fnd::ProcessState::addResetHook([s] { *s = JDKeplerService(); });
        return s;
    }();
    return *shared;
}

void JDKeplerService::asyncInit(const std::string& appKey, const std::string& secret, Done success, Done failure) {
    appKeys_.push_back(appKey);
    // The outcome is fixed here, so a later setStartAnswer does not change an answer already on
    // its way. An empty key or secret fails whatever answer was set.
    const bool ok = startAnswer_ && !appKey.empty() && !secret.empty();
    fnd::postMain([ok, success = std::move(success), failure = std::move(failure)] {
        if (ok && success) success();
        if (!ok && failure) failure();
    });
}

void JDKeplerService::openKeplerPage(const std::string& json, const std::shared_ptr<ui::ViewController>& parent,
                                     int jumpType) {
    opens_.push_back({json, jumpType, parent != nullptr});
}

bool JDKeplerService::handleOpenURL(const std::string& url) {
    openedURLs_.push_back(url);
    return urlAnswer_;
}

}  // namespace svc
