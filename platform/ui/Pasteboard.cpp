/*
 * Holds one process-wide pasteboard and registers, once, a reset hook that replaces it with an
 * empty one.
 */
#include "ui/Pasteboard.h"

#include <mutex>

#include "foundation/ProcessState.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard board;
    static std::once_flag hook;
    std::call_once(hook, [] { fnd::ProcessState::addResetHook([] { board = Pasteboard(); }); });
    return board;
}

}  // namespace ui
