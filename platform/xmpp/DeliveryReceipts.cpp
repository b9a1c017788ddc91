/*
 * Recognises a message stanza that asks for a delivery receipt and builds the one that answers it;
 * sending it is left to the caller.
 */
#include "xmpp/DeliveryReceipts.h"

namespace xmpp {

bool DeliveryReceipts::hasReceiptRequest(const XmlElement& message) {
    return message.name() == "message" && message.child("request", kNamespace) != nullptr;
}

XmlElement DeliveryReceipts::receiptResponse(const XmlElement& message) {
    XmlElement answer("message");
    // A message without a sender gets an answer with no "to" at all, not an empty one.
    if (message.hasAttribute("from")) answer.setAttribute("to", message.attribute("from"));
    XmlElement received("received", kNamespace);
    received.setAttribute("id", message.attribute("id"));
    answer.addChild(std::move(received));
    return answer;
}

}  // namespace xmpp
