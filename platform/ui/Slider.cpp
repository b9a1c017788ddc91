/*
 * Keeps a value inside a range and draws it as a filled track with a thumb. Both range setters
 * pass the value through setValue again, so it never stays outside new limits.
 */
#include "ui/Slider.h"

#include <algorithm>

#include "ui/Painter.h"

namespace ui {

// std::clamp needs its low bound no greater than its high one, so a maximum below the minimum pins
// the value to the minimum.
void Slider::setValue(double value) { value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_)); }

void Slider::setMinimumValue(double v) {
    minimum_ = v;
    setValue(value_);
}

void Slider::setMaximumValue(double v) {
    maximum_ = v;
    setValue(value_);
}

bool Slider::performDrag(std::initializer_list<double> values, uint32_t endEvent) {
    if (!isEnabled()) return false;
    // Handlers may drop the last outside reference; this one keeps the slider alive until the drag
    // ends.
    auto keep = shared_from_this();
    setHighlighted(true);
    sendActions(TouchDown);
    for (double v : values) {
        setValue(v);
        sendActions(ValueChanged);
    }
    setHighlighted(false);
    sendActions(endEvent);
    return true;
}

void Slider::paint(Painter& painter) const {
    const Rect b = bounds();
    const double span = maximum_ - minimum_;
    // An empty range puts the thumb at the start instead of dividing by zero.
    const double f = span > 0 ? (value_ - minimum_) / span : 0;
    const double y = b.height() / 2 - 1;
    const double x = b.width() * f;
    painter.fillRect({0, y, b.width(), 2}, maxTrack_, 1);
    painter.fillRect({0, y, x, 2}, minTrack_, 1);
    const double d = std::min(b.height(), 14.0);
    // The thumb is centred on the value but kept within the track: at width 100 with a 14-point
    // thumb, 0.5 starts it at 43 and 1 at 86, not 93.
    const Rect thumb{std::clamp(x - d / 2, 0.0, std::max(0.0, b.width() - d)), (b.height() - d) / 2, d, d};
    if (thumb_) painter.drawImage(*thumb_, thumb, ContentMode::ScaleAspectFit);
    else painter.fillRect(thumb, Color::white(), d / 2);
}

}  // namespace ui
