/*
 * Draws a picture of a keyboard and keeps it where the shared ui::Keyboard reports one. follow()
 * copies visibility and frame from that object, and paint() derives every key from the current
 * bounds, so the drawing adapts to any keyboard size. No state is kept here.
 */
#include "KeyboardAreaView.h"

#include <string>
#include <vector>

#include "ui/Keyboard.h"
#include "ui/Painter.h"

namespace sim {

namespace {

constexpr double kCandidateBar = 36;

}  // namespace

KeyboardAreaView::KeyboardAreaView() { setBackgroundColor(ui::Color::hex(0xd2d5db)); }

void KeyboardAreaView::follow() {
    auto& keyboard = ui::Keyboard::shared();
    setHidden(!keyboard.isVisible());
    // The frame is read only while the keyboard shows; a hidden view keeps its last one.
    if (keyboard.isVisible()) setFrame(keyboard.frame());
}

void KeyboardAreaView::paint(ui::Painter& painter) const {
    const double width = bounds().width(), height = bounds().height();
    const ui::Font keyFont = ui::Font::systemFont(18), small = ui::Font::systemFont(14);
    const ui::Color ink = ui::Color::hex(0x111111), key = ui::Color::white(), dark = ui::Color::hex(0xacb1ba);
    const ui::TextLayoutOptions centred{ui::TextAlignment::Center, ui::LineBreakMode::Clip, 1};
    painter.fillRect({0, 0, width, kCandidateBar}, ui::Color::hex(0xeceef1), 0);
    painter.drawLine({0, kCandidateBar}, {width, kCandidateBar}, dark, 0.5);
    painter.drawText("拼音", {10, 10, 60, 18}, small, ui::Color::hex(0x8a8f98));
    const std::vector<std::string> rows = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const double gap = 6, rowHeight = (height - kCandidateBar - 8) / 4;
    // Ten keys need nine gaps between them and one at each edge, hence 11. A width of 376 gives
    // (376 - 66) / 10 = 31.
    const double keyWidth = (width - gap * 11) / 10;
    auto drawKey = [&](ui::Rect r, const std::string& label, ui::Color face, const ui::Font& font) {
        // The darker shape goes first, one point lower, so the face covers all but a thin lower
        // edge.
        painter.fillRect(r.offsetBy(0, 1), dark, 5);
        painter.fillRect(r, face, 5);
        painter.drawText(label, {r.x(), r.y() + (r.height() - font.lineHeight()) / 2, r.width(), font.lineHeight()}, font, ink, centred);
    };
    for (size_t row = 0; row < rows.size(); ++row) {
        const double y = kCandidateBar + 6 + static_cast<double>(row) * rowHeight;
        const double count = static_cast<double>(rows[row].size());
        // Centres the shorter rows: at width 376, nine keys take 9 * 31 + 8 * 6 = 327 points and
        // start at 24.5.
        double x = (width - count * keyWidth - (count - 1) * gap) / 2;
        if (row == 2) {
            drawKey({gap, y, keyWidth * 1.3, rowHeight - gap}, "⇧", dark, small);
            drawKey({width - gap - keyWidth * 1.3, y, keyWidth * 1.3, rowHeight - gap}, "⌫", dark, small);
        }
        for (char c : rows[row]) {
            drawKey({x, y, keyWidth, rowHeight - gap}, std::string(1, c), key, keyFont);
            x += keyWidth + gap;
        }
    }
    const double y = kCandidateBar + 6 + 3 * rowHeight;
    drawKey({gap, y, keyWidth * 2.5, rowHeight - gap}, "123", dark, small);
    // Takes what the 2.5-key and 3-key neighbours and four gaps leave over, so the row always
    // spans the full width.
    drawKey({gap * 2 + keyWidth * 2.5, y, width - keyWidth * 5.5 - gap * 4, rowHeight - gap}, "空格", key, small);
    drawKey({width - gap - keyWidth * 3, y, keyWidth * 3, rowHeight - gap}, "换行", dark, small);
}

}  // namespace sim
