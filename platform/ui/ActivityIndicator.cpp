/*
 * Draws a ring of twelve spokes and ties its visibility to the animating flag. It begins hidden,
 * startAnimating shows it, and stopAnimating hides it again only while hidesWhenStopped_ is set.
 */
#include "ui/ActivityIndicator.h"

#include <cmath>

#include "ui/Painter.h"

namespace ui {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View(Rect{0, 0, style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0,
                style == ActivityIndicatorStyle::WhiteLarge ? 37.0 : 20.0}),
      style_(style),
      color_(style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white()) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // A running spinner stays visible whatever is chosen here; the new value takes effect at the
    // next stop.
    if (!animating_) setHidden(h);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    double s = style_ == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    return {s, s};
}

void ActivityIndicator::paint(Painter& painter) const {
    // Twelve spokes, fading round the circle.
    Rect b = bounds();
    double r = std::min(b.width(), b.height()) / 2;
    for (int i = 0; i < 12; ++i) {
        double angle = i * M_PI / 6;
        Point from{b.midX() + std::cos(angle) * r * 0.45, b.midY() + std::sin(angle) * r * 0.45};
        Point to{b.midX() + std::cos(angle) * r * 0.95, b.midY() + std::sin(angle) * r * 0.95};
        // Opacity climbs from a quarter at spoke 0 to full at spoke 11. In a 20 point square r is
        // 10, so spokes run from 4.5 to 9.5 points off the centre.
        painter.drawLine(from, to, color_.withAlpha(color_.a * (0.25 + 0.75 * i / 11.0)), std::max(1.5, r / 6));
    }
}

}  // namespace ui
