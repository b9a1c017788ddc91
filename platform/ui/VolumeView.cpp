/*
 * Keeps one in-memory volume for the whole process, which a new slider starts from and setValue()
 * writes.
 */
#include "ui/VolumeView.h"

#include <mutex>

#include "foundation/ProcessState.h"
#include "ui/MPVolumeSlider.h"

namespace ui {

namespace {
double& volume() {
    static double v = 0.5;
    static std::once_flag hook;
    // Registered once, on first use; a process reset then puts the volume back to 0.5.
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { v = 0.5; }); });
    return v;
}
}  // namespace

MPVolumeSlider::MPVolumeSlider() { Slider::setValue(volume()); }

void MPVolumeSlider::setValue(double value) {
    Slider::setValue(value);
    // Reads the value back instead of storing the argument, so the volume matches what the slider
    // holds.
    volume() = this->value();
}

double MPVolumeSlider::systemVolume() { return volume(); }

std::shared_ptr<VolumeView> VolumeView::create(Rect frame) {
    auto view = std::make_shared<VolumeView>();
    view->setFrame(frame);
    auto slider = std::make_shared<MPVolumeSlider>();
    slider->setFrame({0, 0, frame.width(), frame.height()});
    view->addSubview(slider);
    return view;
}

}  // namespace ui
