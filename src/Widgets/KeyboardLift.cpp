/*
 * Listens for the keyboard's show and hide notices and animates the panel between its resting top
 * and a place just above the keyboard. Targets come from the stored top_ and height_, not the
 * current frame, so repeated notices do not add up.
 */
#include "Widgets/KeyboardLift.h"

#include "Core/AppEnvironment.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "foundation/NotificationCenter.h"
#include "ui/View.h"

namespace zarv {

KeyboardLift::KeyboardLift(std::weak_ptr<ui::View> panel, double top, double height)
    : panel_(std::move(panel)), top_(top), height_(height) {
    // The keyboard's notices come from the platform, on its own centre.
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The tokens live in this object, so the callbacks only run while `this` does.
    showing_ = center.addObserver(ui::Keyboard::kWillShowNotification,
                                  [this](const fnd::Notification& notification) { keyboardWillShow(notification); });
    hiding_ = center.addObserver(ui::Keyboard::kWillHideNotification, [this](const fnd::Notification&) { moveTo(top_); });
}

void KeyboardLift::keyboardWillShow(const fnd::Notification& notification) {
    const double H = ui::Screen::main().bounds().height();
    const double keyboard = notification.userInfo.get("frameEnd").get("height").doubleValue();
    // With a 667-point screen, top 200 and height 300, 167 points are free below: a 216-point
    // keyboard moves the top to 151, a 150-point one moves nothing.
    if (keyboard > H - height_ - top_) moveTo(H - height_ - keyboard);
}

void KeyboardLift::moveTo(double top) const {
    std::weak_ptr<ui::View> weak = panel_;
    // The block holds the panel weakly and changes only its top.
    ui::Animation::animateWithDuration(0.5, [weak, top] {
        if (auto v = weak.lock()) {
            const ui::Rect f = v->frame();
            v->setFrame({f.x(), top, f.width(), f.height()});
        }
    });
}

}  // namespace zarv
