#include "ui/Screen.h"

#include <mutex>

#include "foundation/ProcessState.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { screen = Screen(); }); });
    return screen;
}

}  // namespace ui
