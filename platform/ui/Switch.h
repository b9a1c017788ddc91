#pragma once

#include "ui/Control.h"

namespace ui {

// An on/off switch (51 × 31 points). A tap toggles it and sends ValueChanged.
class Switch : public Control {
public:
    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    // In code: no ValueChanged.
    void setOn(bool on, bool animated = false) { on_ = on; }
    Color onTintColor() const { return onTint_; }
    void setOnTintColor(Color c) { onTint_ = c; }
    Color thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(Color c) { thumbTint_ = c; }

    Size sizeThatFits(Size) const override { return {51, 31}; }
    void paint(Painter& painter) const override;

protected:
    void didTap(Point p) override;

private:
    bool on_ = false;
    Color onTint_ = Color::hex(0x4CD964);
    Color thumbTint_ = Color::white();
};

}  // namespace ui
