#pragma once

#include <memory>
#include <string>

#include "Message/QAVChatMessageBaseCell.h"

namespace zarv {

// A text message (kind 1 and every kind without a row of its own): the text with its emoticons
// laid out in a bubble, white on the own side, dark grey on the other.
class QAVChatMessageGroupTextCell : public QAVChatMessageBaseCell {
public:
    // The conversation page reuses its rows under this identifier.
    static constexpr const char* kReuseIdentifier = "QAVChatMessageGroupTextCellID";
    static constexpr double kFontSize = 16;

    QAVChatMessageGroupTextCell();

    void showQAVChatMessagePrivateTextCellForModel(const std::shared_ptr<PrivateChatMessageModel>& message);
    // The row's height in a list W wide: the laid-out text at width W − 130 plus 62.
    static int32_t returnCellHeight(const std::optional<std::string>& text, double W);
    void updateContent(const std::optional<std::string>& text, int64_t fromUid, int32_t local);


private:
    std::shared_ptr<ui::View> tuWenView_;
};

}  // namespace zarv
