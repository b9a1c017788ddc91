/*
 * Hands a notification to the centre's deferred main-thread posting, which takes object before
 * userInfo.
 */
#include "Category/NotificationCenterMainQueue.h"

namespace zarv {

void postSafeNotification(fnd::NotificationCenter& center, std::string name, fnd::Value userInfo, fnd::Value object) {
    center.postOnMainLater(std::move(name), std::move(object), std::move(userInfo));
}

}  // namespace zarv
