/*
 * Lays out a text message and tells the list how high its row must be. Drawing and measuring share
 * the text width, the font size and the nil handling of textValue; changing one side alone would
 * let the text outgrow its row.
 */
#include "Message/QAVChatMessageGroupTextCell.h"

#include <cmath>

#include "Category/VOZedor.h"
#include "Category/VOZedorEmotionHeight.h"
#include "Category/ViewFrame.h"
#include "Widgets/Palette.h"
#include "ui/Font.h"

namespace zarv {

namespace {

// Missing text becomes a nil value, which stays distinct from an empty string.
fnd::Value textValue(const std::optional<std::string>& text) { return text ? fnd::Value(*text) : fnd::Value(); }

// The text's wrapping width in a row W wide.
int32_t qavChatMessageGroupTextCellTextWidth(double W) { return static_cast<int32_t>(W - 130); }

}  // namespace

QAVChatMessageGroupTextCell::QAVChatMessageGroupTextCell() : QAVChatMessageBaseCell(kReuseIdentifier) {}

void QAVChatMessageGroupTextCell::showQAVChatMessagePrivateTextCellForModel(
    const std::shared_ptr<PrivateChatMessageModel>& message) {
    if (!takeMessage(message)) return;
    updateContent(message->content(), message->fromUserId(), message->local());
}

int32_t QAVChatMessageGroupTextCell::returnCellHeight(const std::optional<std::string>& text, double W) {
    const double textHeight = tuwenhunpaiHeight(textValue(text), qavChatMessageGroupTextCellTextWidth(W),
                                                         ui::Font::systemFont(kFontSize));
    // A list 375 wide wraps at 375 − 130 = 245; a text 38.4 high there gives 100.4, cut to 100.
    return static_cast<int32_t>(std::trunc(textHeight + 62));
}

void QAVChatMessageGroupTextCell::updateContent(const std::optional<std::string>& text, int64_t fromUid, int32_t local) {
    // The text view is built anew for each message, so the one from the row's previous use must go
    // or both would show.
    if (tuWenView_) tuWenView_->removeFromSuperview();
    const double W = bounds().width();
    const bool own = isSelf(fromUid);
    const ui::Color colour = own ? ui::Color::white() : Palette::dark;
    tuWenView_ = VOZedor::tuwenhunpai(textValue(text), qavChatMessageGroupTextCellTextWidth(W), ui::Font::systemFont(kFontSize), colour);
    tuWenView_->setAccessibilityIdentifier("chat.text");
    setTop(*tuWenView_, 22.5);
    // Own text ends 80 short of the right edge, the other side's starts 80 from the left, so the
    // left edge depends on the finished width.
    setLeft(*tuWenView_, own ? W - 80 - width(*tuWenView_) : 80);
    contentView()->addSubview(tuWenView_);
    updateUI(*tuWenView_, own, local);
}

}  // namespace zarv
