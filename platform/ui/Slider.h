#pragma once

#include <memory>

#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Image.h"

namespace ui {

// A horizontal slider: a track filled up to the thumb. A person's drag sends TouchDown, then
// ValueChanged for each move, then TouchUpInside (or TouchUpOutside / TouchCancel).
class Slider : public Control {
public:
    using Control::Control;

    double value() const { return value_; }
    // Clamped to [minimum, maximum]; sends nothing (as a program's change does).
    virtual void setValue(double value);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double v);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double v);
    Color minimumTrackTintColor() const { return minTrack_; }
    void setMinimumTrackTintColor(Color c) { minTrack_ = c; }
    Color maximumTrackTintColor() const { return maxTrack_; }
    void setMaximumTrackTintColor(Color c) { maxTrack_ = c; }
    const ImagePtr& thumbImage() const { return thumb_; }
    void setThumbImage(ImagePtr image) { thumb_ = std::move(image); }

    // A person's drag of the thumb through the values (each a move), ended by `endEvent`.
    bool performDrag(std::initializer_list<double> values, uint32_t endEvent = TouchUpInside);

    void paint(Painter& painter) const override;

private:
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    Color minTrack_ = Color::rgba(0, 0.48, 1);
    Color maxTrack_ = Color::rgba(0.71, 0.71, 0.71);
    ImagePtr thumb_;
};

}  // namespace ui
