#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "Message/PrivateUserMessageModel.h"
#include "foundation/Timer.h"

namespace zarv {

// The process-wide cache of chat peers (nick and avatar of the other side of a conversation).
// A peer not cached yet is fetched once from the server ("user/getUsers.json"), written to the
// chat store's peer table, copied into the peer's private-chat rows, and announced:
//   "RequsetPrivateUserNotiNotification_<uid>" (object: the peer as a dictionary, sender: the
//   record) once the peer is stored, then "ChatLinkUpDateNotification" once the rows are updated.
// Main thread only. A member of the environment (AppEnvironment::chatUsers()): nothing empties the
// cache while the environment holds it.
class ChatUserManager : public Environmental, public std::enable_shared_from_this<ChatUserManager> {
public:
    // How long an id whose reply carried no record for it is not asked for again.
    static constexpr fnd::Duration kMissingPeerPause = std::chrono::seconds(60);

    explicit ChatUserManager(std::weak_ptr<AppEnvironment> owner) : Environmental(std::move(owner)) {}
    // "RequsetPrivateUserNotiNotification_" followed by the id in decimal.
    static std::string notificationNameForUID(int64_t uid);

    // The cached peer; nothing while its request is in flight; otherwise nothing after starting
    // the fetch (unless the id is paused after a reply without it).
    std::shared_ptr<PrivateUserMessageModel> needLoadPrivateUserID(int64_t uid);

    const std::vector<std::shared_ptr<PrivateUserMessageModel>>& loadPrivateUserArr() const { return loadPrivateUserArr_; }
    const std::vector<std::shared_ptr<PrivateUserMessageModel>>& loadOverPrivateUserArr() const {
        return loadOverPrivateUserArr_;
    }

private:
    void fetch(int64_t uid);
    void dropPlaceholder(int64_t uid);
    void loaded(int64_t uid, const std::shared_ptr<PrivateUserMessageModel>& peer);

    std::vector<std::shared_ptr<PrivateUserMessageModel>> loadPrivateUserArr_;      // one placeholder per request in flight
    std::vector<std::shared_ptr<PrivateUserMessageModel>> loadOverPrivateUserArr_;  // peers from replies, in arrival order
    std::map<int64_t, fnd::TimePoint> pausedUntil_;
};

}  // namespace zarv
