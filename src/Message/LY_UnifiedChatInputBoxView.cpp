/*
 * Runs the chat page's input bar: a screen-sized view whose top strip holds the field and buttons,
 * with the keyboard-replacing panels laid out beneath it. Moving the whole view up or down reveals
 * a panel or makes room for the keyboard. Typing, emoticon keys and a restored draft pass through
 * upTextView(), which resizes the strip, moves the bar and reports its rise to the delegate. Text,
 * pictures and voice notes leave through delegate_sendMessageWhit(). isPhiz_, isMoer_ and
 * isJianPan_ must be set before upTextView() or upFootView() reads them.
 */
#include "Message/LY_UnifiedChatInputBoxView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/EmoticonCodes.h"
#include "Category/ImageExtension.h"
#include "Category/ScreenSize.h"
#include "Category/StringExtension.h"
#include "Category/VOZedor.h"
#include "Core/AppEnvironment.h"
#include "Message/JoinActShowView.h"
#include "Message/QAVEmojiView.h"
#include "Message/QAVMoreView.h"
#include "Message/messageLuyinView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/PhotoSelectViewController.h"
#include "Widgets/PhotokitController.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "foundation/Utf16.h"
#include "services/MediaAuthorization.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/TextMeasurer.h"
#include "ui/ViewController.h"

