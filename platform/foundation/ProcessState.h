#pragma once

#include <functional>

namespace fnd {

// Process-wide state that must start afresh, as in a newly launched app: singletons register a
// hook that drops them, and reset() runs every hook (tests do so before and after each test).
class ProcessState {
public:
    // Hooks run in the order they were added; they stay registered for the life of the process.
    static void addResetHook(std::function<void()> hook);
    static void reset();
};

}  // namespace fnd
