/*
 * Attaches a tap recognizer that runs alongside the view's own touch handling; an empty action is
 * accepted and does nothing.
 */
#include "Widgets/PassThroughTap.h"

#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace zarv {

std::shared_ptr<ui::TapGestureRecognizer> addPassThroughTap(ui::View& view, std::function<void()> action) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>([action = std::move(action)](ui::GestureRecognizer&) {
        if (action) action();
    });
    // By default a recognized tap cancels the touch in the view, and a button under it would not
    // fire.
    tap->setCancelsTouchesInView(false);
    view.addGestureRecognizer(tap);
    return tap;
}

}  // namespace zarv