namespace zarv {

using namespace std::chrono_literals;
using fnd::Utf16;

namespace {

// Height given to both panels' frames in layoutFoot(). How far the bar rises for a panel is set by
// kPanelHeight instead.
constexpr double kPanelFrameHeight = 218;
constexpr const char* kLineBreak = "\n";

// Each picture needs a second one under the same name with the suffix \"_按下\" for the pressed
// state.
void setFaces(ui::Button& button, const std::string& name) {
    button.setImage(ui::Image::named(name), ui::Normal);
    button.setImage(ui::Image::named(name + "_按下"), ui::Highlighted);
}

// A picture button of the foot bar; faces names its pictures, plain and pressed.
std::shared_ptr<ui::Button> lyUnifiedChatInputBoxViewFootButton(ui::View& bar, ButtonOptions options, const std::string& faces) {
    auto button = kitButton(bar, options);
    setFaces(*button, faces);
    return button;
}

}  // namespace

LY_UnifiedChatInputBoxView::LY_UnifiedChatInputBoxView() = default;

// The fields are filled before build(), which already needs the delegate for the page height and
// the ids for the draft's key. build() can't move into the constructor: the weak references it
// makes to the bar need a shared_ptr that already owns it.
std::shared_ptr<LY_UnifiedChatInputBoxView> LY_UnifiedChatInputBoxView::initWithEnum(
    int myEnum, const std::weak_ptr<LY_UnifiedChatInputBoxViewDelegate>& delegate, int64_t uid, int64_t groupID) {
    auto bar = std::make_shared<LY_UnifiedChatInputBoxView>();
    bar->delegate_ = delegate;
    bar->myEnum_ = myEnum;
    bar->fromUID_ = uid;
    bar->groupID_ = groupID;
    bar->build();
    return bar;
}

// The draft is saved here, when the bar goes away, and build() of a later bar with the same key
// restores it. An empty field removes the entry, so a text that was sent or deleted doesn't come
// back.
LY_UnifiedChatInputBoxView::~LY_UnifiedChatInputBoxView() {
    showToken_.reset();
    hideToken_.reset();
    const std::string text = myTextView_ ? myTextView_->text() : std::string();
    auto defaults = env().defaults();
    if (!text.empty()) defaults->setObject(text, unsentTextKey());
    else defaults->removeObjectForKey(unsentTextKey());
}

// A view, not a page: env() is the environment current while the chat page shows it.
std::string LY_UnifiedChatInputBoxView::unsentTextKey() const {
    // The signed-in user is part of the key, so accounts on one device keep separate drafts. For
    // user 7 writing to user 42 with myEnum_ 0 the key is \"7_saveSixinText_42\"; with myEnum_ 2
    // the group id takes the place of the other user's.
    const int64_t self = env().selfUid();
    if (myEnum_ == 0) return std::to_string(self) + "_saveSixinText_" + std::to_string(fromUID_);
    if (myEnum_ == 2) return std::to_string(self) + "_saveGroupText_" + std::to_string(groupID_);
    return std::to_string(self) + "_saveShenMiText_" + std::to_string(fromUID_);
}

// Null when the delegate is gone or isn't a view controller, so callers check the result each
// time.
std::shared_ptr<ui::ViewController> LY_UnifiedChatInputBoxView::owner() const {
    return std::dynamic_pointer_cast<ui::ViewController>(delegate_.lock());
}

double LY_UnifiedChatInputBoxView::ownerHeight() const {
    auto page = owner();
    return page ? page->view()->bounds().height() : screenHeight();
}

// Creation order matters: changeFootBtnImagexTextViewShow() touches the field, its backing, the
// recording button and two foot buttons, and upTextView() also lays out both panels. They must
// exist before those calls.
void LY_UnifiedChatInputBoxView::build() {
    setFrame(screenBounds());
    const double w = bounds().width();
    setBackgroundColor(ui::Color::lightGray());
    // The bar is as tall as the screen but starts one strip above the page's bottom, so at rest
    // the strip shows and the panels lie below the edge.
    if (owner()) setFrameTop(std::trunc(ownerHeight() - kFootHeight));
    addKeyboardNotification();

    footView_ = kitImageView(*this, {.frame = {0, 0, w, kFootHeight}, .background = ui::Color::black(), .id = "chatInput.bar"});
    footView_->setUserInteractionEnabled(true);

    // Made without an action: changeFootBtnImagexTextViewShow() attaches the one that fits the
    // current mode.
    soundOrTextButton_ =
        lyUnifiedChatInputBoxViewFootButton(*footView_, {.frame = {5, 0, 34, 44}, .id = "chatInput.voiceToggle"}, "其他_语音");

    buildTextView(w);
    buildRecordingButton(w);

    moreButton_ = lyUnifiedChatInputBoxViewFootButton(*footView_,
                                                      {.frame = {w - 71, 0, 34, 44},
                                                       .action = fnd::bindWeak(this, &LY_UnifiedChatInputBoxView::actionMore),
                                                       .id = "chatInput.more"},
                                                      "其他_图片");
    phizButton_ = lyUnifiedChatInputBoxViewFootButton(*footView_,
                                                      {.frame = {w - 37, 0, 34, 44},
                                                       .action = fnd::bindWeak(this, &LY_UnifiedChatInputBoxView::actionPhiz),
                                                       .id = "chatInput.emojiKey"},
                                                      "其他_表情");
    changeFootBtnImagexTextViewShow(true, true, true);

    moerView_ = std::make_shared<QAVMoreView>();
    moerView_->setHidden(true);
    addSubview(moerView_);
    initPhizView();

    // Comes last because a restored draft may need a taller strip, and upTextView() lays out
    // everything built above. It also calls the delegate, so the page can be called before
    // initWithEnum() has returned.
    const fnd::Value stored = env().defaults()->objectForKey(unsentTextKey());
    if (stored.isString() && !stored.stringValue().empty()) {
        myTextView_->setText(stored.stringValue());
        upTextView();
    }
}

// The text field and its white backing, between the voice button and the picture button.
void LY_UnifiedChatInputBoxView::buildTextView(double w) {
    footTextBG_ = kitImageView(
        *footView_, {.frame = {40, 6, w - 113, 32}, .background = ui::Color::white(), .cornerRadius = 2.5, .id = "chatInput.fieldBox"});

    // The same frame as placeTextView() gives the field while its text fits, so the first layout
    // doesn't shift it.
    myTextView_ = std::make_shared<ui::TextView>(ui::Rect{40, 4, w - 113, 84});
    myTextView_->setAccessibilityIdentifier("text.input");
    myTextView_->setFont(ui::Font::systemFont(16));
    myTextView_->setBackgroundColor(ui::Color::clear());
    myTextView_->setKeyboardType(ui::KeyboardType::Default);
    // Return sends: the key's line break reaches shouldChangeTextInRange(), which turns it into a
    // message.
    myTextView_->setReturnKeyType(ui::ReturnKeyType::Send);
    myTextView_->setDelegate(fnd::weakSelfAs<LY_UnifiedChatInputBoxView>(this));
    footView_->addSubview(myTextView_);
}

// "按住 说话" in the text field's place, shown in voice mode; a press records.
void LY_UnifiedChatInputBoxView::buildRecordingButton(double w) {
    myRecordingBtn_ = kitButton(*footView_, {.frame = {40, 6, w - 113, 32},
                                             .title = kHoldTitle,
                                             .titleColor = Palette::nearBlack,
                                             .size = 16,
                                             .weight = FontWeight::Bold,
                                             .cornerRadius = 2.5,
                                             .id = "chatInput.holdToTalk"});
    myRecordingBtn_->setClipsToBounds(true);
    myRecordingBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(Palette::groupBackground), ui::Normal);
    myRecordingBtn_->setBackgroundImage(VOZedor::colorToImageWhitColor(rgb(170, 170, 170)), ui::Highlighted);
    myRecordingBtn_->setTitle(kReleaseTitle, ui::Highlighted);
    myRecordingBtn_->setHidden(true);
    // A long press rather than a tap, because recording needs both the moment the finger goes down
    // and the moment it lifts. The 0.1 seconds keep a brief touch from starting a recording.
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        fnd::bindWeak(this, &LY_UnifiedChatInputBoxView::myButtonLongPressed));
    press->setMinimumPressDuration(0.1);
    myRecordingBtn_->addGestureRecognizer(press);
}

// The emoticon panel starts right below the strip, and the send button is its subview, so it moves
// and hides with the panel. layoutFoot() later moves the panel down as the strip grows.
void LY_UnifiedChatInputBoxView::initPhizView() {
    const double w = bounds().width();
    biaoqingSV_ = QAVEmojiView::init();
    biaoqingSV_->setAccessibilityIdentifier("chatInput.emojiPages");
    biaoqingSV_->setDelegate(fnd::weakSelfAs<LY_UnifiedChatInputBoxView>(this));
    auto frame = biaoqingSV_->frame();
    frame.origin.y = kFootHeight;
    biaoqingSV_->setFrame(frame);
    addSubview(biaoqingSV_);
    sendButton_ = kitButton(*biaoqingSV_, {.frame = {w - 80, 172, 75, 40},
                                           .action = fnd::bindWeak(this, &LY_UnifiedChatInputBoxView::sendBiaoqing),
                                           .id = "chatInput.send"});
    sendButton_->setBackgroundImage(ui::Image::named("键盘发送"), ui::Normal);
    sendButton_->setBackgroundImage(ui::Image::named("键盘发送按下"), ui::Highlighted);
}

