#pragma once

#include "ui/View.h"

namespace sim {

// The on-screen keyboard's area in the simulator's window: where ui::Keyboard says the keyboard
// is while it shows (the Chinese keyboard with its candidate bar), drawn as keys. Typing comes
// from the computer's keyboard; a touch on these keys does nothing, as a touch on the phone's
// keyboard never reaches the app.
class KeyboardAreaView : public ui::View {
public:
    KeyboardAreaView();
    // Shown where the keyboard is, or hidden.
    void follow();
    void paint(ui::Painter& painter) const override;
};

}  // namespace sim
