/*
 * Holds a progress value and two colours that paint() turns into a bar. The setters only store
 * their values and request no repaint themselves.
 */
#pragma once

#include "ui/View.h"

namespace ui {

// A thin bar filled to progress (0…1).
class ProgressView : public View {
public:
    explicit ProgressView(Rect frame = {}) : View(frame) {}

    double progress() const { return progress_; }
    // Values outside the range are clamped, so paint() never fills past the track: 1.4 is kept as
    // 1.
    void setProgress(double p, bool animated = false) { progress_ = std::clamp(p, 0.0, 1.0); }
    Color progressTintColor() const { return tint_; }
    void setProgressTintColor(Color c) { tint_ = c; }
    Color trackTintColor() const { return track_; }
    void setTrackTintColor(Color c) { track_ = c; }

    Size sizeThatFits(Size) const override { return {bounds().width(), 2}; }
    void paint(Painter& painter) const override;

private:
    double progress_ = 0;
    Color tint_ = Color::hex(0x007AFF);
    Color track_ = Color::white(0.85);
};

}  // namespace ui