// --- Keyboard

void LY_UnifiedChatInputBoxView::addKeyboardNotification() {
    // The flag makes repeated calls harmless: a second add keeps the present observers and a
    // second remove does nothing.
    if (hasKeyboardNotification_) return;
    hasKeyboardNotification_ = true;
    auto& center = env().notifications();
    showToken_ = center.addObserver(ui::Keyboard::kWillShowNotification,
                                    fnd::bindWeak(this, &LY_UnifiedChatInputBoxView::keyboardWillShow));
    hideToken_ = center.addObserver(ui::Keyboard::kWillHideNotification,
                                    fnd::bindWeak(this, &LY_UnifiedChatInputBoxView::keyboardWillHide));
}

void LY_UnifiedChatInputBoxView::removeKeyboardNotification() {
    if (!hasKeyboardNotification_) return;
    hasKeyboardNotification_ = false;
    // Dropping the tokens is what ends the observation; the destructor relies on the same thing.
    showToken_.reset();
    hideToken_.reset();
}

// Takes the keyboard's height and timing first, since the upTextView() reached through
// shouldChangeTextInRange() uses them to place the bar.
void LY_UnifiedChatInputBoxView::keyboardWillShow(const fnd::Notification& notification) {
    const auto& info = notification.userInfo;
    animateDuration_ = info.get("animationDuration").doubleValue();
    animateCurve_ = info.get("animationCurve").intValue();
    isJianPan_ = info.get("frameEnd").get("height").doubleValue();
    // Called for its layout effect; the result is ignored and no space is inserted. A space is
    // passed because an empty string would count as a backspace and delete an emoticon code before
    // the caret, and a line break would send the text.
    shouldChangeTextInRange(*myTextView_, myTextView_->selectedRange(), " ");
    isPhiz_ = false;
    isMoer_ = false;
    changeFootBtnImagexTextViewShow(true, true, true);
    delegate_changeTableViewAnimateWithDuration(std::trunc(animateDuration_));
    // Has to follow the call above, which removes a strip that is already up. Made earlier, the
    // strip would vanish at once.
    if (isFirstChat_) addWarningView();
}

// Removes the warning strip and leaves the bar where it is. The bar is lowered or moved to a panel
// by whichever action ended the editing, through upFootView().
void LY_UnifiedChatInputBoxView::keyboardWillHide(const fnd::Notification&) {
    if (warningView_) remWarningView();
}

// --- Layout

double LY_UnifiedChatInputBoxView::measureHeightOfUITextView() const {
    // The \"-\" gives an empty last line something to measure; without it the strip would grow
    // only once a character followed the line break.
    std::string text = myTextView_->text();
    if (!text.empty() && text.back() == '\n') text += "-";
    const auto inset = myTextView_->textContainerInset();
    // The text wraps inside the container insets and the padding on both sides, so these come off
    // the frame's width. Measuring at the full width would count too few lines.
    const double width = myTextView_->frame().width() - inset.left - inset.right - 2 * ui::TextView::kLineFragmentPadding;
    ui::TextLayoutOptions options;
    options.lineBreakMode = ui::LineBreakMode::WordWrap;
    const auto size = ui::TextMeasurer::boundingSize(text, myTextView_->font(), {width, 0}, options);
    // The tiny amount taken off absorbs rounding noise: 37.0000000001 would otherwise become 38
    // and push footHeightFor() to its next step.
    return std::ceil(size.height + inset.top + inset.bottom - 1e-9);
}

// Turns a text height into one of four strip heights. 37 gives 44, 38 to 56 give 65, 57 to 76 give
// 85, and from 77 on the strip stays at 100 while the field scrolls.
double LY_UnifiedChatInputBoxView::footHeightFor(double h) {
    if (h <= 37) return 44;
    if (h < 57) return 65;
    if (h < 77) return 85;
    return 100;
}

// Keeps the panels attached to the strip's lower edge and the buttons centred in it. For a strip
// of 65, the 44-point buttons start at 10.5 and the 32-point recording button at 16.5. The white
// box keeps its top and changes height alone.
void LY_UnifiedChatInputBoxView::layoutFoot(double foot, double background) {
    const double w = bounds().width();
    footView_->setFrame({0, 0, w, foot});
    auto bg = footTextBG_->frame();
    bg.size.height = background;
    footTextBG_->setFrame(bg);
    biaoqingSV_->setFrame({0, foot, w, kPanelFrameHeight});
    moerView_->setFrame({0, foot, w, kPanelFrameHeight});
    for (const auto& button : {moreButton_, phizButton_, soundOrTextButton_}) {
        auto f = button->frame();
        f.origin.y = (foot - 44) / 2;
        button->setFrame(f);
    }
    auto r = myRecordingBtn_->frame();
    r.origin.y = (foot - 32) / 2;
    myRecordingBtn_->setFrame(r);
}

