/*
 * Gives a row the cached peer at once, or subscribes it to the announcement for that one uid. The
 * row passes the announcement to arrived, which ends the wait and builds the peer from it.
 */
#include "Message/ChatPeerWait.h"

#include "Core/AppEnvironment.h"
#include "Message/ChatUserManager.h"
#include "foundation/NotificationCenter.h"

namespace zarv {

std::shared_ptr<PrivateUserMessageModel> ChatPeerWait::cachedOrWait(AppEnvironment& env, int64_t uid, Arrival arrival) {
    if (auto peer = env.chatUsers()->needLoadPrivateUserID(uid)) return peer;
    stop();
    waitingFor_ = uid;
    observer_ = env.notifications().addObserver(ChatUserManager::notificationNameForUID(uid), std::move(arrival));
    return nullptr;
}

std::shared_ptr<PrivateUserMessageModel> ChatPeerWait::arrived(const fnd::Notification& announcement) {
    // The announcement being posted keeps its callback alive while it runs.
    stop();
    return PrivateUserMessageModel::modelWithDic(announcement.object);
}

void ChatPeerWait::stop() {
    // Both are cleared together, so no observer is left once waitingFor gives 0.
    observer_.reset();
    waitingFor_ = 0;
}

}  // namespace zarv
