#pragma once

#include "foundation/Timer.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

namespace ui {

class Painter;

// The insertion caret of a text field or view that has the keyboard: solid for a second after the
// field took the focus or the text changed, then blinking once a second (shown 0.7 s, hidden
// 0.3 s), on the main run loop's clock.
class Caret {
public:
    static constexpr double kWidth = 2;
    static Color color() { return Color::hex(0x007aff); }

    // The focus came, or the text or the caret moved: solid again.
    void restart();
    bool isOn() const;
    // Draws the caret as a bar at the given x, top and height (the line's), when it is on: centred
    // on x between characters, and just before x at the start of a line (lineStartX), so that it
    // never covers the line's first character (or the placeholder's).
    void paint(Painter& painter, const Rect& line, double lineStartX) const;
    // The bar that paint draws.
    static Rect barRect(const Rect& line, double lineStartX);

private:
    fnd::TimePoint start_{};
};

}  // namespace ui
