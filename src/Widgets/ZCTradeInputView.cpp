/*
 * Collects the password digit by digit, draws one dot for each and hands the joined text to the
 * owner. Every change to nums_ goes through number(), deleteDigit() or clearNums(), and each ends
 * in setNeedsDisplay(), which also brings the confirm button in line with the count. Both buttons
 * lead to btnClick(), which tells them apart by tag and calls the delegate before the handler.
 */
#include "Widgets/ZCTradeInputView.h"

#include <limits>

#include "Category/TextSize.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Painter.h"
#include "ui/Screen.h"

namespace zarv {

std::shared_ptr<ZCTradeInputView> ZCTradeInputView::create() {
    auto card = std::make_shared<ZCTradeInputView>();
    card->build();
    return card;
}

ZCTradeInputView::ZCTradeInputView(ui::Rect frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

ZCTradeInputView::~ZCTradeInputView() { clearNums(); }

void ZCTradeInputView::build() {
    auto make = [this](const char* up, const char* down, int64_t tag) {
        auto button = std::make_shared<ui::Button>();
        button->setBackgroundImage(ui::Image::named(up), ui::Normal);
        button->setBackgroundImage(ui::Image::named(down), ui::Highlighted);
        button->setTag(tag);
        // The card owns the button as a subview, so a strong reference back to the card would keep
        // both alive for good.
        button->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZCTradeInputView& self, ui::Control& sender) {
                              if (auto* b = dynamic_cast<ui::Button*>(&sender)) self.btnClick(*b);
                          }));
        // okBtn_ and cancleBtn_ are weak, so the subview list is what keeps the buttons alive once
        // build() returns.
        addSubview(button);
        return button;
    };
    auto ok = make("trade.bundle/password_ok_up", "trade.bundle/password_ok_down", kOkTag);
    okBtn_ = ok;
    cancleBtn_ = make("trade.bundle/password_cancel_up", "trade.bundle/password_cancel_down", kCancelTag);
    ok->setEnabled(false);
}

void ZCTradeInputView::setNeedsDisplay() {
    ++redraws_;
    // Testing for equality is enough because number() never lets the count pass kDigits.
    if (auto ok = okBtn()) ok->setEnabled(nums_.size() == kDigits);
}

void ZCTradeInputView::number(int64_t digit) {
    if (nums_.size() >= kDigits) return;
    nums_.push_back(digit);
    setNeedsDisplay();
}

void ZCTradeInputView::deleteDigit() {
    if (nums_.empty()) return;
    // pop_back() only shortens the vector, so the digit is zeroed first; otherwise it would stay
    // in the buffer.
    nums_.back() = 0;
    nums_.pop_back();
    setNeedsDisplay();
}

void ZCTradeInputView::clearNums() {
    // clear() keeps the buffer, so the values are overwritten while they still count as elements.
    std::fill(nums_.begin(), nums_.end(), 0);
    nums_.clear();
    setNeedsDisplay();
}

void ZCTradeInputView::btnClick(ui::Button& button) {
    if (button.tag() == kCancelTag) {
        // The handler is copied before the call, so it stays valid even if the call replaces or
        // resets onCancel.
        if (auto d = delegate()) d->tradeInputViewCancleBtnClick(*this, button);
        if (auto handler = onCancel) handler();
    } else if (button.tag() == kOkTag) {
        if (auto d = delegate()) d->tradeInputViewOkBtnClick(*this, button);
        std::string password;
        // Digits 1, 2, 3, 4, 5, 6 give "123456". The count is not checked here; the confirm button
        // being disabled below six digits is what guards it.
        for (int64_t digit : nums_) password += std::to_string(digit);
        if (auto handler = onOk) handler(password);
        // The password text does not outlive the hand-over.
        std::fill(password.begin(), password.end(), '\0');
        password.clear();
    }
}

void ZCTradeInputView::layoutSubviews() {
    const double sw = ui::Screen::main().bounds().width();
    // Sizes scale with the screen width. At 320 a button is 131 by 41 with a margin of 16: cancel
    // spans 16 to 147 and confirm, after a gap of 8, 155 to 286. That leaves 16 on the right of a
    // card 302 wide.
    const double w = sw * 0.409375, h = sw * 0.128125;
    const double y = bounds().height() - (sw * 0.05 + h);
    if (auto cancel = cancleBtn()) {
        cancel->setFrame({sw * 0.05, y, w, h});
        if (auto ok = okBtn()) ok->setFrame({cancel->frame().maxX() + sw * 0.025, y, w, h});
    }
}

void ZCTradeInputView::paint(ui::Painter& painter) const {
    const double sw = ui::Screen::main().bounds().width();
    if (auto bg = ui::Image::named("trade.bundle/pssword_bg")) painter.drawImage(*bg, bounds());
    if (auto field = ui::Image::named("trade.bundle/password_in"))
        painter.drawImage(*field, {sw * 0.096875 / 2, sw * 0.40625 / 2, sw * 0.846875, sw * 0.121875});
    const ui::Font font = ui::Font::systemFont(sw * 0.053125);
    // Without a practical limit on width or height the title is measured unwrapped, and that width
    // is then used to centre it.
    const double unlimited = std::numeric_limits<float>::max();
    const ui::Size size = sizeWithFont(kTitle, font, {unlimited, unlimited});
    painter.drawText(kTitle, {(bounds().width() - size.width) / 2, sw * 0.03125, size.width, size.height}, font, Palette::muted);
    // g is the dot's side and m the space on either side of it, so one cell is g + 2m. At a width
    // of 320 that is 16 + 29.17 = 45.17, and six cells make about 271, the width of the field
    // image drawn above.
    const double g = sw * 0.05, m = sw * 0.045578125;
    if (auto dot = ui::Image::named("trade.bundle/yuan"))
        for (size_t i = 0; i < nums_.size(); ++i)
            painter.drawImage(*dot, {sw * 0.0484375 + m + (g + 2 * m) * static_cast<double>(i), sw * 0.24, g, g});
}

}  // namespace zarv
