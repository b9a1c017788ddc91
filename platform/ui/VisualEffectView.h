#pragma once

#include "ui/View.h"

namespace ui {

enum class BlurEffectStyle { ExtraLight, Light, Dark };

// A blurred panel: what lies under it is blurred, then a translucent tint of the style is painted
// over it. Content goes into contentView().
class VisualEffectView : public View {
public:
    explicit VisualEffectView(BlurEffectStyle style = BlurEffectStyle::Light, Rect frame = {});

    BlurEffectStyle style() const { return style_; }
    void setStyle(BlurEffectStyle s) { style_ = s; }
    std::shared_ptr<View> contentView();

    void layoutSubviews() override;
    void paint(Painter& painter) const override;

private:
    BlurEffectStyle style_;
    std::shared_ptr<View> content_;
};

}  // namespace ui
