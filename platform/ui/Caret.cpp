/*
 * Works out a text caret's blink from the time since restart() and draws it; it holds no timer, so
 * its owner must repaint.
 */
#include "ui/Caret.h"

#include <chrono>
#include <cmath>

#include "foundation/RunLoop.h"
#include "ui/Painter.h"

namespace ui {

void Caret::restart() { start_ = fnd::RunLoop::main().now(); }

bool Caret::isOn() const {
    const double elapsed = std::chrono::duration<double>(fnd::RunLoop::main().now() - start_).count();
    if (elapsed < 1) return true;
    // After 2.5 s the remainder is 0.5, so it shows; after 2.8 s it is 0.8, so it hides.
    return std::fmod(elapsed - 1, 1.0) < 0.7;
}

Rect Caret::barRect(const Rect& line, double lineStartX) {
    const bool atLineStart = line.x() <= lineStartX + 0.5;
    return {line.x() - (atLineStart ? kWidth : kWidth / 2), line.y(), kWidth, line.height()};
}

void Caret::paint(Painter& painter, const Rect& line, double lineStartX) const {
    if (!isOn()) return;
    painter.fillRect(barRect(line, lineStartX), color(), kWidth / 2);
}

}  // namespace ui
