#pragma once

#include <memory>

#include "Message/ChatButton.h"
#include "Message/QAVChatMessageBaseCell.h"

namespace zarv {

// A voice-note message (kind 3): the voice button in a bubble and, on the other party's notes not
// played yet, a dot beside it. A tap plays the note (the button tells the player) and marks it as
// the one playing in the store, the note that was playing before as played.
class QAVChatMessageGroupSoundCell : public QAVChatMessageBaseCell {
public:
    // The conversation page reuses its rows under this identifier.
    static constexpr const char* kReuseIdentifier = "QAVChatMessageGroupSoundCellID";

    QAVChatMessageGroupSoundCell();

    void showQAVChatMessagePrivateSoundCellForModel(const std::shared_ptr<PrivateChatMessageModel>& message);
    static int32_t returnCellHeight() { return 100; }
    // Creates the button and the dot once.
    void updateExContent();
    void isReadSound();


private:
    std::shared_ptr<ChatButton> chatBtn_;
    std::shared_ptr<ui::View> redPointView_;
};

}  // namespace zarv
