#include "Message/XMPPActionController.h"

#include <chrono>

#include "App/AppSettings.h"
#include "App/QAVLoginUtil.h"
#include "App/QAVNetworkUtil.h"
#include "App/ServerAPIClient.h"
#include "Category/SafeAccess.h"
#include "foundation/Crypto.h"
#include "Message/RemoteNotificationParser.h"
#include "foundation/BindWeak.h"
#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessSingleton.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "xmpp/DeliveryReceipts.h"
#include "xmpp/Jid.h"

namespace zarv {

namespace {

constexpr const char* kHostName = "kXMPPStreamHostName";
constexpr const char* kHostPort = "kXMPPStreamHostPort";
constexpr const char* kServerId = "kXMPPStreamSeverID";
constexpr const char* kJID = "kXMPPStreamJID";
constexpr const char* kPassword = "kXMPPStreamPassword";
constexpr const char* kTimeStamp = "XMPPTimeStamp";
constexpr const char* kResource = "mobile";

fnd::Duration seconds(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s));
}

// What a log line may say of a message: never its body.
std::string describe(const xmpp::XmlElement& stanza) {
    return stanza.name() + " type=" + stanza.attribute("type") + " id=" + stanza.attribute("id") + " from=" +
           stanza.attribute("from");
}

}  // namespace

std::shared_ptr<XMPPActionController> XMPPActionController::sharedInstance() {
    auto controller = fnd::ProcessSingleton<XMPPActionController>::get();
    if (!controller->setUp_) controller->setupStream();
    return controller;
}

XMPPActionController::XMPPActionController() = default;

XMPPActionController::~XMPPActionController() {
    if (xmppReconnect_) xmppReconnect_->deactivate();
    if (xmppStream_) xmppStream_->disconnect();
}

std::string XMPPActionController::productDomain() { return AppSettings::setting("XMPPDomain"); }

std::string XMPPActionController::defaultHostName() { return AppSettings::setting("XMPPDefaultHost"); }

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
    setUp_ = true;
    userDefaults_ = fnd::UserDefaults::standard();
    // The token lives in the keychain only; a copy an older version left here goes.
    userDefaults_->removeObjectForKey(kPassword);
    checkObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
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

void XMPPActionController::changeUser() {
    ++changeUserCount_;
    connectingUid_ = QAVLoginUtil::selfUid();
    if (!xmppStream_->isDisconnected()) xmppStream_->disconnect();
    startConnect();
}

void XMPPActionController::startConnect() {
    if (userDefaults_->stringForKey(kHostName).empty()) userDefaults_->setObject(defaultHostName(), kHostName);
    if (userDefaults_->integerForKey(kHostPort) == 0) userDefaults_->setInteger(kDefaultPort, kHostPort);
    if (xmppStream_->isConnected() && xmppStream_->hostName() == userDefaults_->stringForKey(kHostName) &&
        xmppStream_->hostPort() == userDefaults_->integerForKey(kHostPort))
        return;
    QAVNetworkUtil::sharedInstance()->getLaunchInfoSuccess(
        fnd::bindWeak(this, [](XMPPActionController& self, int64_t, const std::string&, const fnd::Value& info) {
            self.launchInfoReceived(info);
        }),
        fnd::bindWeak(this, [](XMPPActionController& self, int64_t, const std::string&, const fnd::Value&) {
            self.launchInfoRetry_ = fnd::afterMain(seconds(kLaunchInfoRetrySeconds), fnd::bindWeak(&self, &XMPPActionController::changeUser));
        }));
}