// Keeps the size and moves only the top, so the panels below the strip travel along.
void LY_UnifiedChatInputBoxView::setFrameTop(double top) { setFrame({{0, top}, bounds().size}); }

// Below its tallest the field's text fits and its container inset keeps it off the white box's
// edges. At its tallest the field scrolls so that the line being typed shows at its bottom, and it
// shows whole lines only: it is as tall as the lines that fit within the box (less
// kScrolledFieldInset at the top and bottom), plus its bottom inset, centred on the box, and its
// first line shown starts at its top, never cut by it.
void LY_UnifiedChatInputBoxView::placeTextView(bool scrolls) {
    // Needs the white box already at its new height, because the scrolled layout is computed from
    // footTextBG_'s frame. upTextView() therefore calls layoutFoot() first.
    const double w = bounds().width();
    if (!scrolls) {
        myTextView_->setFrame({40, 4, w - 113, 84});
        myTextView_->setContentOffset({0, 0});
        return;
    }
    std::string text = myTextView_->text();
    if (!text.empty() && text.back() == '\n') text += "-";
    const auto inset = myTextView_->textContainerInset();
    ui::TextLayoutOptions options;
    options.lineBreakMode = ui::LineBreakMode::WordWrap;
    const double width = w - 113 - inset.left - inset.right - 2 * ui::TextView::kLineFragmentPadding;
    const auto laid = ui::TextMeasurer::measure(ui::AttributedText(text), myTextView_->font(), {width, 0}, options);
    // The average line height of the laid-out text. The lower bound of 1 guards against a division
    // by zero.
    const double line = laid.size.height / std::max(1, laid.totalLines);
    const ui::Rect box = footTextBG_->frame();
    // Shows at least one line, however small the box.
    const int fit = std::max(1, static_cast<int>(std::floor((box.height() - 2 * kScrolledFieldInset) / line)));
    const double lines = fit * line;
    myTextView_->setFrame({40, box.minY() + (box.height() - lines) / 2, w - 113, lines + inset.bottom});
    myTextView_->setContentOffset({0, inset.top + std::max(0, laid.totalLines - fit) * line});
}

// Brings the whole bar in line with the field's current text. Call it after each change to the
// text made in code, as the other methods here do.
void LY_UnifiedChatInputBoxView::upTextView() {
    const double h = measureHeightOfUITextView();
    const double foot = footHeightFor(h);
    // Comparing doubles with == works because footHeightFor() returns exactly these constants. A
    // new step there needs its own box height here and in the chain below.
    const double background = foot == 44 ? 32 : foot == 65 ? 52 : foot == 85 ? 72 : 84;
    ui::Animation::animateWithDuration(0.1, [&] { layoutFoot(foot, background); });
    placeTextView(foot == 100);
    // The strip's lower edge rests on top of the keyboard or panel. On a page 600 high, with a
    // strip of 65 and a keyboard of 216, the top is 600 - 65 - 216 = 319.
    const double target = ownerHeight() - foot - isJianPan_;
    // One step of strip growth moves the bar by 21, 20 or 15 points and gets the short 0.1
    // seconds. Larger moves, such as a keyboard appearing, take the keyboard's own duration.
    const double duration = std::abs(frame().minY() - target) < 25 ? 0.1 : animateDuration_;
    // The keyboard's curve number goes into the option bits from bit 16 up, which is where
    // UIKit-style animation options hold the curve, so bar and keyboard move together.
    ui::Animation::animateWithDuration(duration, 0, ui::AnimationOptionBeginFromCurrentState | (static_cast<uint32_t>(animateCurve_) << 16),
                                       [&] { setFrameTop(target); });
    // Follows the move, because the reported distance is worked out from the bar's new top.
    delegate_changeTableViewAnimateWithDuration(duration);
}

// Places the bar for a panel or for rest and ignores the keyboard height, unlike upTextView(). The
// mode flags and the strip's height must be up to date before the call.
void LY_UnifiedChatInputBoxView::upFootView() {
    const double foot = footView_->frame().height();
    const double target = (isPhiz_ || isMoer_) ? ownerHeight() - kPanelHeight - foot : ownerHeight() - foot;
    ui::Animation::animateWithDuration(animateDuration_, 0,
                                       ui::AnimationOptionBeginFromCurrentState | (static_cast<uint32_t>(animateCurve_) << 16),
                                       [&] { setFrameTop(target); });
    delegate_changeTableViewAnimateWithDuration(animateDuration_);
}

// For phiz and sound, true shows the button's own picture and false the keyboard picture, meaning
// a tap leads back to typing. A false textViewShow hides nothing; it leaves field and recording
// button as they are.
void LY_UnifiedChatInputBoxView::changeFootBtnImagexTextViewShow(bool textViewShow, bool phiz, bool sound) {
    if (textViewShow) {
        myTextView_->setHidden(false);
        footTextBG_->setHidden(false);
        myRecordingBtn_->setHidden(true);
    }
    setFaces(*phizButton_, phiz ? "其他_表情" : "其他_键盘");
    setFaces(*soundOrTextButton_, sound ? "其他_语音" : "其他_键盘");
    // Without this each mode change would add another action, and one tap would run both
    // addSoundView() and addTextView().
    soundOrTextButton_->removeAllActions();
    if (sound)
        soundOrTextButton_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](LY_UnifiedChatInputBoxView& self,
                                                                                           ui::Control&) { self.addSoundView(); }));
    else
        soundOrTextButton_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](LY_UnifiedChatInputBoxView& self,
                                                                                           ui::Control&) { self.addTextView(); }));
}

