#pragma once

#include <cstdint>

#include "Core/RecordView.h"

namespace zarv {

// The server's record of one private message: the payload of a message push, each element of a
// message fetch, and the reply that confirms a sent message (`msgid`, `ct`, `exc`). The chat store
// keeps it as a PrivateChatMessageModel (PrivateChatMessageModel::modelWithSeverDic).
class ServerChatMessage : public RecordView {
public:
    using RecordView::RecordView;

    // The values as sent (nil when absent or null): the text, the attachment (a JSON text or an
    // object), the id, the time in milliseconds, the kind (ChatMessageType), sender and receiver.
    fnd::Value contentValue() const { return object("c"); }
    fnd::Value excValue() const { return object("exc"); }
    fnd::Value msgidValue() const { return object("msgid"); }
    fnd::Value ctValue() const { return object("ct"); }
    fnd::Value tpValue() const { return object("tp"); }
    fnd::Value uidValue() const { return object("uid"); }
    fnd::Value touidValue() const { return object("touid"); }

    int64_t msgid() const { return integer("msgid"); }
    int64_t ct() const { return integer("ct"); }
    int64_t touid() const { return integer("touid"); }
};

}  // namespace zarv
