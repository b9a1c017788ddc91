/*
 * Shows a voice note and keeps its played state in step with the store. Each accepted message goes
 * through updateExContent, which makes the views on first use, then the button is sized from the
 * note, and the dot and bubble are placed from the button. A tap reaches isReadSound, which hides
 * the dot at once and moves the playing mark in the store.
 */
#include "Message/QAVChatMessageGroupSoundCell.h"

#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Message/QAVDatabaseUtil.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"

namespace zarv {

QAVChatMessageGroupSoundCell::QAVChatMessageGroupSoundCell() : QAVChatMessageBaseCell(kReuseIdentifier) {}

void QAVChatMessageGroupSoundCell::showQAVChatMessagePrivateSoundCellForModel(
    const std::shared_ptr<PrivateChatMessageModel>& message) {
    if (!takeMessage(message)) return;
    updateExContent();
    chatBtn_->setEnvironment(environment());
    chatBtn_->setUpSoundButtonForPrivate(*message, bounds().width());
    // The button's width comes from the note, so the dot can be placed only after
    // setUpSoundButtonForPrivate.
    setLeft(*redPointView_, right(*chatBtn_) + 20);
    const bool own = isSelf(message->fromUserId());
    redPointView_->setHidden(message->soundPlay() != 0 || own);
    updateUI(*chatBtn_, own, message->local(), 5, false);
}

void QAVChatMessageGroupSoundCell::updateExContent() {
    if (chatBtn_) return;
    chatBtn_ = ChatButton::initWithFrame({0, 20, 0, 30});
    chatBtn_->setAccessibilityIdentifier("voice.play");
    chatBtn_->addAction(ui::TouchUpInside,
                        fnd::bindWeak(this, [](QAVChatMessageGroupSoundCell& self, ui::Control&) { self.isReadSound(); }));
    contentView()->addSubview(chatBtn_);
    redPointView_ = kitView(*contentView(), {.frame = {-10, 30, 8, 8},
                                             .background = ui::Color::black(),
                                             .cornerRadius = 4,
                                             .clips = true,
                                             .id = "voice.unheard"});
}

void QAVChatMessageGroupSoundCell::isReadSound() {
    redPointView_->setHidden(true);
    auto message = baseModel();
    if (!message || !environment()) return;
    auto store = environment()->chatStore();
    // The note that was playing counts as played; this one becomes the one playing.
    store->upDateSoundPlayingToPlayed([store, message](const std::optional<std::string>&) {
        // Runs once the earlier mark is cleared. Set before that, this note's 2 would be turned to
        // 1 by the same statement.
        if (message->soundPlay() != 2) store->upDateSoundPlayingForMessageId(message->messageId(), nullptr);
    });
}

}  // namespace zarv