// Returns the bar to rest. The flags and isJianPan_ are cleared before upFootView(), which would
// otherwise aim for the panel's position, and before a later upTextView(), which would leave room
// for a keyboard that has gone.
void LY_UnifiedChatInputBoxView::cleanAll() {
    isPhiz_ = false;
    isMoer_ = false;
    isJianPan_ = 0;
    setFaces(*phizButton_, "其他_表情");
    changeFootBtnImagexTextViewShow(false, true, true);
    upFootView();
    endEditing(true);
}

// --- Owner

void LY_UnifiedChatInputBoxView::delegate_sendMessageWhit(int kind, const std::string& data, const fnd::Value& extra) {
    // The chat stops counting as new once a live delegate has been handed a message; after that
    // keyboardWillShow() no longer asks for the warning strip.
    if (auto d = delegate_.lock()) {
        d->sendMessageWhit(kind, data, extra);
        isFirstChat_ = false;
    }
}

// Reports how far the bar's top stands above its resting place, 0 at rest. If kFootHeight is 44, a
// page of 600 with the bar's top at 319 gives 237: a keyboard of 216 plus 21 of extra strip
// height.
void LY_UnifiedChatInputBoxView::delegate_changeTableViewAnimateWithDuration(double seconds) {
    if (auto d = delegate_.lock())
        d->changeTableViewBottom(static_cast<int>(std::trunc(ownerHeight() - kFootHeight - frame().minY())), seconds);
}

// --- Text

bool LY_UnifiedChatInputBoxView::theLastIsBiaoQingBy(const std::string& text) {
    // The length is kept in biaoqinglength_ for the caller to cut with. On false the field still
    // holds an earlier length, so read it only after a true result.
    const int64_t length = EmoticonCodes::suffixLength(text);
    if (length == 0) return false;
    biaoqinglength_ = length;
    return true;
}

// Decides what the field may do with an edit. False means the edit was refused or has been carried
// out here; true lets the field apply it, after which textViewDidChange() measures again.
bool LY_UnifiedChatInputBoxView::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange, const std::string& r) {
    // Holds the bar until the return, even if the page lets go of it while handling the sent
    // message.
    auto keep = shared_from_this();
    if (warningView_) remWarningView();
    // The length tested is that of the text before this edit. Deletions have an empty r and pass.
    if (Utf16::length(textView.text()) >= kMaxLength && !r.empty()) {
        // Cut at a whole character: a pair that unit 140 would split goes.
        textView.setText(Utf16::slice(textView.text(), {0, kMaxLength}));
        // A line break goes on past the limit check, so a full field can still be sent.
        if (r != kLineBreak) {
            upTextView();
            return false;
        }
    }
    if (r == kLineBreak) {
        const std::string field = textView.text();
        if (field.empty()) return false;
        // Text that has characters but counts as empty is cleared without being sent.
        if (stringIsEmpty(field)) {
            textView.setText("");
        } else {
            delegate_sendMessageWhit(ChatInputSendKindText, field, fnd::Value());
            textView.setText("");
        }
        // Runs the layout for the emptied field, which brings the strip back to one line. The
        // empty string can't reach this branch again, so the recursion ends after one call.
        shouldChangeTextInRange(textView, textView.selectedRange(), "");
        return false;
    }
    // An empty replacement with nothing selected is a backspace. With a selection, the field
    // deletes the selected range itself.
    if (r.empty() && textView.selectedRange().length == 0) {
        const int64_t caret = textView.selectedRange().location;
        const std::string before = Utf16::slice(textView.text(), {0, caret});
        if (caret > 0 && theLastIsBiaoQingBy(before)) {
            // The whole code goes with one backspace; the caret ends where it began.
            const std::string after = Utf16::slice(textView.text(), {caret, Utf16::length(textView.text()) - caret});
            // With \"ab\" followed by a 4-unit code and the caret at 6, start is 2: the text
            // becomes \"ab\" and the caret goes to 2. Returning false then keeps the field from
            // deleting one more character.
            const int64_t start = caret - biaoqinglength_;
            textView.setText(Utf16::slice(before, {0, start}) + after);
            textView.setSelectedRange({start, 0});
            upTextView();
            return false;
        }
    }
    upTextView();
    return true;
}

void LY_UnifiedChatInputBoxView::textViewDidChange(ui::TextView&) { upTextView(); }

