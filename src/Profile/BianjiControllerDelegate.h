#pragma once

namespace ui {
class Button;
}

namespace zarv {

class BianjiController;

// Hears that the profile editing page saved the profile.
class BianjiControllerDelegate {
public:
    virtual ~BianjiControllerDelegate() = default;
    virtual void bianjicontrollerWithBianjiController(BianjiController&, ui::Button&) {}
};

}  // namespace zarv
