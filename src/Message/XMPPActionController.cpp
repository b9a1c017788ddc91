/*
 * Takes a user id to a signed-in stream, and what the stream receives to the parser and back to
 * receipts and the badge. Going up, changeUser leads through startConnect, launchInfoReceived and
 * xmppStreamDidConnect to xmppStreamDidAuthenticate, each step started by the answer to the one
 * before. Coming in, a message is queued in arrived_, taken in a batch by handleArrived, and
 * answered from the parser's completion. User defaults carry the server address between the steps,
 * storing_ lets one batch run at a time, and endedConnections_ ties a receipt to its connection.
 * setupStream must run before anything else.
 */
#include "Message/XMPPActionController.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "Category/AppSettings.h"
#include "Core/AppEnvironment.h"
#include "Core/ChatPushPayload.h"
#include "Core/LaunchInfo.h"
#include "Core/PrivateChatMessageModel.h"
#include "Core/QAVLoginUtil.h"
#include "Core/QAVNetworkUtil.h"
#include "Core/ServerAPIClient.h"
#include "Category/SafeAccess.h"
#include "Category/TimeStamp.h"
#include "foundation/Crypto.h"
#include "Message/RemoteNotificationParser.h"
#include "foundation/BindWeak.h"
#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "xmpp/DeliveryReceipts.h"
#include "xmpp/Jid.h"