// Emoticon keys edit the text in code, so this does its own caret and layout work.
void LY_UnifiedChatInputBoxView::actionEmojiBtnStr(const std::string& k) {
    // Tells upTextView() to leave room for the panel rather than for the keyboard last seen.
    isJianPan_ = kPanelHeight;
    const std::string text = myTextView_->text();
    // Limited to the text's length so that the slices below stay within it.
    const int64_t caret = std::min(myTextView_->selectedRange().location, Utf16::length(text));
    if (k == QAVEmojiBtn::kDelete) {
        if (caret == 0) return;
        std::string before = Utf16::slice(text, {0, caret});
        const std::string after = Utf16::slice(text, {caret, Utf16::length(text) - caret});
        int64_t n = 0;
        if (theLastIsBiaoQingBy(before)) n = biaoqinglength_;
        else n = Utf16::lastCharacter(before).length;
        before = Utf16::slice(before, {0, caret - n});
        myTextView_->setText(before + after);
        upTextView();
        // The caret is set after the text is replaced, since replacing the whole text doesn't keep
        // a position for it.
        myTextView_->setSelectedRange({caret - n, 0});
        return;
    }
    const int64_t at = text.empty() ? 0 : caret;
    myTextView_->setText(Utf16::replace(text, {at, 0}, k));
    upTextView();
    // Puts the caret behind the inserted code: at 3 with a 4-unit code it ends at 7, so repeated
    // taps add codes in order.
    myTextView_->setSelectedRange({at + Utf16::length(k), 0});
}

// --- Buttons

void LY_UnifiedChatInputBoxView::actionPhiz() {
    if (warningView_) remWarningView();
    // With the panel open the key leads back to typing. Focusing the field brings up the keyboard,
    // and keyboardWillShow() then moves the bar.
    if (isPhiz_) {
        myTextView_->becomeFirstResponder();
        isPhiz_ = false;
        changeFootBtnImagexTextViewShow(true, true, true);
        return;
    }
    // The flag is set before upFootView(), which reads it to raise the bar by the panel's height.
    isPhiz_ = true;
    isMoer_ = false;
    endEditing(true);
    changeFootBtnImagexTextViewShow(true, false, true);
    // Both panels share one frame, so one is hidden whenever the other is to be seen.
    biaoqingSV_->setHidden(false);
    moerView_->setHidden(true);
    upFootView();
}

void LY_UnifiedChatInputBoxView::sendBiaoqing() {
    const std::string text = myTextView_->text();
    if (text.empty()) return;
    delegate_sendMessageWhit(ChatInputSendKindText, text, fnd::Value());
    myTextView_->setText("");
    // With the field already empty this amounts to a new layout that shrinks the strip again.
    shouldChangeTextInRange(*myTextView_, myTextView_->selectedRange(), "");
}

void LY_UnifiedChatInputBoxView::addSoundView() {
    if (warningView_) remWarningView();
    changeFootBtnImagexTextViewShow(false, true, false);
    // The field is hidden here because the call above, given false, leaves it alone.
    myTextView_->setHidden(true);
    footTextBG_->setHidden(true);
    myRecordingBtn_->setHidden(false);
    endEditing(true);
    isPhiz_ = false;
    isMoer_ = false;
    // Voice mode has a one-line strip whatever the draft's length. The hidden white box keeps its
    // height, and upFootView() comes next because it reads the strip's new height.
    layoutFoot(kFootHeight, footTextBG_->frame().height());
    upFootView();
}

void LY_UnifiedChatInputBoxView::addTextView() {
    if (warningView_) remWarningView();
    // Focusing the field makes the keyboard show, and that path measures the kept draft and gives
    // the strip back its height.
    myTextView_->becomeFirstResponder();
    changeFootBtnImagexTextViewShow(true, true, true);
}

void LY_UnifiedChatInputBoxView::actionMore() {
    // The order of the two titles sets the indexes that clickedButtonAtIndex() tests: 0 for the
    // camera, 1 for the album.
    auto sheet = ui::ActionSheet::create("选择图片", fnd::weakSelfAs<LY_UnifiedChatInputBoxView>(this),
                                         "取消", "", {"拍照", "相册"});
    if (auto page = owner()) sheet->showInView(page->view());
    else sheet->showInView(shared_from_this());
    // Cleared before upFootView() so that the bar drops to its resting place behind the sheet.
    isPhiz_ = false;
    endEditing(true);
    changeFootBtnImagexTextViewShow(true, true, true);
    upFootView();
}

// --- Pictures

void LY_UnifiedChatInputBoxView::sendPicture(const ui::ImagePtr& image) {
    // Image loading can deliver null; such a picture is skipped.
    if (!image) return;
    delegate_sendMessageWhit(ChatInputSendKindPicture, image->jpegData(0.7), fnd::Value());
}

