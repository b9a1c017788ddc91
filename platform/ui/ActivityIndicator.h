/*
 * Declares a spinner view whose style gives its preferred size and first colour, and whose start
 * and stop calls control whether it shows.
 */
#pragma once

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner. Hidden while stopped when hidesWhenStopped (the default).
class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    // Changes the size that sizeThatFits reports, but leaves the frame and the colour set by the
    // constructor as they are.
    void setStyle(ActivityIndicatorStyle s) { style_ = s; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);

    // Ignores the proposed size: the style alone decides.
    Size sizeThatFits(Size) const override;
    void paint(Painter& painter) const override;

private:
    ActivityIndicatorStyle style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace ui
