/*
 * Turns a voice note's data into a bubble as wide as the note is long and animates its speaker
 * mark after a tap. setUpSoundButton reads the note into the fields and sets the frame, then
 * updateUI places the speaker and the seconds for the sender's side. A tap posts the note's URL
 * through the environment's notifications and starts the animation at once, without waiting for
 * playback to begin. The play-over notification leads to SoundPlayOver, which ends it.
 */
#include "Message/ChatButton.h"

#include <algorithm>

#include "Core/AppEnvironment.h"
#include "Core/ChatVoiceNote.h"
#include "Core/QAVLoginUtil.h"
#include "Category/ViewFrame.h"
#include "Message/QAVSoundPlayManager.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// Room for up to three digits and the mark beside the speaker.
constexpr double kLabelWidth = 40;

}  // namespace

std::shared_ptr<ChatButton> ChatButton::initWithFrame(const ui::Rect& frame) {
    auto button = std::make_shared<ChatButton>(frame);
    button->setUp();
    return button;
}

ChatButton::ChatButton(const ui::Rect& frame) : ui::Button(frame) {}

void ChatButton::setUp() {
    setBackgroundColor(ui::Color::clear());
    const ui::Rect f = frame();
    boFang_ = kitImageView(
        *this, {.frame = {5, f.height() / 2 - 9, 13, 19}, .image = ui::Image::named("声音信息播放静止"), .id = "voice.playMark"});
    timeLabel_ = kitLabel(
        *this, {.frame = {30, f.height() / 2 - 7.5, std::max(f.width() - 30, kLabelWidth), 15}, .size = 12, .id = "voice.duration"});
    addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ChatButton& self, ui::Control&) { self.playSound(); }));
}

void ChatButton::setEnvironment(std::shared_ptr<AppEnvironment> environment) {
    // Setting the same environment again, as can happen when a row is refilled, keeps the present
    // observer.
    if (environment == environment_) return;
    environment_ = std::move(environment);
    playOver_.reset();
    if (!environment_) return;
    playOver_ = environment_->notifications().addObserver(
        QAVSoundPlayManager::kSoundPlayOver, fnd::bindWeak(this, [](ChatButton& self, const fnd::Notification&) {
            self.SoundPlayOver();
        }));
}

void ChatButton::setUpSoundButtonForPrivate(const PrivateChatMessageModel& message, double rowWidth) {
    setUpSoundButton(message.excontent(), message.fromUserId() != QAVLoginUtil::selfUid(), message.local(), rowWidth);
}

double ChatButton::widthForSoundTime(int64_t soundTime, double W) {
    // soundTime is in milliseconds, and the integer division adds one point per full 200 of them:
    // 5000 gives 65 + 25 = 90. On a 320 wide row the limit is 200, reached at 27000.
    return std::min(W - 120, static_cast<double>(65 + soundTime / 200));
}

void ChatButton::setUpSoundButton(const fnd::Value& excontent, bool isLeft, int32_t local, double W) {
    const auto note = ChatVoiceNote::fromExcontent(excontent);
    soundURL_ = note.url();
    soundTime_ = note.time();
    // A note still being sent, or whose sending failed, counts as local; playSound passes this
    // flag on with the URL.
    isLocal_ = local == kChatSendStateSending || local == kChatSendStateFailed;
    isLeft_ = isLeft;
    isPlaying_ = false;
    const double w = widthForSoundTime(soundTime_, W);
    ui::Rect f = frame();
    // The bubble keeps 80 clear on its own side. In a 320 wide row, one's own 90 wide bubble
    // starts at 320 - 80 - 90 = 150 and ends at 240.
    setFrame({isLeft ? 80 : W - 80 - w, f.y(), w, f.height()});
    updateUI();
}

void ChatButton::updateUI() {
    const double h = height(*this);
    const double w = width(*this);
    // Fixes the label's size first, as the side-specific code below only moves it. That code
    // positions the label from the speaker's frame, so the speaker must be placed before it: on
    // the left the speaker ends at 18 and the label starts at 28.
    timeLabel_->setFrame({0, h / 2 - 7.5, kLabelWidth, 15});
    if (isLeft_) {
        boFang_->setFrame({5, h / 2 - 9, 13, 19});
        setLeft(*timeLabel_, right(*boFang_) + 10);
        timeLabel_->setTextAlignment(ui::TextAlignment::Left);
        timeLabel_->setTextColor(ui::Color::black());
        boFang_->setImage(ui::Image::named("其他_声音-对方"));
    } else {
        boFang_->setFrame({w - 18, h / 2 - 9, 13, 19});
        setRight(*timeLabel_, left(*boFang_) - 10);
        timeLabel_->setTextAlignment(ui::TextAlignment::Right);
        timeLabel_->setTextColor(ui::Color::white());
        boFang_->setImage(ui::Image::named("其他_声音-自己"));
    }
    // Whole seconds, rounded down: 5900 shows as 5.
    timeLabel_->setText(std::to_string(soundTime_ / 1000) + "\"");
}

void ChatButton::playSound() {
    // Posted on every tap, even while the button counts as playing; only the start of the
    // animation is guarded by isPlaying_.
    if (environment_)
        environment_->notifications().post(QAVSoundPlayManager::kClickSoundMessageButton, {},
                                           fnd::Value::dict({{"soundUrl", soundURL_}, {"isLocal", isLocal_}}));
    ChangeAnimation();
}

void ChatButton::ChangeAnimation() {
    boFang_->setImage(ui::Image::named("声音信息播放静止"));
    if (isPlaying_) return;
    isPlaying_ = true;
    redChangeFenSe();
}

void ChatButton::redChangeFenSe() {
    const std::string side = isLeft_ ? "声音-对方-播放" : "声音-自己-播放";
    boFang_->setAnimationImages({ui::Image::named(side + "1"), ui::Image::named(side + "2"), ui::Image::named(side + "3")});
    boFang_->setAnimationDuration(kAnimationDuration);
    // As in UIKit, a count of 0 repeats without end, so SoundPlayOver has to stop the animation.
    boFang_->setAnimationRepeatCount(0);
    boFang_->startAnimating();
}

void ChatButton::SoundPlayOver() {
    isPlaying_ = false;
    boFang_->stopAnimating();
    boFang_->setImage(ui::Image::named(isLeft_ ? "其他_声音-对方" : "其他_声音-自己"));
}

}  // namespace zarv
