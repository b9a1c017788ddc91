/*
 * Paints a picture of a keyboard from plain rectangles and captions, with no subviews. The
 * keyboard type picks letters or digits, and the return key type picks the caption and colour of
 * the return key. Positions are worked out from the bounds at each paint, so a new frame needs no
 * layout step; key draws each single key for both layouts.
 */
#include "ui/KeyboardView.h"

#include <string_view>
#include <vector>

#include "ui/Font.h"
#include "ui/Painter.h"

namespace ui {

namespace {

const Color kBackground = Color::hex(0xd1d5db);
const Color kKey = Color::white();
const Color kFunctionKey = Color::hex(0xabb1ba);
const Color kKeyShadow = Color::hex(0x898a8d);
const Color kKeyText = Color::black();
constexpr double kCandidateStrip = 36;
constexpr double kKeyHeight = 42;
constexpr double kRowPitch = 54;
constexpr double kGap = 6;
constexpr double kRadius = 5;

void key(Painter& painter, const Rect& r, Color fill, std::string_view caption, double fontSize) {
    // The shadow goes first and one point lower, so the key covers all but its bottom edge.
    painter.fillRect(r.offsetBy(0, 1), kKeyShadow, kRadius);
    painter.fillRect(r, fill, kRadius);
    if (caption.empty()) return;
    const Font font = Font::systemFont(fontSize);
    const double line = font.lineHeight();
    // The text box is exactly one line high and centred on the key's middle, which centres the
    // caption vertically.
    painter.drawText(std::string(caption), {r.x(), r.midY() - line / 2, r.width(), line}, font, kKeyText,
                     {TextAlignment::Center, LineBreakMode::Clip, 1});
}

// A row of equal keys centred in the width, each keyWidth wide.
void letterRow(Painter& painter, std::string_view letters, double y, double keyWidth, double width) {
    const double count = static_cast<double>(letters.size());
    // In a width of 375 with keys 30.9 wide, ten keys and nine gaps take 363 and start at 6; nine
    // keys take 326.1 and start at 24.45.
    double x = (width - count * keyWidth - (count - 1) * kGap) / 2;
    for (char c : letters) {
        // Each byte becomes one caption, so letters must be ASCII; a multi-byte character would be
        // split.
        key(painter, {x, y, keyWidth, kKeyHeight}, kKey, std::string_view(&c, 1), 22);
        x += keyWidth + kGap;
    }
}

}  // namespace

KeyboardView::KeyboardView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(kBackground);
}

std::string KeyboardView::returnKeyTitle() const {
    switch (returnKeyType_) {
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google:
    case ReturnKeyType::Yahoo:
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::EmergencyCall: return "紧急呼叫";
    case ReturnKeyType::Continue: return "继续";
    case ReturnKeyType::Default: break;
    }
    // Reached by Default, which leaves the switch without a caption of its own.
    return "换行";
}

void KeyboardView::paint(Painter& painter) const {
    switch (type_) {
    case KeyboardType::NumberPad:
    case KeyboardType::PhonePad:
    case KeyboardType::DecimalPad: paintNumbers(painter); break;
    // Types other than the three number pads get the letter layout.
    default: paintLetters(painter); break;
    }
}

void KeyboardView::paintLetters(Painter& painter) const {
    const Rect b = bounds();
    const double w = b.width();
    // The candidate strip of the pinyin keyboard, empty until something is typed.
    painter.fillRect({0, 0, w, kCandidateStrip}, Color::hex(0xeceef1));
    painter.drawLine({0, kCandidateStrip}, {w, kCandidateStrip}, Color::hex(0xb8bcc3), 0.5);

    // Centres four rows below the strip, leaving out the gap under the last one. At a height of
    // 252 this is 36 + (252 - 36 - 216 + 12) / 2 = 42, and the last row ends at 246, 6 above the
    // bottom.
    const double top = kCandidateStrip + (b.height() - kCandidateStrip - 4 * kRowPitch + (kRowPitch - kKeyHeight)) / 2;
    // Ten keys need nine gaps between them and one at each side, hence 11.
    const double keyWidth = (w - 11 * kGap) / 10;
    letterRow(painter, "QWERTYUIOP", top, keyWidth, w);
    letterRow(painter, "ASDFGHJKL", top + kRowPitch, keyWidth, w);
    letterRow(painter, "ZXCVBNM", top + 2 * kRowPitch, keyWidth, w);
    const double wide = keyWidth * 1.3;
    key(painter, {kGap / 2 + 1, top + 2 * kRowPitch, wide, kKeyHeight}, kFunctionKey, "⇧", 20);
    key(painter, {w - kGap / 2 - 1 - wide, top + 2 * kRowPitch, wide, kKeyHeight}, kFunctionKey, "⌫", 20);

    const double y = top + 3 * kRowPitch;
    const double small = keyWidth * 1.2, ret = keyWidth * 2.4;
    double x = kGap / 2 + 1;
    key(painter, {x, y, small, kKeyHeight}, kFunctionKey, "123", 16);
    x += small + kGap;
    key(painter, {x, y, small, kKeyHeight}, kFunctionKey, "☺", 20);
    x += small + kGap;
    // The space bar takes what the other keys leave. At a width of 375, x is 90.16 and the return
    // key 74.16 wide, so the bar gets 200.68 and ends one gap before the return key.
    const double space = w - x - ret - kGap - (kGap / 2 + 1);
    key(painter, {x, y, space, kKeyHeight}, kKey, "空格", 16);
    // Placed from the right edge; a return key type other than Default turns it blue.
    key(painter, {w - kGap / 2 - 1 - ret, y, ret, kKeyHeight},
        returnKeyType_ == ReturnKeyType::Default ? kFunctionKey : Color::hex(0x007aff), returnKeyTitle(), 16);
}

void KeyboardView::paintNumbers(Painter& painter) const {
    const Rect b = bounds();
    const double w = b.width();
    // Three columns need four gaps and four rows need five: a 375 by 252 area gives keys of 117 by
    // 55.5.
    const double keyWidth = (w - 4 * kGap) / 3;
    const double keyHeight = (b.height() - 5 * kGap) / 4;
    static const char* const captions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"};
    for (int i = 0; i < 12; ++i) {
        const Rect r{kGap + (i % 3) * (keyWidth + kGap), kGap + (i / 3) * (keyHeight + kGap), keyWidth, keyHeight};
        // Slots 9 and 11 are the bottom corners. Slot 9 holds "." on the decimal pad and is
        // otherwise skipped, leaving the background bare; slot 11 is delete.
        const bool function = i == 9 || i == 11;
        const char* caption = i == 9 && type_ == KeyboardType::DecimalPad ? "." : captions[i];
        if (function && *caption == '\0') continue;
        key(painter, r, function ? kFunctionKey : kKey, caption, 24);
    }
}

}  // namespace ui
