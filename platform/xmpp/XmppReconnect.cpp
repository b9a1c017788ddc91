#include "xmpp/XmppReconnect.h"

#include <chrono>

#include "foundation/BindWeak.h"
#include "foundation/RunLoop.h"
#include "xmpp/XmppStream.h"

namespace xmpp {

namespace {

fnd::Duration xmppReconnectSeconds(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(s));
}

}  // namespace

std::shared_ptr<XmppReconnect> XmppReconnect::create() { return std::shared_ptr<XmppReconnect>(new XmppReconnect()); }

void XmppReconnect::activate(const std::shared_ptr<XmppStream>& stream) {
    stream_ = stream;
    stream->addDelegate(weak_from_this());
}

void XmppReconnect::deactivate() {
    stop();
    if (auto stream = stream_.lock()) stream->removeDelegate(this);
    stream_.reset();
}

void XmppReconnect::xmppStreamWillConnect(XmppStream&) { shouldReconnect_ = true; }

void XmppReconnect::xmppStreamDidAuthenticate(XmppStream&) { stop(); }

void XmppReconnect::xmppStreamDidReceiveError(XmppStream&, const XmlElement&) {
    shouldReconnect_ = false;
    stop();
}

void XmppReconnect::xmppStreamWasToldToDisconnect(XmppStream&) {
    shouldReconnect_ = false;
    stop();
}

void XmppReconnect::xmppStreamDidDisconnect(XmppStream&, const std::string& error) {
    if (error.empty() || !shouldReconnect_ || !autoReconnect_) return;
    // A failed attempt while reconnecting waits for the next turn of the retry timer.
    if (retryTimer_.isRunning()) return;
    auto keep = shared_from_this();
    auto copy = delegates_;
    for (auto& weak : copy)
        if (auto d = weak.lock()) d->xmppReconnectDidDetectAccidentalDisconnect(*this, 0);
    start();
}

void XmppReconnect::manualStart() {
    shouldReconnect_ = true;
    start();
}

void XmppReconnect::start() {
    auto& loop = fnd::RunLoop::main();
    if (reconnectDelay_ > 0) {
        firstTimer_ = loop.after(xmppReconnectSeconds(reconnectDelay_), fnd::bindWeak(this, &XmppReconnect::attempt));
    } else {
        loop.post(fnd::bindWeak(this, [](XmppReconnect& self) {
            if (self.retryTimer_.isRunning()) self.attempt();
        }));
    }
    if (reconnectTimerInterval_ > 0) {
        retryTimer_ = loop.scheduleTimer(xmppReconnectSeconds(reconnectTimerInterval_), true,
                                         fnd::bindWeak(this, [](XmppReconnect& self, fnd::Timer&) { self.attempt(); }));
    }
}

void XmppReconnect::stop() {
    firstTimer_.stop();
    retryTimer_.stop();
}

void XmppReconnect::attempt() {
    auto stream = stream_.lock();
    if (!stream || !stream->isDisconnected()) return;
    auto keep = shared_from_this();
    bool go = true;
    auto copy = delegates_;
    for (auto& weak : copy)
        if (auto d = weak.lock(); d && !d->xmppReconnectShouldAttemptAutoReconnect(*this, 0)) go = false;
    if (go) stream->connect(connectTimeout_);
}

}  // namespace xmpp
