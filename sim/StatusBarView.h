#pragma once

#include <string>

#include "ui/View.h"

namespace sim {

// The phone's status bar over the top 20 points of the simulator's window: carrier, signal, the
// time of the run loop's wall clock in the app's time zone (the phone's, whatever the desktop's
// is), the battery; dark text, or light for a page that asks for
// light content. It takes no touches.
class StatusBarView : public ui::View {
public:
    StatusBarView();
    // Follows the application's status bar: hidden, and its style.
    void follow();
    void paint(ui::Painter& painter) const override;
    // The time it shows ("18:51"): the run loop's wall clock in the app's time zone.
    std::string clockText() const;

private:
    bool light_ = false;
};

}  // namespace sim
