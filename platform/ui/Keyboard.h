#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {

class KeyboardView;
class View;

// The on-screen keyboard. It shows when a text field or view becomes the first responder and
// hides when the focus goes, posting the will/did show and hide notifications on the default
// centre with the keyboard's frames and animation in userInfo. While it is up its area shows
// (a KeyboardView over the responder's window, above what was on screen):
//   "frameBegin" / "frameEnd": {"x","y","width","height"} (screen coordinates),
//   "animationDuration": seconds, "animationCurve": 7.
// The did-notifications follow after the animation on the run loop clock.
class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "KeyboardDidHideNotification";
    static constexpr double kAnimationDuration = 0.25;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // The keyboard's frame in screen coordinates when shown (the Chinese keyboard with its
    // candidate bar: 252 points).
    Rect frame() const;
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    // The keyboard's area on screen while it is up; nullptr while it is down.
    std::shared_ptr<KeyboardView> view() const;

    ~Keyboard();

private:
    Keyboard() = default;
    void responderChanged(const std::shared_ptr<View>& responder);
    void post(const char* name, Rect begin, Rect end);
    void showView(const std::shared_ptr<View>& responder);
    void hideView();

    bool visible_ = false;
    double height_ = 252;
    std::shared_ptr<KeyboardView> view_;
};

}  // namespace ui
