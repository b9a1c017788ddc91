#pragma once

#include <cstdint>
#include <utility>

#include "Core/RecordView.h"

namespace zarv {

// The server's record of one private message: the payload of a message push, each element of a
// message fetch, and the reply that confirms a sent message (`msgid`, `ct`, `exc`). The chat store
// keeps it as a PrivateChatMessageModel (PrivateChatMessageModel::modelWithSeverDic).
class ServerChatMessage : public RecordView {
public:
    using RecordView::RecordView;

    // The message as the chat store keeps it, its values as sent under the store's field names:
    // the text, the attachment, the id, the time in milliseconds, the kind (ChatMessageType),
    // sender and receiver. What the server left out (or sent as null) stays out.
    fnd::Value storedFields() const {
        fnd::Value fields = fnd::Value::dictionary();
        for (const auto& [from, to] : {std::pair{"c", "content"}, {"exc", "excontent"}, {"msgid", "messageId"},
                                       {"ct", "createTime"}, {"tp", "messageType"}, {"uid", "fromUserId"},
                                       {"touid", "toUserId"}})
            safeSetObject(fields, object(from), to);
        return fields;
    }
    // The attachment as sent (a JSON text or an object, nil for none), handed on whole.
    fnd::Value exc() const { return object("exc"); }

    // The message's kind (ChatMessageType).
    int32_t tp() const { return int32("tp"); }
    bool hasMsgid() const { return sent("msgid"); }
    bool hasCt() const { return sent("ct"); }
    int64_t msgid() const { return integer("msgid"); }
    int64_t ct() const { return integer("ct"); }
    int64_t touid() const { return integer("touid"); }
};

}  // namespace zarv
