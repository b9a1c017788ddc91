#pragma once

#include "xmpp/XmlElement.h"

namespace xmpp {

// Message delivery receipts (XEP-0184).
class DeliveryReceipts {
public:
    static constexpr const char* kNamespace = "urn:xmpp:receipts";
    // The message asks for a receipt: a <request/> child in the receipts namespace.
    static bool hasReceiptRequest(const XmlElement& message);
    // <message to=sender><received xmlns='urn:xmpp:receipts' id=the message's id/></message>
    static XmlElement receiptResponse(const XmlElement& message);
};

}  // namespace xmpp
