/*
 * Retries a lost connection by listening to the stream it is attached to. A disconnect that
 * carries an error opens a round and schedules an attempt; when that attempt's connection fails,
 * the same callback schedules the next, so the stream's callbacks form the loop. shouldReconnect_
 * says whether a loss may be retried at all, reconnecting_ whether a round is open. backoff_ gives
 * the waits and is told when sessions begin and end.
 */
#include "xmpp/XmppReconnect.h"

#include <algorithm>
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

void XmppReconnect::xmppStreamDidAuthenticate(XmppStream&) {
    backoff_.sessionBegan(fnd::RunLoop::main().now());
    stop();
}

void XmppReconnect::xmppStreamDidReceiveError(XmppStream&, const XmlElement&) {
    // The stream reports its error before its disconnect, so clearing the flag here makes
    // xmppStreamDidDisconnect return early although its error text is not empty.
    shouldReconnect_ = false;
    stop();
}

void XmppReconnect::xmppStreamWasToldToDisconnect(XmppStream&) {
    shouldReconnect_ = false;
    stop();
}

void XmppReconnect::xmppStreamDidDisconnect(XmppStream&, const std::string& error) {
    backoff_.sessionEnded(fnd::RunLoop::main().now());
    // The session's end is recorded above even when no retry follows. An empty error is how the
    // stream marks a requested disconnect.
    if (error.empty() || !shouldReconnect_ || !autoReconnect_) return;
    // An attempt that failed waits longer for the next.
    if (reconnecting_) return scheduleAttempt();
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
    reconnecting_ = true;
    scheduleAttempt();
}

void XmppReconnect::scheduleAttempt() {
    auto& loop = fnd::RunLoop::main();
    const fnd::Duration wait =
        backoff_.next(loop.now(), xmppReconnectSeconds(std::max(0.0, reconnectDelay_)), xmppReconnectSeconds(std::max(0.0, reconnectTimerInterval_)));
    if (wait > fnd::Duration::zero())
        attemptTimer_ = loop.after(wait, fnd::bindWeak(this, &XmppReconnect::attempt));
    else
        loop.post(fnd::bindWeak(this, [](XmppReconnect& self) {
            // stop() ends the timer but cannot recall a posted call, so the flag is tested when it
            // runs.
            if (self.reconnecting_) self.attempt();
        }));
}

void XmppReconnect::stop() {
    reconnecting_ = false;
    attemptTimer_.stop();
}

// An attempt meets the stream connecting or connected (the app connected it meanwhile): that
// connect's outcome decides, as an attempt's would.
void XmppReconnect::attempt() {
    auto stream = stream_.lock();
    if (!stream || !reconnecting_ || !stream->isDisconnected()) return;
    auto keep = shared_from_this();
    bool go = true;
    auto copy = delegates_;
    for (auto& weak : copy)
        if (auto d = weak.lock(); d && !d->xmppReconnectShouldAttemptAutoReconnect(*this, 0)) go = false;
    // A false from connect() brings no disconnect callback, so the next attempt is scheduled here.
    // After true, xmppStreamDidDisconnect does it.
    if (!go || !stream->connect(connectTimeout_)) scheduleAttempt();
}

}  // namespace xmpp
