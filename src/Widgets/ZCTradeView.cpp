/*
 * Puts the cover, pad and card together and runs the password entry from showing to removal. Pad
 * keys feed the card directly, while the card's cancel and confirm come back to this widget.
 * showInView() sets the resting frames once; after that, raising and lowering only change
 * transforms, so going back to identity restores the start. Both ways out, confirming and agreeing
 * to quit, clear the digits before the widget leaves its parent.
 */
#include "Widgets/ZCTradeView.h"

#include "Category/AlertViewShow.h"
#include "Category/ViewFrame.h"
#include "Widgets/ButtonOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace zarv {

std::shared_ptr<ZCTradeView> ZCTradeView::tradeView() {
    auto widget = std::make_shared<ZCTradeView>();
    widget->build();
    return widget;
}

ZCTradeView::ZCTradeView(ui::Rect) : ui::View(ui::Screen::main().bounds()) { setBackgroundColor(ui::Color::clear()); }

void ZCTradeView::build() {
    auto cover = kitButton(*this, {.background = ui::Color::black(), .action = fnd::bindWeak(this, &ZCTradeView::coverClick)});
    cover->setAlpha(0.4);
    cover_ = cover;

    auto keyboard = ZCTradeKeyboard::create();
    addSubview(keyboard);
    keyboard_ = keyboard;
    // The widget holds the pad and card as subviews, so their handlers refer back to it weakly to
    // avoid an ownership cycle.
    keyboard->onOk = fnd::bindWeak(this, &ZCTradeView::ok);

    auto card = ZCTradeInputView::create();
    addSubview(card);
    inputView_ = card;
    // The pad's digits go to the card, through the views themselves.
    keyboard->onNumber = fnd::bindWeak(card.get(), &ZCTradeInputView::number);
    keyboard->onDelete = fnd::bindWeak(card.get(), &ZCTradeInputView::deleteDigit);
    card->onCancel = fnd::bindWeak(this, &ZCTradeView::cancle);
    card->onOk = fnd::bindWeak(this, [](ZCTradeView& self, std::string& password) { self.inputViewOk(password); });
}

void ZCTradeView::layoutSubviews() {
    // The pad and card are left out on purpose of layout: they get their frames in showInView()
    // and may carry a transform when this runs.
    if (auto c = cover()) c->setFrame(bounds());
}

void ZCTradeView::show() {
    auto windows = ui::Application::shared().windows();
    if (!windows.empty()) showInView(windows.back());
}

void ZCTradeView::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // The parent takes a shared reference, so the widget must already be owned by a shared_ptr, as
    // tradeView() arranges.
    view->addSubview(shared_from_this());
    const ui::Rect screen = ui::Screen::main().bounds();
    const double sw = screen.width(), sh = screen.height();
    // The pad starts just below the bottom edge. On a 320 by 480 screen it is 208 high at y = 480,
    // and raising it by its own height puts its top at 272.
    if (auto keyboard = keyboard_.lock()) keyboard->setFrame({0, sh, sw, sw * 0.65});
    if (auto card = inputView()) {
        const double h = sw * 0.5625, w = sw * 0.94375;
        card->setFrame({(sw - w) / 2, (bounds().height() - h) / 2, w, h});
    }
    showKeyboard();
}

double ZCTradeView::cardTopForScreenHeight(double height) {
    // Heights are matched exactly, so any value not listed, such as 736, gets 140.
    if (height == 480) return 42;
    if (height == 568) return 100;
    if (height == 667) return 120;
    return 140;
}

void ZCTradeView::showKeyboard() {
    // Set before the animation starts, so a tap on the cover during the slide already reverses it.
    keyboardShow_ = true;
    // On a 320 by 480 screen the card is 180 high and rests at y = 150; the top wanted is 42, so
    // the translation is 42 - 150 = -108.
    const double top = cardTopForScreenHeight(ui::Screen::main().bounds().height());
    ui::Animation::animateWithDuration(kAnimationSeconds, 0, ui::AnimationOptionNone, fnd::bindWeak(this, [top](ZCTradeView& self) {
                                           if (auto keyboard = self.keyboard())
                                               keyboard->setTransform(
                                                   ui::AffineTransform::translation(0, -keyboard->bounds().height()));
                                           // From the card's place without its transform, so raising twice moves it once.
                                           if (auto card = self.inputView())
                                               card->setTransform(ui::AffineTransform::translation(
                                                   0, top - (card->center().y - card->bounds().height() / 2)));
                                       }));
}

void ZCTradeView::hidenKeyboard(std::function<void()> completion) {
    keyboardShow_ = false;
    ui::Animation::animateWithDuration(
        kAnimationSeconds, 0, ui::AnimationOptionNone,
        fnd::bindWeak(this,
                      [](ZCTradeView& self) {
                          if (auto keyboard = self.keyboard()) keyboard->setTransform(ui::AffineTransform::identity());
                          if (auto card = self.inputView()) card->setTransform(ui::AffineTransform::identity());
                      }),
        [completion = std::move(completion)](bool) {
            // The animation's bool result is ignored, so the completion runs whatever it says. An
            // empty function is allowed and means nothing follows.
            if (completion) completion();
        });
}

void ZCTradeView::coverClick() {
    if (keyboardShow_) hidenKeyboard(nullptr);
    else showKeyboard();
}

void ZCTradeView::ok() { hidenKeyboard(nullptr); }

void ZCTradeView::cancle() {
    // The question appears only after the pad is down. The card is hidden meanwhile, and
    // clickedButtonAtIndex() must show it again.
    hidenKeyboard(fnd::bindWeak(this, [](ZCTradeView& self) {
        if (auto card = self.inputView()) card->setHidden(true);
        showWithTitle("是否退出?", "", fnd::weakSelfAs<ui::AlertViewDelegate>(&self), "否", "是");
    }));
}

void ZCTradeView::clickedButtonAtIndex(ui::AlertView&, int64_t buttonIndex) {
    auto card = inputView();
    if (card) card->setHidden(false);
    // Index 0 is "否": the digits are untouched and entry goes on. Any other index quits.
    if (buttonIndex == 0) {
        showKeyboard();
        return;
    }
    // Leaving the parent may release the last other reference to this widget, so a local one keeps
    // it alive until the method returns.
    auto keep = shared_from_this();
    if (card) card->clearNums();
    removeFromSuperview();
}

void ZCTradeView::inputViewOk(const std::string& password) {
    // The text belongs to the card's btnClick(), which blanks it once this returns, so a receiver
    // that needs it later must copy it.
    if (auto d = delegate()) d->finish(password);
    if (auto finish = finish_) finish(password);
    if (auto card = inputView()) card->clearNums();
    // Removal waits for the slide to end; removing the widget at once would cut the animation off.
    hidenKeyboard(fnd::bindWeak(this, [](ZCTradeView& self) { self.removeFromSuperview(); }));
}

}  // namespace zarv
