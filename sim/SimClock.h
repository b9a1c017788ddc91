#pragma once

#include <chrono>
#include <functional>

#include "foundation/Timer.h"

namespace sim {

// How the simulator lets the app's time pass on the main run loop, between and during commands.
//
// On a virtual clock (the simulator's default, and the tests') the app's time jumps over idle
// stretches: while the app has ready work (posts, due timers, ready I/O) it runs; while an answer
// is awaited (fnd::AwaitedWork: an HTTP transfer, a socket waiting for its peer) the clock keeps
// the real pace, so answers arrive when they would on a phone, except that the first
// Options::answerGrace of real time after each change of what is awaited passes none of the
// app's (a local answer lands at the same moment of the app's time in every run); while
// computation off the loop is awaited (a background queue's task) the clock holds still, as it does for the main thread's
// work, so a slow machine shows what a fast one shows; otherwise it moves straight to the next
// timer. On the real clock the loop simply runs for that long.
//
// After a command the app settles: on a virtual clock until it is idle (nothing awaited, no
// animation running, no timer due within the settle time), at most for the settle time; on the
// real clock for the settle time. A settle that ends idle ends on a whole settle step
// (kSettleStep) from its beginning: an answer that took 3 ms of real time one run and 9 ms the
// next leaves the following commands at the same moments of the app's time, so a shot catches
// the app's own timers (a badge's shine, a tag's pulse) at the same point of their cycle.
class SimClock {
public:
    struct Options {
        double settleSeconds = 0.5;
        // Runs between turns: answers what the app asked of the simulated phone; true when it
        // answered something (the loop then turns again).
        std::function<bool()> answerPhone;
        // How long an answer may take in real time and still land at the app's time it was
        // awaited from; beyond it, the clock keeps the real pace.
        std::chrono::milliseconds answerGrace{30};
    };

    explicit SimClock(Options options);

    // Lets seconds of the app's time pass.
    void pass(double seconds);
    // After an action (and after the launch).
    void settle();
    // After a `wait`, whose time has just passed: kMinimumSettleSeconds (on a virtual clock ending
    // early when idle), longer while animations run, at most the settle time.
    void settleAfterWait();
    static constexpr double kMinimumSettleSeconds = 0.2;
    // The step a settle that ends idle is rounded up to (never beyond its end).
    static constexpr fnd::Duration kSettleStep = std::chrono::milliseconds(50);

    // Nothing awaited, no animation running and no timer due by until.
    static bool isIdle(fnd::TimePoint until);

    const Options& options() const { return options_; }

private:
    // Runs the ready work, and answers the phone's part, until neither has more.
    void turn();
    // Lets seconds of the app's time pass; on a virtual clock with untilIdle, ends once idle.
    void run(double seconds, bool untilIdle);
    void runVirtual(double seconds, bool untilIdle);
    void runReal(double seconds);

    Options options_;
};

}  // namespace sim
