#pragma once

#include <string>

#include "foundation/Value.h"

namespace zarv {

// What the chat input bar hands to its owner, the first argument of sendMessageWhit.
enum ChatInputSendKind : int {
    ChatInputSendKindText = 0,     // the text as UTF-8 bytes
    ChatInputSendKindPicture = 1,  // JPEG bytes at quality 0.7
    ChatInputSendKindSound = 2,    // the recorded AAC file's bytes; extra {soundTime: ms}
};

// The owner of a chat input bar (a page): told how much of its view the bar covers and handed
// each finished message. Held weakly by the bar.
class LY_UnifiedChatInputBoxViewDelegate {
public:
    virtual ~LY_UnifiedChatInputBoxViewDelegate() = default;
    // covered: how far the bar's top stands above its idle place (owner view height - 44);
    // seconds: the duration the bar used for the move.
    virtual void changeTableViewBottom(int covered, double seconds) {}
    // One finished message; extra is nil for text and pictures.
    virtual void sendMessageWhit(int kind, const std::string& data, const fnd::Value& extra) {}
};

}  // namespace zarv
