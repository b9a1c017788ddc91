/*
 * Holds the one shared screen and tells observers about brightness changes. A reset hook, added
 * once, assigns a fresh Screen, which also drops the observers and restarts their ids.
 */
#include "ui/Screen.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "foundation/ProcessState.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { screen = Screen(); }); });
    return screen;
}

void Screen::setBrightness(double brightness) {
    brightness = std::clamp(brightness, 0.0, 1.0);
    if (brightness == brightness_) return;
    brightness_ = brightness;
    // The ids are copied because observers may add or remove others; each is looked up again, so
    // one removed meanwhile is skipped.
    std::vector<int> ids;
    for (const auto& [id, o] : brightnessObservers_) ids.push_back(id);
    for (int id : ids) {
        auto it = brightnessObservers_.find(id);
        if (it == brightnessObservers_.end()) continue;
        auto observer = it->second;
        observer(brightness_);
    }
}

int Screen::addBrightnessObserver(BrightnessObserver observer) {
    brightnessObservers_[nextObserver_] = std::move(observer);
    return nextObserver_++;
}

void Screen::removeBrightnessObserver(int id) { brightnessObservers_.erase(id); }

}  // namespace ui
