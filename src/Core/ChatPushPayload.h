#pragma once

#include <cstdint>
#include <string>

#include "Core/ServerChatMessage.h"

namespace zarv {

// The kinds of a push payload (`f`), the codes the push router opens too. 4 to 8 are notices (only
// 8 alerts like a message); any other value is a kind this version does not know.
enum class ChatPushKind : int32_t {
    PrivateMessage = 1,
    Praise = 2,   // likes received; `nr` is the new count
    Reply = 3,    // replies received; `nr` is the new count
    EditorNotice = 8,
    ReplyQuiet = 200,  // replies received, without sound or vibration
};

// One payload of the chat push channel. A private message carries the message's own keys at the
// top level; a notice carries its item under `c`, which travels on to the notification routing.
class ChatPushPayload : public ServerChatMessage {
public:
    using ServerChatMessage::ServerChatMessage;

    int32_t f() const { return int32("f"); }
    ChatPushKind kind() const { return static_cast<ChatPushKind>(f()); }
    // The new unread count of likes or replies.
    int32_t nr() const { return int32("nr"); }
    // The alert text that replaces the default one, and whether there is one.
    bool hasAc() const { return !object("ac").isNilOrNull(); }
    std::string ac() const { return text("ac"); }
    // A notice's item.
    fnd::Value item() const { return object("c"); }
};

}  // namespace zarv