void XMPPActionController::launchInfoReceived(const fnd::Value& info) {
    if (auto sig = safeObjectForKey(info, "tlsig"); !sig.isNil()) QAVLoginUtil::setImUserSig(stringValueForKey(info, "tlsig"));
    haveChange_ = false;
    const fnd::Value xmpp = safeObjectForKey(info, "xmpp");
    const std::string ip = stringValueForKey(xmpp, "ip");
    if (ip != userDefaults_->stringForKey(kHostName)) {
        if (ip.empty())
            userDefaults_->removeObjectForKey(kHostName);
        else
            userDefaults_->setObject(ip, kHostName);
        haveChange_ = true;
    }
    const int64_t port = intValueForKey(xmpp, "port");
    if (port != userDefaults_->integerForKey(kHostPort)) {
        userDefaults_->setInteger(port, kHostPort);
        haveChange_ = true;
    }
    const int64_t serverId = intValueForKey(xmpp, "serverid");
    if (serverId != userDefaults_->integerForKey(kServerId)) {
        userDefaults_->setInteger(serverId, kServerId);
        haveChange_ = true;
    }
    // Without a host name the stream finds the server by the domain's SRV record.
    xmppStream_->setHostName(userDefaults_->stringForKey(kHostName));
    xmppStream_->setHostPort(static_cast<uint16_t>(userDefaults_->integerForKey(kHostPort)));

    const int64_t uid = QAVLoginUtil::selfUid();
    auto jid = uid != 0 ? xmpp::Jid::make(std::to_string(uid), productDomain(), kResource) : std::nullopt;
    if (jid)
        userDefaults_->setObject(jid->full(), kJID);
    else
        userDefaults_->removeObjectForKey(kJID);
    if (!jid || QAVLoginUtil::selfToken().empty()) return;

    xmppStream_->setMyJID(*jid);
    std::string error;
    if (!xmppStream_->connect(kConnectTimeout, &error)) fnd::Log::info("my connected error : " + error);
}

void XMPPActionController::xmppStreamWillConnect(xmpp::XmppStream&) { fnd::Log::info("xmppStreamWillConnect"); }

void XMPPActionController::xmppStreamDidConnect(xmpp::XmppStream& stream) {
    fnd::Log::info("xmppStreamDidConnect");
    std::string token = QAVLoginUtil::selfToken();
    const int64_t uid = QAVLoginUtil::selfUid();
    if (token.empty() || uid == 0) return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(fnd::RunLoop::main().wallNow().time_since_epoch()).count();
    const std::string timeTag = std::to_string(now);
    userDefaults_->setObject(timeTag, kTimeStamp);
    std::string joined = std::to_string(uid) + token + timeTag;
    std::string password = fnd::Digest::md5Hex(joined).substr(0, 20);
    fnd::Crypto::cleanse(joined);
    fnd::Crypto::cleanse(token);
    std::string error;
    if (!stream.authenticate(xmpp::PlainAuthentication(std::move(password), {{"version", "1"}, {"timeTag", timeTag}}), &error))
        fnd::Log::info("error authenticate : " + error);
}

void XMPPActionController::login() {
    if (!xmppStream_->isConnected()) {
        fnd::Log::info("还没有连接");
        changeUser();
        return;
    }
    xmppStreamDidConnect(*xmppStream_);
}

void XMPPActionController::disconnect() { xmppStream_->disconnect(); }

bool XMPPActionController::isConnected() const { return xmppStream_->isConnected(); }

void XMPPActionController::mannulReconnect() { xmppReconnect_->manualStart(); }

void XMPPActionController::xmppStreamConnectDidTimeout(xmpp::XmppStream&) { fnd::Log::info("xmppStreamConnectDidTimeout"); }

void XMPPActionController::xmppStreamDidAuthenticate(xmpp::XmppStream& stream) {
    fnd::Log::info("xmppStreamDidAuthenticate");
    stream.sendElement(xmpp::XmlElement("presence"));
    QAVNetworkUtil::sharedInstance()->bindDeviceTokenSuccess(nullptr, nullptr);
}

void XMPPActionController::xmppStreamDidNotAuthenticate(xmpp::XmppStream&, const xmpp::XmlElement& error) {
    const std::string condition = error.children().empty() ? std::string() : error.children().front().name();
    fnd::Log::info("didNotAuthenticate:" + condition + " " + userDefaults_->stringForKey(kJID));
}

