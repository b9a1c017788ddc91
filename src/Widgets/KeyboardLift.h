#pragma once

#include <memory>

#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// Keeps a form's panel above the keyboard: when the keyboard coming up would cover the panel's
// bottom, the panel slides up in half a second until its bottom sits on the keyboard; when the
// keyboard goes, it slides back to its own top. A member of the page that owns the panel; it stops
// watching the keyboard with its owner.
class KeyboardLift {
public:
    // panel: the form, whose frame's top is `top` and whose height is `height` while no keyboard
    // is up.
    KeyboardLift(std::weak_ptr<ui::View> panel, double top, double height);
    KeyboardLift(const KeyboardLift&) = delete;
    KeyboardLift& operator=(const KeyboardLift&) = delete;

private:
    void keyboardWillShow(const fnd::Notification& notification);
    void moveTo(double top) const;

    std::weak_ptr<ui::View> panel_;
    double top_, height_;
    fnd::ObserverToken showing_, hiding_;
};

}  // namespace zarv
