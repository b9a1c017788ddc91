/*
 * Builds a dimming backdrop with a card on it, fills in the card's message and animates both in
 * and out. A caller gets the view from promptView(), sets the counts and then shows it. Both
 * buttons end in dismissSelf, which takes the view apart after the fade, so a prompt serves for
 * one showing. The backdrop and card are siblings: both fade, but only the card is scaled.
 */
#include "Home/QAVPromptView.h"

#include <string>

#include "Category/VOZedor.h"
#include "Category/ViewAddition.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/Animation.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

// The card's contents use fixed vertical positions: the picture ends at 150, the text at 225 and
// the button at 280, leaving 20 points below. A change of kCardHeight alone moves none of them.
constexpr double kCardWidth = 275;
constexpr double kCardHeight = 300;

}  // namespace

// The constructor makes no subviews. Until build() has run, the methods that set the message or
// animate would use null pointers.
QAVPromptView::QAVPromptView(ui::Rect frame) : ui::View(frame) {}

// build() waits until a shared_ptr owns the view, because it binds button actions weakly to it and
// an object has no shared owner inside its own constructor.
std::shared_ptr<QAVPromptView> QAVPromptView::promptView() {
    auto view = std::make_shared<QAVPromptView>(ui::Screen::main().bounds());
    view->build();
    return view;
}

void QAVPromptView::build() {
    bjView_ = kitView(*this, {.frame = bounds(), .background = ui::Color::rgba(0, 0, 0, 0.6), .id = "dim.backdrop"});
    fatherView_ = kitView(*this, {.frame = {0, 0, kCardWidth, kCardHeight}, .background = ui::Color::white(), .cornerRadius = 3,
                                  .clips = true, .id = "prompt.card"});
    auto& card = *fatherView_;
    headImage_ = kitImageView(card, {.frame = {0, 0, kCardWidth, 150}, .image = ui::Image::named("错过提示头图"),
                                     .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true, .id = "prompt.picture"});
    promptLabel_ = kitLabel(card, {.frame = {20, 165, kCardWidth - 40, 60}, .size = 13, .lines = 2,
                                   .alignment = ui::TextAlignment::Center, .id = "prompt.text"});
    // The action reads rightNowBtn_ at the tap, since the member is not yet assigned while
    // kitButton is running.
    rightNowBtn_ = kitButton(card, {.frame = {40, 240, kCardWidth - 80, 40}, .title = "马上去看看", .titleColor = ui::Color::white(),
                                    .background = Palette::ink, .cornerRadius = 2,
                                    .action = fnd::bindWeak(this, [](QAVPromptView& self) { self.rightNowBtnClick(*self.rightNowBtn_); }),
                                    .id = "prompt.go"});
    // The close mark sits inside the card's top right corner, on its picture, and grows in with it.
    closeBtn_ = kitButton(card, {.frame = {kCardWidth - 40, 0, 40, 40}, .image = ui::Image::named("弹窗关闭"),
                                 .action = fnd::bindWeak(this, &QAVPromptView::closeBtnClick), .id = "prompt.close"});
    setNeedsLayout();
    // The direct call centres the card at once instead of waiting for the next layout pass.
    layoutSubviews();
}

// A layout pass may come before build() has made the card; bjView_ is made earlier, so one check
// covers both. Moving the centre, not the frame, leaves the card's size and scale alone.
void QAVPromptView::layoutSubviews() {
    if (!fatherView_) return;
    bjView_->setFrame(bounds());
    fatherView_->setCenter({bounds().width() / 2, bounds().height() / 2});
}

// Ranges are counted in UTF-16 units, not the bytes of std::string. For 12 days and 8 posts the
// days start at 5 with length 2, and the posts at 42 - 8 - 1 = 33.
void QAVPromptView::setPromptViewWithMisstopic(int32_t misstopic, int32_t missdate) {
    const std::string days = std::to_string(missdate);
    const std::string posts = std::to_string(misstopic);
    const std::string head = "你没来的这";
    const std::string middle = "天里，错过了不少新Zarv。Zarv编特地为你筛选了";
    const std::string tail = "篇最Zarv文。";
    const std::string text = head + days + middle + posts + tail;

    const auto width = static_cast<int32_t>(bounds().width() - 60);
    const double height = VOZedor::labSizeWithStr(fnd::Value(text), ui::Font::systemFont(13), width, 6, 2).height;
    ui::AttributedText attributed(text);
    // Spacing and the base colour cover the whole text first; the red number ranges come later so
    // that they stay on top.
    attributed.addLineSpacing(attributed.wholeRange(), height < 30 ? 0 : 6);
    attributed.addColor(attributed.wholeRange(), Palette::ink);
    const int64_t daysAt = fnd::Utf16::length(head);
    const ui::Color red = Palette::brand;
    attributed.addColor({daysAt, fnd::Utf16::length(days)}, red);
    // Counting back from the end finds the posts number whatever the length of the days number.
    const int64_t postsAt = fnd::Utf16::length(text) - fnd::Utf16::length(tail) - fnd::Utf16::length(posts);
    attributed.addColor({postsAt, fnd::Utf16::length(posts)}, red);
    promptLabel_->setFont(ui::Font::systemFont(13));
    promptLabel_->setTextAlignment(ui::TextAlignment::Center);
    promptLabel_->setAttributedText(attributed);
}

// The hidden, half-size state is set before the view is added, so the card doesn't flash at full
// size. It grows from 137.5 by 150 points to 275 by 300.
void QAVPromptView::willShowSelfInView(const std::shared_ptr<ui::View>& view) {
    bjView_->setAlpha(0);
    fatherView_->setAlpha(0);
    fatherView_->setTransform(ui::AffineTransform::scale(0.5, 0.5));
    if (view) view->addSubview(shared_from_this());
    ui::Animation::animateWithDuration(0.3, 0, ui::AnimationOptionNone, fnd::bindWeak(this, [](QAVPromptView& self) {
                                           self.bjView_->setAlpha(1);
                                           self.fatherView_->setAlpha(1);
                                           self.fatherView_->setTransform(ui::AffineTransform::identity());
                                       }));
}

void QAVPromptView::dismissSelf() {
    ui::Animation::animateWithDuration(
        0.3,
        fnd::bindWeak(this, [](QAVPromptView& self) {
            self.bjView_->setAlpha(0);
            self.fatherView_->setAlpha(0);
        }),
        fnd::bindWeak(this, [](QAVPromptView& self, bool) {
            removeAllSubviews(self);
            self.removeFromSuperview();
        }));
}

void QAVPromptView::rightNowBtnClick(ui::Button& button) {
    if (rightNowBtnClick_) {
        // The callback runs from a copy, so it may replace the stored one while running. It runs
        // before the dismissal, with the card still in place; without a callback the button only
        // closes the prompt.
        auto action = rightNowBtnClick_;
        action(dictR_, button);
    }
    dismissSelf();
}

void QAVPromptView::closeBtnClick() { dismissSelf(); }

}  // namespace zarv
