/*
 * Answers peer lookups from memory and fetches what is missing. An id moves from a placeholder in
 * loadPrivateUserArr_ to a record in loadOverPrivateUserArr_, or to a pause when the reply lacks
 * it. A fetched peer then goes through a chain of callbacks: store the record, announce it, copy
 * its nick and avatar into the conversation rows, and ask the list to reload. Each step starts
 * from the one before, so their order holds.
 */
#include "Message/ChatUserManager.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/User.h"
#include "Category/SafeAccess.h"
#include "Message/ChatLinkModel.h"
#include "Message/QAVDatabaseUtil.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace zarv {

namespace {

auto byUID(int64_t uid) {
    return [uid](const std::shared_ptr<PrivateUserMessageModel>& p) { return p->UID() == uid; };
}

// An absent text becomes a default Value and not an empty string, so safeSetObject can tell the
// two apart.
fnd::Value text(const std::optional<std::string>& t) { return t ? fnd::Value(*t) : fnd::Value(); }

}  // namespace

std::shared_ptr<ChatUserManager> AppEnvironment::chatUsers() { return storeMember<ChatUserManager>(); }

std::string ChatUserManager::notificationNameForUID(int64_t uid) {
    return "RequsetPrivateUserNotiNotification_" + std::to_string(uid);
}

std::shared_ptr<PrivateUserMessageModel> ChatUserManager::needLoadPrivateUserID(int64_t uid) {
    auto found = std::find_if(loadOverPrivateUserArr_.begin(), loadOverPrivateUserArr_.end(), byUID(uid));
    if (found != loadOverPrivateUserArr_.end()) return *found;
    // What matches here is the placeholder from fetch. It holds only the id, so it is not handed
    // out as a peer.
    if (std::any_of(loadPrivateUserArr_.begin(), loadPrivateUserArr_.end(), byUID(uid))) return nullptr;
    if (auto paused = pausedUntil_.find(uid); paused != pausedUntil_.end()) {
        // A reply without the record at second 100 pauses the id until 160: a call at 159 gets
        // nothing, a call at 160 drops the pause and fetches.
        if (fnd::RunLoop::main().now() < paused->second) return nullptr;
        pausedUntil_.erase(paused);
    }
    fetch(uid);
    return nullptr;
}

void ChatUserManager::fetch(int64_t uid) {
    auto placeholder = std::make_shared<PrivateUserMessageModel>();
    placeholder->setUID(uid);
    // Added before the request goes out, so the callbacks find it to remove and a repeated call
    // meanwhile sends no second request.
    loadPrivateUserArr_.push_back(placeholder);
    // The callbacks share ownership, which keeps the manager alive until the request is answered.
    auto self = shared_from_this();
    env().network()->getUserInfoForToUID(
        uid,
        [self, uid](int64_t, const std::string&, const fnd::Value& users) {
            // The record of the asked id; a reply without it counts as a failure.
            std::shared_ptr<PrivateUserMessageModel> peer;
            for (const auto& user : users.items())
                if (user.isDictionary() && User(user).uid() == uid)
                    peer = PrivateUserMessageModel::modelWithSeverDic(user);
            // Dropped whether or not the record was found; a placeholder left behind would block
            // later fetches of this id.
            self->dropPlaceholder(uid);
            if (!peer) {
                // Only a reply without the record pauses the id. The failure callback just drops
                // the placeholder, so the next call may fetch again.
                self->pausedUntil_[uid] = fnd::RunLoop::main().now() + kMissingPeerPause;
                return;
            }
            self->loaded(uid, peer);
        },
        [self, uid](int64_t, const std::string&, const fnd::Value&) { self->dropPlaceholder(uid); });
}

void ChatUserManager::dropPlaceholder(int64_t uid) {
    auto it = std::find_if(loadPrivateUserArr_.begin(), loadPrivateUserArr_.end(), byUID(uid));
    if (it != loadPrivateUserArr_.end()) loadPrivateUserArr_.erase(it);
}

void ChatUserManager::loaded(int64_t uid, const std::shared_ptr<PrivateUserMessageModel>& peer) {
    // Cached before the store write, so lookups get the peer while the write is still running.
    loadOverPrivateUserArr_.push_back(peer);
    auto store = env().chatStore();
    store->addPrivateUserMessageForArray({peer}, [store, peer, owner = std::weak_ptr(environment())](const std::optional<std::string>&) {
        // The environment is held weakly: if it is gone when the write ends, neither the
        // announcement nor the row update happens.
        auto env = owner.lock();
        if (!env) return;
        env->notifications().post(notificationNameForUID(peer->UID()), peer->toDic(), {}, peer);
        fnd::Value edit = fnd::Value::dictionary();
        safeSetObject(edit, text(peer->nick()), "linkNick");
        // The key is the table's lower-case spelling of the avatar column, as in
        // ChatLinkModel::storedTable.
        safeSetObject(edit, text(peer->head()), "linkhead");
        safeSetObject(edit, text(peer->nick()), "contentNick");
        // The condition names the kind and the peer but no owner. The list is told to reload only
        // from this update's callback, so it reads the rows after the copy.
        store->updateDatabaseForTableName(ChatTable::ChatLinkTable,
                                          fnd::Value::dict({{"linkType", kChatLinkTypePrivate}, {"linkToId", peer->UID()}}),
                                          edit, [owner](const std::optional<std::string>&) {
                                              if (auto env = owner.lock()) env->notifications().post(kChatLinkUpDateNotification);
                                          });
    });
}

}  // namespace zarv
