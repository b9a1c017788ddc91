#pragma once

#include "ui/Slider.h"

namespace ui {

// The slider inside a VolumeView: its value is the system's output volume (0 to 1, 0.5 at start),
// shared by every such slider. No sound is played; the volume is only kept.
class MPVolumeSlider : public Slider {
public:
    MPVolumeSlider();
    void setValue(double value) override;

    static double systemVolume();
};

}  // namespace ui
