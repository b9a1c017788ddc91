#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/TimerHandle.h"
#include "xmpp/ReconnectBackoff.h"
#include "xmpp/XmppStreamDelegate.h"

namespace xmpp {

class XmppReconnect;
class XmppStream;

class XmppReconnectDelegate {
public:
    virtual ~XmppReconnectDelegate() = default;
    // flags: the network's reachability flags as the platform reports them (0 here).
    virtual void xmppReconnectDidDetectAccidentalDisconnect(XmppReconnect&, uint32_t flags) {}
    virtual bool xmppReconnectShouldAttemptAutoReconnect(XmppReconnect&, uint32_t flags) { return true; }
};

// Brings a stream back after an accidental disconnect: a lost or refused connection, a failed
// negotiation or a connect time-out. A disconnect the app asked for, and the close that follows a
// stream error, are not accidental. After a loss the first attempt follows reconnectDelay (0: on the
// next turn), and each attempt that fails, or each session that ends before it lasted, waits longer
// for the next: reconnectTimerInterval, then twice as long each time, with jitter, up to a cap
// (ReconnectBackoff, whose count the app's other retries of the connection share). Signing in ends
// the attempts but not the count: it starts over only once a session has lasted. Main thread.
class XmppReconnect : public XmppStreamDelegate, public std::enable_shared_from_this<XmppReconnect> {
public:
    static std::shared_ptr<XmppReconnect> create();

    void activate(const std::shared_ptr<XmppStream>& stream);
    void deactivate();
    void addDelegate(std::weak_ptr<XmppReconnectDelegate> delegate) { delegates_.push_back(std::move(delegate)); }

    bool autoReconnect() const { return autoReconnect_; }
    void setAutoReconnect(bool on) { autoReconnect_ = on; }
    double reconnectDelay() const { return reconnectDelay_; }
    void setReconnectDelay(double seconds) { reconnectDelay_ = seconds; }
    double reconnectTimerInterval() const { return reconnectTimerInterval_; }
    void setReconnectTimerInterval(double seconds) { reconnectTimerInterval_ = seconds; }
    // The connect time-out used for the attempts.
    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }

    // The waits of the connection's retries, kept across its sessions.
    ReconnectBackoff& backoff() { return backoff_; }
    // The random source of the waits' jitter (a number in [0, 1)); none: drawn at random.
    void setRandom(ReconnectBackoff::Random random) { backoff_.setRandom(std::move(random)); }

    // Starts reconnecting now, as after an accidental disconnect; stop() ends it.
    void manualStart();
    void stop();
    bool isReconnecting() const { return reconnecting_; }

    void xmppStreamWillConnect(XmppStream&) override;
    void xmppStreamDidAuthenticate(XmppStream&) override;
    void xmppStreamDidReceiveError(XmppStream&, const XmlElement&) override;
    void xmppStreamWasToldToDisconnect(XmppStream&) override;
    void xmppStreamDidDisconnect(XmppStream&, const std::string& error) override;

private:
    XmppReconnect() = default;
    void start();
    // Waits as the backoff says, then attempts.
    void scheduleAttempt();
    void attempt();

    std::weak_ptr<XmppStream> stream_;
    std::vector<std::weak_ptr<XmppReconnectDelegate>> delegates_;
    bool autoReconnect_ = false;
    double reconnectDelay_ = 2;
    double reconnectTimerInterval_ = 20;
    double connectTimeout_ = -1;
    // Set by a connect attempt, cleared by a requested disconnect or a stream error.
    bool shouldReconnect_ = false;
    // Between an accidental disconnect and the sign-in (or the app's disconnect) that ends it.
    bool reconnecting_ = false;
    ReconnectBackoff backoff_;
    fnd::TimerHandle attemptTimer_;
};

}  // namespace xmpp
