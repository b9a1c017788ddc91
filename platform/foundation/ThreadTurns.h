#pragma once

#include <chrono>

namespace fnd {

// The turns of the processor the system gives the calling thread.
//
// A thread that asks for short turns runs soon after it is woken on a busy machine (bytes arriving,
// work handed to it), rather than once what runs there has used up its own longer turn; its share
// of the processor stays what it was, it only gets it in smaller pieces. For threads that pass work
// on to what the person is waiting for (a transfer's bytes, a video's frames) and sleep far more
// than they run. Calling thread only.
class ThreadTurns {
public:
    static constexpr std::chrono::microseconds kShortTurn{500};

    // Asks for turns of kShortTurn, keeping the thread's scheduling class and niceness. False when
    // the system takes no such request (the thread keeps its turns as they were) or the thread is
    // scheduled otherwise than as an ordinary thread (left as it is).
    static bool requestShortTurns();
    // The turn the calling thread is given, as the system tells it (the system's own length until
    // the thread asks for another); zero where the system does not tell.
    static std::chrono::microseconds turn();
};

}  // namespace fnd