std::optional<std::string> XMPPActionController::xmppStreamAlternativeResource(xmpp::XmppStream&, const std::string& conflicting) {
    fnd::Log::info("alternativeResourceForConflictingResource: " + conflicting);
    return std::string("XMPPIOS");
}

bool XMPPActionController::acceptable(const xmpp::XmlElement& message, const fnd::Value& payload) const {
    const std::string type = message.attribute("type");
    if (!type.empty() && type != "normal" && type != "chat" && type != "headline") return false;
    auto from = xmpp::Jid::parse(message.attribute("from"));
    if (!from) return false;
    const auto senders = pushSenders();
    if (std::find(senders.begin(), senders.end(), from->bare()) == senders.end()) return false;
    if (intValueForKey(payload, "f") == 1 && intValueForKey(payload, "touid") != QAVLoginUtil::selfUid()) return false;
    return true;
}

void XMPPActionController::xmppStreamDidReceiveMessage(xmpp::XmppStream& stream, const xmpp::XmlElement& message) {
    fnd::Log::info("didReceiveMessage: " + describe(message));
    if (xmpp::DeliveryReceipts::hasReceiptRequest(message)) stream.sendElement(xmpp::DeliveryReceipts::receiptResponse(message));
    const xmpp::XmlElement* body = message.child("body");
    if (!body) return;
    fnd::Value payload = fnd::Value::fromJSON(body->text());
    if (!payload.isContainer()) payload = fnd::Value();
    if (!acceptable(message, payload)) {
        fnd::Log::info("dropped push: kind " + std::to_string(intValueForKey(payload, "f")) + " id " + message.attribute("id") +
                       " from " + message.attribute("from"));
        return;
    }
    auto& application = ui::Application::shared();
    application.setApplicationIconBadgeNumber(application.applicationIconBadgeNumber() + 1);
    RemoteNotificationParser::parseRemoteNotification(payload);
}

bool XMPPActionController::xmppStreamDidReceiveIQ(xmpp::XmppStream&, const xmpp::XmlElement& iq) {
    fnd::Log::info("didReceiveIQ: " + describe(iq));
    return false;
}

void XMPPActionController::xmppStreamDidReceiveError(xmpp::XmppStream&, const xmpp::XmlElement& error) {
    std::string conditions;
    bool conflict = false;
    for (auto& child : error.children()) {
        conditions += " " + child.name();
        if (child.name() == "conflict") conflict = true;
    }
    fnd::Log::info("didReceiveError:" + conditions);
    if (conflict) {
        streamErrorRetry_.stop();
        QAVLoginUtil::setLoginState(false);
        showConflictNotice();
        return;
    }
    streamErrorRetry_ = fnd::afterMain(seconds(kStreamErrorRetrySeconds), fnd::bindWeak(this, &XMPPActionController::startConnect));
}

void XMPPActionController::showConflictNotice() { ServerAPIClient::showOverlay(kConflictNotice, false, 1.5); }

void XMPPActionController::xmppStreamWasToldToDisconnect(xmpp::XmppStream&) { fnd::Log::info("xmppStreamWasToldToDisconnect"); }

void XMPPActionController::xmppStreamDidDisconnect(xmpp::XmppStream&, const std::string& error) {
    fnd::Log::info("xmppStreamDidDisconnect: " + error);
}

void XMPPActionController::xmppReconnectDidDetectAccidentalDisconnect(xmpp::XmppReconnect&, uint32_t flags) {
    fnd::Log::info("didDetectAccidentalDisconnect:" + std::to_string(flags));
}

bool XMPPActionController::xmppReconnectShouldAttemptAutoReconnect(xmpp::XmppReconnect&, uint32_t flags) {
    fnd::Log::info("shouldAttemptAutoReconnect:" + std::to_string(flags));
    return true;
}

}  // namespace zarv
