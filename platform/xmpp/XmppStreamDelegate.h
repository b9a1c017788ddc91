#pragma once

#include <optional>
#include <string>

#include "xmpp/XmlElement.h"

namespace xmpp {

class XmppStream;

// What an XmppStream tells its delegates, on the main run loop. Every method has a no-op default.
class XmppStreamDelegate {
public:
    virtual ~XmppStreamDelegate() = default;

    virtual void xmppStreamWillConnect(XmppStream&) {}
    // The stream is open and negotiated (TLS when offered): it can authenticate now.
    virtual void xmppStreamDidConnect(XmppStream&) {}
    virtual void xmppStreamDidSecure(XmppStream&) {}
    virtual void xmppStreamConnectDidTimeout(XmppStream&) {}
    // Authenticated, resource bound: stanzas flow.
    virtual void xmppStreamDidAuthenticate(XmppStream&) {}
    virtual void xmppStreamDidNotAuthenticate(XmppStream&, const XmlElement& error) {}
    // A resource to bind instead of one the server refused as in conflict; nothing keeps the
    // server's refusal.
    virtual std::optional<std::string> xmppStreamAlternativeResource(XmppStream&, const std::string& conflicting) { return {}; }
    virtual void xmppStreamDidReceiveMessage(XmppStream&, const XmlElement& message) {}
    virtual void xmppStreamDidReceivePresence(XmppStream&, const XmlElement& presence) {}
    // An IQ get or set; true when the delegate answered it. Unanswered ones get the stream's own
    // answer: a ping its result, anything else service-unavailable.
    virtual bool xmppStreamDidReceiveIQ(XmppStream&, const XmlElement& iq) { return false; }
    // A stream error; the server closes the stream after it.
    virtual void xmppStreamDidReceiveError(XmppStream&, const XmlElement& error) {}
    virtual void xmppStreamWasToldToDisconnect(XmppStream&) {}
    // The connection is gone; error is empty after disconnect().
    virtual void xmppStreamDidDisconnect(XmppStream&, const std::string& error) {}
};

}  // namespace xmpp
