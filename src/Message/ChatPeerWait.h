#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Message/PrivateUserMessageModel.h"
#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"

namespace zarv {

class AppEnvironment;

// A conversation row's wait for the record of a peer that the peer cache (ChatUserManager) does
// not hold yet. A row waits for one peer at a time: a new wait ends the one before; the wait ends
// with the row.
class ChatPeerWait {
public:
    using Arrival = std::function<void(const fnd::Notification&)>;

    // The cached peer of env's peer cache; else nothing, and the wait has begun: `arrival` hears
    // the cache announce the peer (bind it weakly to the row).
    std::shared_ptr<PrivateUserMessageModel> cachedOrWait(AppEnvironment& env, int64_t uid, Arrival arrival);
    // Ends the wait; the peer the announcement carries, if any.
    std::shared_ptr<PrivateUserMessageModel> arrived(const fnd::Notification& announcement);
    void stop();

    // The peer waited for (0: none).
    int64_t waitingFor() const { return waitingFor_; }

private:
    fnd::ObserverToken observer_;
    int64_t waitingFor_ = 0;
};

}  // namespace zarv
