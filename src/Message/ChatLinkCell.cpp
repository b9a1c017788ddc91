/*
 * Shows one conversation in a chat list, with its picture, name, message preview, time, unread
 * count and send state. create lays out the fixed views once, and showChatLinkCellForChatLinkModel
 * fills them from a model each time the row is used. There the link type decides where the picture
 * and name come from, and the send state decides whether a mark appears and where the preview
 * begins. previewText builds the preview from the send state, the sender and the message type.
 */
#include "Message/ChatLinkCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Message/ChatUserManager.h"
#include "Widgets/ScreenWideCell.h"
#include "Core/PrivateChatMessageModel.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "ui/Image.h"

namespace zarv {

std::shared_ptr<ChatLinkCell> ChatLinkCell::create() { return makeLaidOutCell(70, &ChatLinkCell::layout); }

ChatLinkCell::ChatLinkCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void ChatLinkCell::layout() {
    const double W = bounds().width();
    auto content = contentView();
    headImageView_ =
        kitImageView(*content, {.frame = {10, 10, 50, 50}, .cornerRadius = 25, .clips = true, .id = "row.avatar"});
    // The group badge and the name both start at x = 70 here. Filling the row either hides the
    // badge or moves the name to 116, past the badge's right edge at 110.
    nickHeadLab_ = kitLabel(*content, {.frame = {70, 14, 40, 18},
                                       .size = 11,
                                       .color = ui::Color::white(),
                                       .alignment = ui::TextAlignment::Center,
                                       .text = "小组",
                                       .background = Palette::brand});
    nameLab_ = kitLabel(*content, {.frame = {70, 14, W - 180, 18}, .size = 15, .color = Palette::dark, .id = "row.name"});
    sendFaile_ = kitImageView(*content, {.frame = {70, 41, 16, 16}, .id = "chatLink.failed"});
    contentLab_ = kitLabel(*content, {.frame = {70, 40, W - 120, 17}, .size = 13, .color = Palette::secondary, .id = "row.body"});
    timeLab_ = kitLabel(*content, {.frame = {W - 110, 15, 100, 15},
                                   .size = 11,
                                   .color = Palette::secondary,
                                   .alignment = ui::TextAlignment::Right,
                                   .id = "row.time"});
}

// At most one prefix is used, and the send state wins over the sender: a failed group message
// starts with "发送失败:" and leaves out the nick. A delivered group voice note from "A" reads
// "A:[语音]".
std::string ChatLinkCell::previewText(const ChatLinkModel& model) {
    std::string text;
    if (model.local() == kChatSendStateFailed) text = "发送失败:";
    else if (model.local() == kChatSendStateSending) text = "正在发送:";
    else if (model.linkType() == kChatLinkTypeGroup && model.contentNick() && !model.contentNick()->empty()) text = *model.contentNick() + ":";
    if (isChatPictureType(model.messageType())) return text + "[图片]";
    switch (model.messageType()) {
    case kChatMessageTypeVoice: return text + "[语音]";
    case kChatMessageTypeShareCard: return text + "[项目推荐]";
    // The other types show their own text; when that is missing, only the prefix remains, which
    // may be empty.
    default: return text + model.content().value_or("");
    }
}

void ChatLinkCell::showChatLinkCellForChatLinkModel(const ChatLinkModel& model, AppEnvironment& env) {
    const double W = bounds().width();
    const bool group = model.linkType() == kChatLinkTypeGroup;
    nickLbaSpace_ = group ? 116 : 70;
    nickHeadLab_->setHidden(!group);
    setLeft(*nameLab_, nickLbaSpace_);
    // Made on the first fill and then kept, so a reused row doesn't gain a second unread hint.
    if (!newNumber_) {
        newNumber_ = QAVReadHintView::readHintViewWithTopLeftPoint({W - 35, 38});
        newNumber_->setAccessibilityIdentifier("chatLink.unread");
        contentView()->addSubview(newNumber_);
    }
    newNumber_->setIsCanPoint(model.showPoint() == 1);
    newNumber_->setNumberInt(model.unread());

    // Types 3 and 4 pair a built-in picture with the model's name, and type 5 has a fixed name as
    // well. The other types take both from the model.
    switch (model.linkType()) {
    case 4:
        headImageView_->setImage(ui::Image::named("小组通知"));
        nameLab_->setText(model.linkNick().value_or(""));
        break;
    case 3:
        headImageView_->setImage(ui::Image::named("小组申请通知"));
        nameLab_->setText(model.linkNick().value_or(""));
        break;
    case 5:
        headImageView_->setImage(ui::Image::named("创建群组"));
        nameLab_->setText("创建群组");
        break;
    default:
        setuplinkHead(model.linkHead(), model.linkNick());
        // The model's own values are shown first. If a private chat lacks its picture or its name,
        // the user manager is asked for the other person, and an answer replaces what was shown;
        // with no answer the first result stays.
        if ((!model.linkHead() || !model.linkNick()) && model.linkType() == kChatLinkTypePrivate) {
            if (auto peer = env.chatUsers()->needLoadPrivateUserID(model.linkToId()))
                setuplinkHead(peer->head(), peer->nick());
        }
        break;
    }

    if (model.local() == kChatSendStateFailed || model.local() == kChatSendStateSending) {
        sendFaile_->setHidden(false);
        sendFaile_->setImage(ui::Image::named(model.local() == kChatSendStateFailed ? "link_发送失败" : "link_发送中"));
        // The mark covers 70 to 86, so the preview moves to 92 to leave a gap of 6; without a mark
        // it starts at 70. Both branches set the position and the hidden flag, since a reused row
        // may come from the other state.
        contentLeftConstraint_ = 92;
    } else {
        sendFaile_->setHidden(true);
        contentLeftConstraint_ = 70;
    }
    setLeft(*contentLab_, contentLeftConstraint_);
    contentLab_->setText(previewText(model));
    // A time of 0 counts as no message time and leaves the label blank instead of formatting it as
    // a date.
    timeLab_->setText(model.messageCreateTime() == 0 ? std::string()
                                                     : QAV_TimeStampCless::qavTimeStampWith(1, model.messageCreateTime()));
}

void ChatLinkCell::setuplinkHead(const std::optional<std::string>& head, const std::optional<std::string>& nick) {
    if (head) headImageView_->setImageWithURL(VOZedor::checkURLStrWhit(fnd::Value(*head)), ui::Image::named("默认图100.png"));
    else headImageView_->setImage(ui::Image::named("默认图100.png"));
    if (nick) nameLab_->setText(*nick);
}

}  // namespace zarv
