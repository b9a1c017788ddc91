#pragma once

#include <cstdint>

#include "ui/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : uint32_t { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    uint32_t direction() const { return direction_; }
    void setDirection(uint32_t d) { direction_ = d; }

    // A swipe in one direction at location: recognized when the recognizer takes that direction.
    bool simulateSwipe(SwipeDirection direction, Point location = {});

private:
    uint32_t direction_ = SwipeRight;
};

}  // namespace ui
