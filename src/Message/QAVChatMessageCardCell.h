#pragma once

#include <cstdint>
#include <memory>

#include "Core/ChatCard.h"
#include "Core/PrivateChatMessageModel.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace zarv {

// A card-list message (kind 5): the cards of the attachment (a JSON array of {pic, title, type,
// info}) in one framed box, the first large with its picture and its title over it, each further
// one a row with its title and a small picture; a tap on a further card hands its type and info
// to the delegate (a page answering PrivateSixinDetailJumpProtocol). W is the row's width.
class QAVChatMessageCardCell : public ui::TableViewCell {
public:
    // The conversation page reuses its rows under this identifier.
    static constexpr const char* kReuseIdentifier = "QAVChatMessageCardCellID";

    // The row as its layout builds it.
    static std::shared_ptr<QAVChatMessageCardCell> create();
    QAVChatMessageCardCell();

    void showQAVChatMessageCardFor(const std::shared_ptr<PrivateChatMessageModel>& message);
    void btnAction(const ui::Control& sender);
    // 0 without a card; else the first card's height, the further rows, and 35, in a list W wide.
    static int32_t QAVChatMessageCardCellHeight(const PrivateChatMessageModel& message, double W);

    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ui::ViewController>& delegate) { delegate_ = delegate; }
    const RecordList<ChatCard>& messageArray() const { return messageArray_; }
    double otherMessageViewHeight() const { return otherMessageViewHeight_; }

private:
    void layout();
    void showMainCard(const ChatCard& first);
    // One further card under the first, its line at y; the y of the next.
    double addCardRow(const ChatCard& card, size_t index, double y, double W);
    // The button over a card: a tap hands the card at index (its tag) to btnAction.
    std::shared_ptr<ui::Button> addCardButton(ui::View& parent, ui::Rect frame, size_t index);

    std::weak_ptr<ui::ViewController> delegate_;
    RecordList<ChatCard> messageArray_;
    std::shared_ptr<ui::View> mainMessageView_;
    std::shared_ptr<ui::ImageView> mainImageView_;
    std::shared_ptr<ui::Label> mainRTlab_;
    std::shared_ptr<ui::Button> mainBtn_;
    std::shared_ptr<ui::View> otherMessageView_;
    double otherMessageViewHeight_ = 0;
    std::shared_ptr<ui::ImageView> bgImageView_;
    double bgImageViewHeight_ = 0;
    std::shared_ptr<ui::Label> timeLab_;
};

}  // namespace zarv
