#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/AppEnvironment.h"
#include "foundation/ObserverToken.h"
#include "foundation/RequestSlot.h"
#include "foundation/TimerHandle.h"
#include "foundation/Value.h"
#include "xmpp/XmppReconnect.h"
#include "xmpp/XmppStream.h"

namespace fnd {
class UserDefaults;
}

namespace zarv {

// The chat push channel: one XMPP connection of the current user (signed in or visitor) that only
// receives. The server pushes private messages and notices as JSON in message bodies; the bodies
// from a configured push sender go to RemoteNotificationParser, those that arrived together in one
// batch of at most kMaxPushesPerBatch (the next batch waits for the one being stored). A delivery
// receipt goes out once its message is in the chat store, on the connection the message came on
// (never into a later one), and the icon badge counts the message then: a message delivered again
// (its messageId stored already) is acknowledged again but counted once.
// A lost connection is brought back by the reconnection module, and a failed launch request or a
// stream error by a retry of the channel's: all of them wait longer at each failure, and the waits
// start over only after a session that lasted (xmpp::ReconnectBackoff), so that a server that ends
// every session at once is not met by a sign-in a turn.
// changeUser restarts the channel for the user now stored: launch information (server address),
// connect (TLS required, trusting the optional `XMPPCAFile` as well), authenticate with the
// time-tagged password, presence, push binding.
//
// The token is read from the keychain when the stream connects and never stored elsewhere. A
// member of the environment (AppEnvironment::chat()), main thread.
class XMPPActionController : public xmpp::XmppStreamDelegate,
                             public xmpp::XmppReconnectDelegate,
                             public Environmental,
                             public std::enable_shared_from_this<XMPPActionController> {
public:
    static constexpr const char* kCheckXMPPStreamConnection = "kCheckXMPPStreamConnection";
    static constexpr const char* kConflictNotice = "你的账号在其他设备登录，您被迫下线，如需继续使用请重新登录.";
    static constexpr uint16_t kDefaultPort = 5222;
    static constexpr double kConnectTimeout = 30;
    static constexpr double kKeepAliveInterval = 40;
    static constexpr double kReconnectTimerInterval = 30;
    static constexpr double kLaunchInfoRetrySeconds = 10;
    static constexpr double kStreamErrorRetrySeconds = 5;
    // The most pushes handed on (and stored in one transaction) in one turn of the main thread.
    static constexpr size_t kMaxPushesPerBatch = 500;

    explicit XMPPActionController(std::weak_ptr<AppEnvironment> owner);
    ~XMPPActionController() override;

    // Disconnects when connected, then startConnect; asked again for the same user while a connect
    // is under way (its launch information asked for, or the stream not yet authenticated), it
    // leaves that connect to serve both asks.
    void changeUser();
    // What the app becoming active asks: a stream signed in for the user stored stays as it is
    // (a connection made before the app went away serves on); anything else is changeUser.
    void resumeConnection();
    // Authenticates again when connected, else changeUser. Nothing in the app calls it.
    void login();
    // Starts the reconnection module by hand. Nothing in the app calls it.
    void mannulReconnect();
    void disconnect();
    bool isConnected() const;

    const std::shared_ptr<xmpp::XmppStream>& xmppStream() const { return xmppStream_; }
    const std::shared_ptr<xmpp::XmppReconnect>& xmppReconnect() const { return xmppReconnect_; }

    int changeUserCount() const { return changeUserCount_; }

    // xmpp::XmppStreamDelegate
    void xmppStreamWillConnect(xmpp::XmppStream&) override;
    void xmppStreamDidConnect(xmpp::XmppStream&) override;
    void xmppStreamConnectDidTimeout(xmpp::XmppStream&) override;
    void xmppStreamDidAuthenticate(xmpp::XmppStream&) override;
    void xmppStreamDidNotAuthenticate(xmpp::XmppStream&, const xmpp::XmlElement& error) override;
    std::optional<std::string> xmppStreamAlternativeResource(xmpp::XmppStream&, const std::string& conflicting) override;
    void xmppStreamDidReceiveMessage(xmpp::XmppStream&, const xmpp::XmlElement& message) override;
    bool xmppStreamDidReceiveIQ(xmpp::XmppStream&, const xmpp::XmlElement& iq) override;
    void xmppStreamDidReceiveError(xmpp::XmppStream&, const xmpp::XmlElement& error) override;
    void xmppStreamWasToldToDisconnect(xmpp::XmppStream&) override;
    void xmppStreamDidDisconnect(xmpp::XmppStream&, const std::string& error) override;
    // xmpp::XmppReconnectDelegate
    void xmppReconnectDidDetectAccidentalDisconnect(xmpp::XmppReconnect&, uint32_t flags) override;
    bool xmppReconnectShouldAttemptAutoReconnect(xmpp::XmppReconnect&, uint32_t flags) override;

private:
    // The product's chat domain, the built-in server address, the push senders (bare addresses
    // after stringprep) and an optional extra CA file: settings of AppSettings.plist.
    static std::string productDomain();
    static std::string defaultHostName();
    static std::vector<std::string> pushSenders();

    void startConnect();
    // The wait before a retry of the channel's own (a failed launch request, a stream error): first
    // after a session that lasted, twice as long at each failure after, as the reconnection
    // module's backoff counts them.
    fnd::Duration retryWait(double firstSeconds);

    friend class AppEnvironment;  // makes and sets up the one stream (AppEnvironment::chat)
    void setupStream();
    void launchInfoReceived(const fnd::Value& info);
    bool connectUnderWay() const;
    // The JSON body of the message when it may be handed on: from a push sender, of a kind that
    // carries pushes, and for a private message addressed to the signed-in user.
    bool acceptable(const xmpp::XmlElement& message, const fnd::Value& payload, const std::vector<std::string>& senders) const;
    // A message received, and the connection it came on (a count of the connections ended).
    struct Arrived {
        xmpp::XmlElement message;
        uint64_t connection = 0;
    };
    void handleArrivedSoon();
    std::vector<Arrived> takeBatch();
    void handleArrived();
    // Sends the receipt of a message that came on connection, when that connection is still the
    // stream's; false when it has ended (the server delivers the message again on a later one).
    bool sendReceipt(const xmpp::XmlElement& receipt, uint64_t connection);
    void showConflictNotice();

    std::shared_ptr<fnd::UserDefaults> userDefaults_;
    std::shared_ptr<xmpp::XmppStream> xmppStream_;
    std::shared_ptr<xmpp::XmppReconnect> xmppReconnect_;
    fnd::ObserverToken checkObserver_;
    // The launch information asked for: only the latest ask's answer counts.
    fnd::RequestSlot launchInfo_;
    fnd::TimerHandle launchInfoRetry_;
    fnd::TimerHandle streamErrorRetry_;
    // Messages received and not yet handed on; a batch being stored; a hand-on posted.
    std::vector<Arrived> arrived_;
    // Connections of the stream that have ended: a receipt answers only on its message's connection.
    uint64_t endedConnections_ = 0;
    bool storing_ = false;
    bool handlePosted_ = false;
    bool haveChange_ = false;
    int changeUserCount_ = 0;
    int64_t connectingUid_ = 0;
};

}  // namespace zarv
