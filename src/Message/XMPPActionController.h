#pragma once

#include <cstdint>
#include <memory>

namespace zarv {

// The chat-channel connection manager. For now it answers the user changes; the XMPP channel
// itself comes with the chat subsystem.
class XMPPActionController {
public:
    // Made on first use; dropped with the process state.
    static std::shared_ptr<XMPPActionController> sharedInstance();

    // Drops the connection and connects again for the user now stored.
    void changeUser();

    int changeUserCount() const { return changeUserCount_; }
    // The user id the last changeUser found stored (0 for none).
    int64_t connectingUid() const { return connectingUid_; }

private:
    int changeUserCount_ = 0;
    int64_t connectingUid_ = 0;
};

}  // namespace zarv