// Needs the page to present from, so without one a choice has no effect.
void LY_UnifiedChatInputBoxView::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
    auto page = owner();
    if (!page || buttonIndex == sheet.cancelButtonIndex()) return;
    if (buttonIndex == 0) {
        env().photokit()->getPHAssetByCameraFromViewController(
            page,
            fnd::bindWeak(this,
                          [](LY_UnifiedChatInputBoxView& self, const std::vector<PHAsset>& assets) {
                              ui::Application::shared().setStatusBarHidden(false);
                              // The camera page is closed and the bar reset before the result is
                              // looked at, so this also happens when no picture was taken.
                              if (auto p = self.owner(); p && p->presentedViewController()) p->dismissViewController(true);
                              self.cleanAll();
                              if (assets.empty()) return;
                              PhotokitController::getPHAssetImage(
                                  assets.front(), fnd::bindWeak(&self, [](LY_UnifiedChatInputBoxView& bar, ui::ImagePtr image) {
                                      bar.sendPicture(image);
                                  }));
                          }),
            nullptr);
    } else if (buttonIndex == 1) {
        // The album is pushed, not presented, and so needs a navigation controller.
        auto nav = page->navigationController();
        if (!nav) return;
        auto picker = std::make_shared<PhotoSelectViewController>();
        picker->setMaxSelectCount(10);
        picker->setPhotoSelectViewControllerSuccess(
            {}, {}, fnd::bindWeak(this, [](LY_UnifiedChatInputBoxView& self, const std::vector<PHAsset>& assets) {
                // Sent at most VOZedor::kSendWidth wide: decoded no larger than that needs.
                for (const auto& asset : assets)
                    PhotokitController::getPHAssetImage(
                        asset, ui::Size{VOZedor::kSendWidth, VOZedor::kSendWidth},
                        fnd::bindWeak(&self, [](LY_UnifiedChatInputBoxView& bar, ui::ImagePtr image) {
                            // Each picture is sent when its own image arrives; nothing here holds
                            // them to the order in which they were picked.
                            if (image) bar.sendPicture(VOZedor::imageFromSendWhitImage(image));
                        }));
                if (auto p = self.owner(); p && p->navigationController()) p->navigationController()->popViewController(true);
            }));
        nav->pushViewController(picker, true);
    }
}

// --- Warning strip and join-activity cards

void LY_UnifiedChatInputBoxView::addWarningView() {
    // One strip per bar: the flag stays set after removal, so showing the keyboard again doesn't
    // bring the strip back.
    if (warningMade_) return;
    warningMade_ = true;
    const double w = bounds().width();
    // The negative top places the strip directly above the bar, outside its bounds, so clipping
    // the bar would hide it.
    warningView_ = makeKitView({.frame = {0, -75, w, 75}, .background = rgb(253, 66, 77), .id = "chatInput.warning"});
    kitImageView(*warningView_, {.frame = {13, 15, 44, 44}, .image = ui::Image::named("警告.png")});
    kitLabel(*warningView_, {.frame = {75, 4, 230, 65}, .size = 14, .color = ui::Color::white(), .lines = 4, .text = kWarningText});
    warningView_->setAlpha(0);
    ui::Animation::animateWithDuration(0.2, [strip = warningView_] { strip->setAlpha(1); });
    addSubview(warningView_);
}

void LY_UnifiedChatInputBoxView::remWarningView() {
    auto strip = warningView_;
    if (!strip) return;
    // Cleared before the fade starts, so a second call during it finds nothing to do. The closures
    // keep the strip alive until it has been removed.
    warningView_.reset();
    ui::Animation::animateWithDuration(
        0.2, [strip] { strip->setAlpha(0); },
        [strip](bool) {
            // Iterates over a copy, because removing a subview changes the list being walked.
            for (const auto& sub : std::vector(strip->subviews())) sub->removeFromSuperview();
            strip->removeFromSuperview();
        });
}

// Replaces the waiting records instead of adding to them, then starts with the first.
void LY_UnifiedChatInputBoxView::addJoinActivitiesViewForArray(const fnd::Value& records) {
    joinActQueue_.clear();
    for (size_t i = 0; i < records.size(); ++i) joinActQueue_.push_back(records.at(i));
    showJoinAct();
}

// Shows the front record, and the completion at the end calls this again for the next. A card
// takes about 11 seconds: 0.5 up, 10 in view including the rise's start, and 0.5 down.
void LY_UnifiedChatInputBoxView::showJoinAct() {
    if (joinActQueue_.empty()) return;
    auto card = JoinActShowView::joinActViewFor(joinActQueue_.front(), owner(), groupID_, bounds().width());
    joinActView_ = card;
    // Index 0 puts the card behind the strip, so it seems to slide out from under it, from top 0
    // to -35.
    insertSubview(card, 0);
    ui::Animation::animateWithDuration(0.5, [card] {
        auto f = card->frame();
        f.origin.y -= f.height();
        card->setFrame(f);
    });
    joinActTimer_ = fnd::afterMain(10s, fnd::bindWeak(this, [](LY_UnifiedChatInputBoxView& self) {
        auto shown = self.joinActView_;
        if (!shown) return;
        ui::Animation::animateWithDuration(
            0.5,
            [shown] {
                auto f = shown->frame();
                f.origin.y += f.height();
                shown->setFrame(f);
            },
            fnd::bindWeak(&self, [shown](LY_UnifiedChatInputBoxView& bar, bool) {
                for (const auto& sub : std::vector(shown->subviews())) sub->removeFromSuperview();
                shown->removeFromSuperview();
                // The member may already point to a newer card, which must not be dropped here.
                if (bar.joinActView_ == shown) bar.joinActView_.reset();
                // The front record is the one just shown and leaves the queue only when another
                // follows. With one left the chain stops.
                if (bar.joinActQueue_.size() > 1) {
                    bar.joinActQueue_.pop_front();
                    bar.showJoinAct();
                }
            }));
    }));
}

// --- Voice notes