namespace zarv {

namespace {

// Names of entries in user defaults. They must keep this exact spelling, or values saved by an
// installed app are no longer found. kPassword names an entry that is only ever removed.
constexpr const char* kHostName = "kXMPPStreamHostName";
constexpr const char* kHostPort = "kXMPPStreamHostPort";
constexpr const char* kServerId = "kXMPPStreamSeverID";
constexpr const char* kJID = "kXMPPStreamJID";
constexpr const char* kPassword = "kXMPPStreamPassword";
constexpr const char* kTimeStamp = "XMPPTimeStamp";
constexpr const char* kResource = "mobile";

// What a log line may say of a message: never its body.
std::string describe(const xmpp::XmlElement& stanza) {
    return stanza.name() + " type=" + stanza.attribute("type") + " id=" + stanza.attribute("id") + " from=" +
           stanza.attribute("from");
}

}  // namespace

std::shared_ptr<XMPPActionController> AppEnvironment::chat() {
    return store<XMPPActionController>([this] {
        // Two steps, because weak_from_this is empty inside a constructor: setupStream registers
        // the controller as a weak delegate and observer, so a shared_ptr must own it first.
        auto made = std::make_shared<XMPPActionController>(weak_from_this());
        made->setupStream();
        return made;
    });
}

XMPPActionController::XMPPActionController(std::weak_ptr<AppEnvironment> owner) : Environmental(std::move(owner)) {}

XMPPActionController::~XMPPActionController() {
    // The reconnection module goes first, so that it is off the stream when the disconnect below
    // happens. Both pointers are null if setupStream never ran.
    if (xmppReconnect_) xmppReconnect_->deactivate();
    if (xmppStream_) xmppStream_->disconnect();
}

std::string XMPPActionController::productDomain() { return AppSettings::setting("XMPPDomain"); }

std::string XMPPActionController::defaultHostName() { return AppSettings::setting("XMPPDefaultHost"); }

// Entries that are not strings or do not parse as addresses are skipped. When the setting is
// missing or not an array the list is empty, and acceptable then refuses every message.
std::vector<std::string> XMPPActionController::pushSenders() {
    std::vector<std::string> out;
    const fnd::Value senders = safeObjectForKey(AppSettings::settingsPlist(), "XMPPPushSenders");
    if (!senders.isArray()) return out;
    for (auto& s : senders.items())
        if (s.isString())
            if (auto jid = xmpp::Jid::parse(s.stringValue())) out.push_back(jid->bare());
    return out;
}

void XMPPActionController::setupStream() {
    // Comes first: the connect steps, which the observer below can start, use userDefaults_
    // without a null check.
    userDefaults_ = env().defaults();
    // The token lives in the keychain only; a copy an older version left here goes.
    userDefaults_->removeObjectForKey(kPassword);
    checkObserver_ = env().notifications().addObserver(
        kCheckXMPPStreamConnection, fnd::bindWeak(this, [](XMPPActionController& self, const fnd::Notification&) { self.changeUser(); }));

    xmppStream_ = xmpp::XmppStream::create();
    xmppStream_->setEnableBackgroundingOnSocket(true);
    xmppStream_->setKeepAliveInterval(kKeepAliveInterval);
    xmppStream_->setCAFile(AppSettings::setting("XMPPCAFile"));
    xmppStream_->addDelegate(weak_from_this());

    xmppReconnect_ = xmpp::XmppReconnect::create();
    xmppReconnect_->setAutoReconnect(true);
    xmppReconnect_->setReconnectDelay(0);
    xmppReconnect_->setReconnectTimerInterval(kReconnectTimerInterval);
    xmppReconnect_->setConnectTimeout(kConnectTimeout);
    xmppReconnect_->addDelegate(weak_from_this());
    xmppReconnect_->activate(xmppStream_);
}

// Draws on the reconnection module's own backoff, so failed launch requests, stream errors and
// lost connections lengthen one common wait. A first wait of 10 s is passed as 10 s and 20 s.
fnd::Duration XMPPActionController::retryWait(double firstSeconds) {
    const fnd::Duration first = secondsDuration(firstSeconds);
    return xmppReconnect_->backoff().next(fnd::RunLoop::main().now(), first, 2 * first);
}

void XMPPActionController::mannulReconnect() { xmppReconnect_->manualStart(); }

void XMPPActionController::changeUser() {
    // Counts every ask, also those that return early below.
    ++changeUserCount_;
    const int64_t uid = QAVLoginUtil::selfUid();
    // The launch and the app becoming active both ask at start, before either's launch information
    // has come: one connect serves them.
    if (uid == connectingUid_ && connectUnderWay()) return;
    // Recorded before the connect starts, so that a second ask for the same user can be
    // recognised. An ask for another user does not match and restarts the channel.
    connectingUid_ = uid;
    // The old session has to go before startConnect, which returns early when a connected stream
    // already has the stored address; the previous user would otherwise stay signed in.
    if (!xmppStream_->isDisconnected()) xmppStream_->disconnect();
    startConnect();
}

void XMPPActionController::resumeConnection() {
    // Both tests are needed: a stream may still be authenticated for the previous user after the
    // stored uid has changed.
    if (xmppStream_->isAuthenticated() && connectingUid_ == QAVLoginUtil::selfUid()) return;
    changeUser();
}

// Covers both halves of a connect: the launch request, while the stream is still disconnected, and
// the stream from its first move until it is authenticated. An authenticated stream answers false,
// so changeUser restarts it even for the same user.
bool XMPPActionController::connectUnderWay() const {
    return launchInfo_.pending() || (!xmppStream_->isDisconnected() && !xmppStream_->isAuthenticated());
}

void XMPPActionController::startConnect() {
    // Gives the comparison below an address when none is stored, as on a first start or after
    // launchInfoReceived removed the host name.
    if (userDefaults_->stringForKey(kHostName).empty()) userDefaults_->setObject(defaultHostName(), kHostName);
    if (userDefaults_->integerForKey(kHostPort) == 0) userDefaults_->setInteger(kDefaultPort, kHostPort);
    // The retry after a stream error calls this method directly, without disconnecting. If the
    // stream is connected to the stored address again by then, it is left alone.
    if (xmppStream_->isConnected() && xmppStream_->hostName() == userDefaults_->stringForKey(kHostName) &&
        xmppStream_->hostPort() == userDefaults_->integerForKey(kHostPort))
        return;
    auto ticket = launchInfo_.start();
    env().network()->getLaunchInfoSuccess(
        ticket(fnd::bindWeak(this, [](XMPPActionController& self, int64_t, const std::string&, const fnd::Value& info) {
            // Ends the request's pending state, so that from here connectUnderWay judges by the
            // stream alone.
            self.launchInfo_.cancel();
            self.launchInfoReceived(info);
        })),
        ticket(fnd::bindWeak(this, [](XMPPActionController& self, int64_t, const std::string&, const fnd::Value&) {
            // The slot must not be pending when the retry fires: changeUser would take it for a
            // connect under way for the same user and return, and no request would follow.
            self.launchInfo_.cancel();
            self.launchInfoRetry_ =
                fnd::afterMain(self.retryWait(kLaunchInfoRetrySeconds), fnd::bindWeak(&self, &XMPPActionController::changeUser));
        })));
}

void XMPPActionController::launchInfoReceived(const fnd::Value& info) {
    const LaunchInfo launch(info);
    // An answer without a signature leaves the stored one in place.
    if (launch.hasImUserSig()) QAVLoginUtil::setImUserSig(launch.imUserSig());
    haveChange_ = false;
    const ChatServerInfo xmpp = launch.chatServer();
    const std::string ip = xmpp.ipText();
    if (ip != userDefaults_->stringForKey(kHostName)) {
        // An empty address removes the entry rather than storing an empty string; the next
        // startConnect then finds none and puts the default back.
        if (ip.empty())
            userDefaults_->removeObjectForKey(kHostName);
        else
            userDefaults_->setObject(ip, kHostName);
        haveChange_ = true;
    }
    const int64_t port = xmpp.portNumber();
    if (port != userDefaults_->integerForKey(kHostPort)) {
        userDefaults_->setInteger(port, kHostPort);
        haveChange_ = true;
    }
    const int64_t serverId = xmpp.serverIdNumber();
    if (serverId != userDefaults_->integerForKey(kServerId)) {
        userDefaults_->setInteger(serverId, kServerId);
        haveChange_ = true;
    }
    // Without a host name the stream finds the server by the domain's SRV record.
    xmppStream_->setHostName(userDefaults_->stringForKey(kHostName));
    xmppStream_->setHostPort(static_cast<uint16_t>(userDefaults_->integerForKey(kHostPort)));

    // Read again, since the user may have changed while the request was out. Uid 42 gives
    // 42@<domain>/mobile; uid 0 gives no JID, and the stored one is removed.
    const int64_t uid = QAVLoginUtil::selfUid();
    auto jid = uid != 0 ? xmpp::Jid::make(std::to_string(uid), productDomain(), kResource) : std::nullopt;
    if (jid)
        userDefaults_->setObject(jid->full(), kJID);
    else
        userDefaults_->removeObjectForKey(kJID);
    // Without a user or a token the new address is still stored, but no connection is opened and
    // no retry is set.
    if (!jid || QAVLoginUtil::selfToken().empty()) return;

    // The JID and the server address must be on the stream before connect, which works from them.
    xmppStream_->setMyJID(*jid);
    std::string error;
    // False means that the attempt could not start. Whatever happens after a start is reported
    // through the delegate methods.
    if (!xmppStream_->connect(kConnectTimeout, &error)) fnd::Log::info("my connected error : " + error);
}

void XMPPActionController::xmppStreamWillConnect(xmpp::XmppStream&) { fnd::Log::info("xmppStreamWillConnect"); }

// Derives the password from the uid, the token and the current second. Uid 42, token "abc" and
// time 1700000000 join to "42abc1700000000"; the first 20 of the 32 hex digits of its MD5 are the
// password. With no token or uid the stream stays connected but is not authenticated.
void XMPPActionController::xmppStreamDidConnect(xmpp::XmppStream& stream) {
    fnd::Log::info("xmppStreamDidConnect");
    std::string token = QAVLoginUtil::selfToken();
    const int64_t uid = QAVLoginUtil::selfUid();
    if (token.empty() || uid == 0) return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(env().now().time_since_epoch()).count();
    const std::string timeTag = std::to_string(now);
    userDefaults_->setObject(timeTag, kTimeStamp);
    std::string joined = std::to_string(uid) + token + timeTag;
    std::string password = fnd::Digest::md5Hex(joined).substr(0, 20);
    // The two local strings that hold the token in the clear are wiped once the digest is made.
    fnd::Crypto::cleanse(joined);
    fnd::Crypto::cleanse(token);
    std::string error;
    // The time tag sent has to be the one hashed above, as the password depends on it.
    if (!stream.authenticate(xmpp::PlainAuthentication(std::move(password), {{"version", "1"}, {"timeTag", timeTag}}), &error))
        fnd::Log::info("error authenticate : " + error);
}

void XMPPActionController::login() {
    if (!xmppStream_->isConnected()) {
        fnd::Log::info("还没有连接");
        changeUser();
        return;
    }
    // Takes the same path as a fresh connection, so a new time tag and password are made.
    xmppStreamDidConnect(*xmppStream_);
}

void XMPPActionController::disconnect() { xmppStream_->disconnect(); }

bool XMPPActionController::isConnected() const { return xmppStream_->isConnected(); }

void XMPPActionController::xmppStreamConnectDidTimeout(xmpp::XmppStream&) { fnd::Log::info("xmppStreamConnectDidTimeout"); }

void XMPPActionController::xmppStreamDidAuthenticate(xmpp::XmppStream& stream) {
    fnd::Log::info("xmppStreamDidAuthenticate");
    // Presence without a type announces the session as available; until then an XMPP server does
    // not treat it as ready for messages. The push binding follows, and its result is ignored.
    stream.sendElement(xmpp::XmlElement("presence"));
    env().network()->bindDeviceTokenSuccess(nullptr, nullptr);
}

void XMPPActionController::xmppStreamDidNotAuthenticate(xmpp::XmppStream&, const xmpp::XmlElement& error) {
    // The reason is the name of the first child element, and is left empty when there is none. No
    // retry starts here.
    const std::string condition = error.children().empty() ? std::string() : error.children().front().name();
    fnd::Log::info("didNotAuthenticate:" + condition + " " + userDefaults_->stringForKey(kJID));
}

std::optional<std::string> XMPPActionController::xmppStreamAlternativeResource(xmpp::XmppStream&, const std::string& conflicting) {
    fnd::Log::info("alternativeResourceForConflictingResource: " + conflicting);
    // Used when the server reports "mobile" as taken. The JID in user defaults still ends in
    // /mobile.
    return std::string("XMPPIOS");
}

bool XMPPActionController::acceptable(const xmpp::XmlElement& message, const fnd::Value& payload,
                                      const std::vector<std::string>& senders) const {
    // A message without a type counts as normal in XMPP. Types such as groupchat and error are
    // refused.
    const std::string type = message.attribute("type");
    if (!type.empty() && type != "normal" && type != "chat" && type != "headline") return false;
    auto from = xmpp::Jid::parse(message.attribute("from"));
    if (!from) return false;
    // Compares bare addresses, so a sender may use any resource: push@host/a matches the entry
    // push@host.
    if (std::find(senders.begin(), senders.end(), from->bare()) == senders.end()) return false;
    // User ids are 64-bit: read as 32 bits, every id above 2^31 - 1 would read as the same one.
    const ChatPushPayload push(payload);
    // Drops a private message meant for another account, such as one pushed for the previous user
    // around a switch.
    if (push.kind() == ChatPushKind::PrivateMessage && push.touid() != QAVLoginUtil::selfUid()) return false;
    // A message of a kind this version does not know has nothing it could show: it is neither
    // counted nor stored.
    if (push.kind() == ChatPushKind::PrivateMessage && !isKnownChatMessageType(push.tp())) {
        fnd::Log::info("未知推送: message kind " + std::to_string(push.tp()));
        return false;
    }
    return true;
}

void XMPPActionController::xmppStreamDidReceiveMessage(xmpp::XmppStream&, const xmpp::XmlElement& message) {
    fnd::Log::info("didReceiveMessage: " + describe(message));
    // Stamped on arrival, because the connection may end before the message is handled.
    arrived_.push_back({message, endedConnections_});
    handleArrivedSoon();
}

// Messages that arrive while a batch is being stored wait for it and go together in the next.
void XMPPActionController::handleArrivedSoon() {
    // Safe to call at any time: a running batch calls again when it finishes, and one posted turn
    // serves all messages that arrive before it. Posting, rather than handling at once, is what
    // lets messages gather into a batch.
    if (storing_ || handlePosted_ || arrived_.empty()) return;
    handlePosted_ = true;
    fnd::postMain(fnd::bindWeak(this, &XMPPActionController::handleArrived));
}

// The next messages to hand on. A bounded batch keeps each turn of the main thread short; the
// rest goes in the next.
std::vector<XMPPActionController::Arrived> XMPPActionController::takeBatch() {
    std::vector<Arrived> batch;
    if (arrived_.size() <= kMaxPushesPerBatch) {
        batch = std::move(arrived_);
        arrived_.clear();
    } else {
        // Takes the oldest first and keeps the order of the rest: 1200 waiting messages go as 500,
        // 500 and 200.
        const auto end = arrived_.begin() + static_cast<std::ptrdiff_t>(kMaxPushesPerBatch);
        batch.assign(std::make_move_iterator(arrived_.begin()), std::make_move_iterator(end));
        arrived_.erase(arrived_.begin(), end);
    }
    return batch;
}

void XMPPActionController::handleArrived() {
    // Cleared before the early return, or no later turn could be posted.
    handlePosted_ = false;
    if (storing_ || arrived_.empty()) return;
    const std::vector<Arrived> batch = takeBatch();
    const auto senders = pushSenders();
    std::vector<fnd::Value> payloads;
    // The receipts that wait for their payload to be kept, by payload, with their message's
    // connection; the others go at once.
    struct Waiting {
        // An index into payloads, not into the batch: dropped messages take no place there. If the
        // second of three messages is dropped, the third has index 1, and kept[1] is its result.
        size_t payload;
        xmpp::XmlElement receipt;
        uint64_t connection;
    };
    std::vector<Waiting> waiting;
    size_t unanswered = 0;
    for (const auto& [message, connection] : batch) {
        const bool asked = xmpp::DeliveryReceipts::hasReceiptRequest(message);
        const xmpp::XmlElement* body = message.child("body");
        fnd::Value payload;
        if (body) {
            payload = fnd::Value::fromJSON(body->text());
            // Valid JSON that is neither an object nor an array, such as a bare number, is treated
            // like a body that is not JSON.
            if (!payload.isContainer()) payload = fnd::Value();
        }
        if (!body || !acceptable(message, payload, senders)) {
            if (body)
                fnd::Log::info("dropped push: kind " + std::to_string(ChatPushPayload(payload).f()) + " id " +
                               message.attribute("id") + " from " + message.attribute("from"));
            // A dropped message is acknowledged too; left unanswered, the server would deliver it
            // again only for it to be dropped again.
            if (asked && !sendReceipt(xmpp::DeliveryReceipts::receiptResponse(message), connection)) ++unanswered;
            continue;
        }
        // The size is read before the push_back below, so it is the index this payload is about to
        // get.
        if (asked) waiting.push_back({payloads.size(), xmpp::DeliveryReceipts::receiptResponse(message), connection});
        payloads.push_back(std::move(payload));
    }
    if (unanswered > 0) fnd::Log::info("push: " + std::to_string(unanswered) + " receipts of an ended connection not sent");
    // Set before the call, because the completion may run inside it. Set afterwards, it would undo
    // the completion's reset and hold back every later batch.
    storing_ = true;
    // A receipt tells the server the message is safe with the app: it goes once the message is in
    // the store. One that could not be stored stays unacknowledged, and the server delivers it again;
    // one delivered again is acknowledged again. The icon badge counts each payload once, when it
    // is first kept: a message the store held already is not news.
    using Kept = RemoteNotificationParser::Kept;
    // Called even when every message was dropped, since only the completion clears storing_ and
    // starts the next batch.
    RemoteNotificationParser::parseRemoteNotifications(
        env(), payloads, fnd::bindWeak(this, [waiting = std::move(waiting)](XMPPActionController& self, const std::vector<Kept>& kept) {
            // With results New, Repeated and NotKept, the badge rises by one, the first two
            // messages are acknowledged if they asked for it, and the third is withheld.
            const auto added = std::count(kept.begin(), kept.end(), Kept::New);
            auto& application = ui::Application::shared();
            if (added > 0) application.setApplicationIconBadgeNumber(application.applicationIconBadgeNumber() + added);
            size_t withheld = 0, unanswered = 0;
            for (const auto& w : waiting) {
                if (kept[w.payload] == Kept::NotKept) ++withheld;
                else if (!self.sendReceipt(w.receipt, w.connection)) ++unanswered;
            }
            if (withheld > 0) fnd::Log::warn("push: " + std::to_string(withheld) + " messages not stored, not acknowledged");
            if (unanswered > 0)
                fnd::Log::info("push: " + std::to_string(unanswered) + " messages stored after their connection ended, not acknowledged");
            // Must precede handleArrivedSoon, which does nothing while storing_ is set.
            self.storing_ = false;
            self.handleArrivedSoon();
        }));
}

// A receipt goes on the connection its message came on, never into a later one (whose sign-in
// may still be under way): the server sends what was not acknowledged again once the new
// connection is up, and that copy is acknowledged then.
bool XMPPActionController::sendReceipt(const xmpp::XmlElement& receipt, uint64_t connection) {
    // A message stamped 2 is answered while the count is 2. Once that connection ends the count is
    // 3, and the receipt is not sent.
    if (connection != endedConnections_) return false;
    xmppStream_->sendElement(receipt);
    return true;
}

bool XMPPActionController::xmppStreamDidReceiveIQ(xmpp::XmppStream&, const xmpp::XmlElement& iq) {
    fnd::Log::info("didReceiveIQ: " + describe(iq));
    // Tells the stream that the channel did not handle the request.
    return false;
}

void XMPPActionController::xmppStreamDidReceiveError(xmpp::XmppStream&, const xmpp::XmlElement& error) {
    std::string conditions;
    bool conflict = false;
    // Looks at every child, since a stream error can carry a text or other element beside its
    // condition.
    for (auto& child : error.children()) {
        conditions += " " + child.name();
        if (child.name() == "conflict") conflict = true;
    }
    fnd::Log::info("didReceiveError:" + conditions);
    if (conflict) {
        // A conflict means that another session has taken this one's place. A retry still pending
        // from an earlier error would sign in again and could push that session out in turn.
        streamErrorRetry_.stop();
        QAVLoginUtil::setLoginState(false);
        showConflictNotice();
        return;
    }
    streamErrorRetry_ = fnd::afterMain(retryWait(kStreamErrorRetrySeconds), fnd::bindWeak(this, &XMPPActionController::startConnect));
}

void XMPPActionController::showConflictNotice() { ServerAPIClient::showOverlay(kConflictNotice, false, 1.5); }

void XMPPActionController::xmppStreamWasToldToDisconnect(xmpp::XmppStream&) { fnd::Log::info("xmppStreamWasToldToDisconnect"); }

void XMPPActionController::xmppStreamDidDisconnect(xmpp::XmppStream&, const std::string& error) {
    fnd::Log::info("xmppStreamDidDisconnect: " + error);
    // Every end counts, whoever caused it. From here, receipts waiting on the batch being stored
    // or on queued messages no longer match and are not sent.
    ++endedConnections_;
}

void XMPPActionController::xmppReconnectDidDetectAccidentalDisconnect(xmpp::XmppReconnect&, uint32_t flags) {
    fnd::Log::info("didDetectAccidentalDisconnect:" + std::to_string(flags));
}

bool XMPPActionController::xmppReconnectShouldAttemptAutoReconnect(xmpp::XmppReconnect&, uint32_t flags) {
    fnd::Log::info("shouldAttemptAutoReconnect:" + std::to_string(flags));
    // The channel vetoes no attempt, whatever the flags; the pace is left to the module's backoff.
    return true;
}

}  // namespace zarv
