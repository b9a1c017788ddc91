/*
 * Builds the twelve keys of the number pad and reports each press to the delegate and then to the
 * owner's handler. build() creates the keys in reading order and layoutSubviews() places them by
 * that order alone, so the two must change together. Touching a key plays the click at once, while
 * its action waits for the finger to lift inside it.
 */
#include "Widgets/ZCTradeKeyboard.h"

#include <string>

#include "Widgets/ZCAudioTool.h"
#include "foundation/BindWeak.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<ZCTradeKeyboard> ZCTradeKeyboard::create() {
    auto keyboard = std::make_shared<ZCTradeKeyboard>();
    keyboard->build();
    return keyboard;
}

ZCTradeKeyboard::ZCTradeKeyboard(ui::Rect frame) : ui::View(frame) { setBackgroundColor(ui::Color::white()); }

void ZCTradeKeyboard::build() {
    const double sw = ui::Screen::main().bounds().width();
    const ui::Font digitFont("HelveticaNeue-Light", sw * 0.06875);
    const ui::Font wordFont = ui::Font::systemFont(sw * 0.046875);
    auto key = [&](const std::string& title, const ui::Font& font) {
        auto button = std::make_shared<ui::Button>();
        button->setBackgroundImage(ui::Image::named("trade.bundle/number_bg"), ui::Normal);
        button->setTitle(title, ui::Normal);
        button->setTitleColor(ui::Color::black(), ui::Normal);
        button->setTitleColor(ui::Color::white(), ui::Highlighted);
        button->titleLabel()->setFont(font);
        // Needs no reference to the pad, since playTock() is static.
        button->addAction(ui::TouchDown, [](ui::Control&) { playTock(); });
        addSubview(button);
        return button;
    };
    auto digit = [&](int64_t n) {
        auto button = key(std::to_string(n), digitFont);
        // The tag carries the digit, and numBtnClick() reads it back from there and not from the
        // title.
        button->setTag(n);
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZCTradeKeyboard& self, ui::Control& sender) {
                              if (auto* b = dynamic_cast<ui::Button*>(&sender)) self.numBtnClick(*b);
                          }));
        numBtns_.push_back(button);
    };
    // The order of these calls is the layout: 1 to 9 take positions 0 to 8, then hide is 9, zero
    // is 10 and delete is 11.
    for (int64_t n = 1; n <= 9; ++n) digit(n);
    key("隐藏", wordFont)->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZCTradeKeyboard& self, ui::Control&) { self.okBtnClick(); }));
    digit(0);
    key("删除", wordFont)->addAction(ui::TouchUpInside,
                                   fnd::bindWeak(this, [](ZCTradeKeyboard& self, ui::Control&) { self.deleteBtnClick(); }));
}

void ZCTradeKeyboard::layoutSubviews() {
    const double sw = ui::Screen::main().bounds().width();
    const double e = sw * 0.015625, w = sw * 0.3125, h = sw * 0.14375;
    const auto& keys = subviews();
    // Column is i % 3 and row is i / 3. At a screen width of 320, e is 5, w is 100 and h is 46, so
    // zero at position 10 falls in column 1, row 3, at x = 110, y = 158. Any further subview would
    // take the next cell.
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i]->setFrame({e + (e + w) * static_cast<double>(i % 3), e + (e + h) * static_cast<double>(i / 3), w, h});
}

// Each click replaces the audio tool's current sound, so a sound set there earlier by other code
// is gone after a key press.
void ZCTradeKeyboard::playTock() { ZCAudioTool::alloc()->initSystemSoundWithName("Tock", "caf")->play(); }

void ZCTradeKeyboard::numBtnClick(ui::Button& button) {
    const int64_t number = button.tag();
    if (auto d = delegate()) d->tradeKeyboard(*this, number);
    if (auto handler = onNumber) handler(number);
}

// Reached from the 隐藏 key: it asks for the pad to be hidden and confirms no password.
void ZCTradeKeyboard::okBtnClick() {
    if (auto d = delegate()) d->tradeKeyboardOkBtnClick();
    if (auto handler = onOk) handler();
}

void ZCTradeKeyboard::deleteBtnClick() {
    if (auto d = delegate()) d->tradeKeyboardDeleteBtnClick();
    if (auto handler = onDelete) handler();
}

}  // namespace zarv
