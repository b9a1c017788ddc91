#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {

// The system volume view: holds one MPVolumeSlider subview that reads and sets the output volume.
class VolumeView : public View {
public:
    static std::shared_ptr<VolumeView> create(Rect frame = {});
};

}  // namespace ui