void LY_UnifiedChatInputBoxView::myButtonLongPressed(ui::GestureRecognizer& recognizer) {
    // Recording starts when the press is recognised and ends when the finger lifts. If the lift
    // comes before the posted start has run, recording_ is still false, and clearing pressing_
    // makes that start give up.
    if (recognizer.state() == ui::GestureState::Began) {
        pressing_ = true;
        ++press_;
        myRecordingBtn_->setTitle(kReleaseTitle, ui::Normal);
        recorderStart();
    } else if (recognizer.state() == ui::GestureState::Ended) {
        pressing_ = false;
        if (recording_) {
            // A negative y means the finger was lifted above the bar's top edge, which discards
            // the note.
            if (recognizer.locationInView(this).y < 0) recorderCancel("录音取消");
            else recorderEnd();
        }
        myRecordingBtn_->setTitle(kHoldTitle, ui::Normal);
    }
}

// The answer sits in a shared optional because the callback may run after this method has
// returned. A refusal posts the alert to the main queue through a weak reference, so a waiting
// answer doesn't keep the bar alive.
bool LY_UnifiedChatInputBoxView::canRecord() {
    // Answered now when the person decided before; a prompt still open answers no for this press.
    auto answer = std::make_shared<std::optional<bool>>();
    svc::MediaAuthorization::requestAccess(
        svc::MediaAuthorization::Medium::Audio,
        [answer, weak = weak_from_this()](bool granted) {
            *answer = granted;
            if (granted) return;
            fnd::postMain([weak] {
                if (auto strong = std::static_pointer_cast<LY_UnifiedChatInputBoxView>(weak.lock())) strong->showMicrophoneAlert();
            });
        });
    return answer->value_or(false);
}

void LY_UnifiedChatInputBoxView::showMicrophoneAlert() {
    auto page = owner();
    if (!page) return;
    auto alert = ui::AlertController::create("没有权限", "请开启隐私中的麦克风权限", ui::AlertController::Style::Alert);
    alert->addAction({"取消", ui::AlertAction::Style::Cancel, nullptr});
    alert->addAction({"确定", ui::AlertAction::Style::Default, [](const ui::AlertAction&) {
                          ui::Application::shared().openURL(ui::Application::kOpenSettingsURLString);
                      }});
    page->presentViewController(alert, true);
}

// Prepares a fresh panel and posts the actual start. The shared instance fetched first makes sure
// there is a panel to remove from its superview later on.
void LY_UnifiedChatInputBoxView::recorderStart() {
    if (!messageluyinView_) messageluyinView_ = messageLuyinView::sharedInstance();
    if (!canRecord()) {
        // The press handler has already set the release title, so a refused start has to put the
        // hold title back.
        myRecordingBtn_->setTitle(kHoldTitle, ui::Normal);
        return;
    }
    messageluyinView_->removeFromSuperview();
    messageluyinView_ = messageLuyinView::init();
    messageluyinView_->setAccessibilityIdentifier("chatInput.voicePanel");
    // Remembers which press asked for the recording. If press 3 ends and press 4 begins before the
    // posted block runs, pressing_ is true again, but 3 differs from 4 and the old block stops.
    const uint64_t press = press_;
    fnd::postMain(fnd::bindWeak(this, [press](LY_UnifiedChatInputBoxView& self) {
        // The press already ended: nothing to record.
        if (press != self.press_ || !self.pressing_) return;
        auto overlay = self.messageluyinView_;
        auto page = self.owner();
        if (page) page->view()->addSubview(overlay);
        if (overlay->recorderStart()) {
            self.recording_ = true;
            // Ends the note after three minutes even if the finger stays down. The later release
            // finds recording_ false, so the note isn't sent twice.
            self.autoStop_ = fnd::afterMain(180s, fnd::bindWeak(&self, &LY_UnifiedChatInputBoxView::recorderEnd));
        } else {
            self.recorderCancel("录音错误");
            self.myRecordingBtn_->setTitle(kHoldTitle, ui::Normal);
        }
    }));
}

// Reached from the release and from the timer. The timer is stopped first and recording_ checked
// next, so whichever comes second has no effect.
void LY_UnifiedChatInputBoxView::recorderEnd() {
    autoStop_.stop();
    if (!recording_ || !messageluyinView_) return;
    const fnd::Value result = messageluyinView_->recorderEnd();
    if (!result.isDictionary()) {
        recorderCancel("录音错误");
        return;
    }
    recording_ = false;
    const auto bytes = fnd::Files::readFile(result.get(messageLuyinView::kDataPath).stringValue());
    const int64_t time = result.get(messageLuyinView::kTime).intValue();
    // A file that can't be read and one without content both end as a recording error, and nothing
    // is sent.
    if (!bytes || bytes->empty()) {
        recorderCancel("录音错误");
        return;
    }
    // A time of 1000 is sent and 999 is turned down as too short. On success the panel is removed
    // here; on failure it is handed the text to deal with.
    if (time > 999) {
        messageluyinView_->removeFromSuperview();
        delegate_sendMessageWhit(ChatInputSendKindSound, *bytes, fnd::Value::dict({{"soundTime", time}}));
    } else {
        recorderCancel("录音时间过短");
    }
}

// Common end for a discarded, failed or too short note. Stopping the timer keeps it from firing
// into a later recording.
void LY_UnifiedChatInputBoxView::recorderCancel(const std::string& text) {
    autoStop_.stop();
    recording_ = false;
    if (messageluyinView_) messageluyinView_->recorderCancelWhitStr(text);
}

}  // namespace zarv
