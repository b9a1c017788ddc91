#include "SimClock.h"

#include <algorithm>
#include <chrono>

#include "foundation/RunLoop.h"
#include "ui/Animation.h"

namespace sim {

namespace {

using Kind = fnd::AwaitedWork::Kind;

// The longest real time the clock holds still for computation off the loop, at a stretch.
constexpr fnd::Duration kMostHeld = std::chrono::seconds(30);

fnd::Duration seconds(double s) {
    return std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(std::max(0.0, s)));
}

}  // namespace

SimClock::SimClock(Options options) : options_(std::move(options)) {}

void SimClock::pass(double s) { run(s, false); }

void SimClock::settle() { run(options_.settleSeconds, true); }

void SimClock::settleAfterWait() {
    const double most = std::max(options_.settleSeconds, kMinimumSettleSeconds);
    double spent = std::min(kMinimumSettleSeconds, most);
    run(spent, true);
    // A transition or a sheet still moving finishes before the next command looks at the screen.
    constexpr double kStep = 0.05;
    while (spent + kStep <= most + 1e-9 && ui::Animation::runningCount() > 0) {
        run(kStep, true);
        spent += kStep;
    }
}

void SimClock::run(double s, bool untilIdle) {
    if (fnd::RunLoop::main().isVirtual()) runVirtual(s, untilIdle);
    else runReal(s);
}

bool SimClock::isIdle(fnd::TimePoint until) {
    auto& loop = fnd::RunLoop::main();
    if (loop.awaitedWorkCount(Kind::Answer) > 0 || loop.awaitedWorkCount(Kind::Computation) > 0 ||
        ui::Animation::runningCount() > 0)
        return false;
    auto next = loop.nextTimerDue();
    return !next || *next > until;
}

void SimClock::turn() {
    auto& loop = fnd::RunLoop::main();
    for (int round = 0; round < 100; ++round) {
        loop.runUntilIdle();
        if (!options_.answerPhone || !options_.answerPhone()) return;
    }
}

void SimClock::runVirtual(double s, bool untilIdle) {
    auto& loop = fnd::RunLoop::main();
    const fnd::TimePoint begin = loop.now();
    const fnd::TimePoint end = begin + seconds(s);
    fnd::Duration held{};
    size_t graceCount = 0;
    std::chrono::steady_clock::time_point graceFrom{};
    for (;;) {
        turn();
        if (untilIdle && isIdle(end)) {
            // Idle: nothing falls due before the end, so the clock may stand anywhere up to it.
            // It stands on the next settle step, so that the milliseconds an answer took in real
            // time do not shift the commands that follow against the app's timers.
            const fnd::Duration since = loop.now() - begin;
            const fnd::TimePoint stepped = begin + (since + kSettleStep - fnd::Duration(1)) / kSettleStep * kSettleStep;
            if (stepped > loop.now()) loop.advance(std::min(stepped, end) - loop.now());
            return;
        }
        const fnd::TimePoint now = loop.now();
        if (now >= end) return;
        const bool answer = loop.awaitedWorkCount(Kind::Answer) > 0;
        const bool computation = loop.awaitedWorkCount(Kind::Computation) > 0;
        // Computation off the loop takes none of the app's time: with no answer on its way the
        // clock holds still until it is done (a task that never ends lets it go on after
        // kMostHeld).
        if (!answer && computation && held < kMostHeld) {
            const auto began = std::chrono::steady_clock::now();
            loop.waitForWork(kMostHeld - held);
            held += std::chrono::steady_clock::now() - began;
            continue;
        }
        const auto next = loop.nextTimerDue();
        const fnd::Duration step = std::max(fnd::Duration::zero(), std::min(next.value_or(end), end) - now);
        if (!answer && !computation) {
            loop.advance(step);
            continue;
        }
        // An answer that comes within the answer grace of real time (counted from the last change of
        // what is awaited) takes none of the app's time: a local server's answer takes 0 ms one
        // run and 3 ms the next, and what the app starts on it (a tag's pulse, a badge's shine)
        // would carry those milliseconds into the shots.
        if (answer) {
            const size_t count = loop.awaitedWorkCount(Kind::Answer);
            const auto realNow = std::chrono::steady_clock::now();
            if (count != graceCount) {
                graceCount = count;
                graceFrom = realNow;
            }
            const auto graceEnd = graceFrom + options_.answerGrace;
            if (realNow < graceEnd) {
                loop.waitForWork(std::chrono::duration_cast<fnd::Duration>(graceEnd - realNow));
                continue;
            }
        }
        // An answer is on its way (the peer takes its time whatever the machine computes
        // meanwhile): the app's time keeps the real pace until something arrives or the next
        // timer falls due.
        loop.beginPace(now + step);
        loop.waitForWork(step);
        loop.endPace();
    }
}

void SimClock::runReal(double s) {
    auto& loop = fnd::RunLoop::main();
    bool done = false;
    // The empty post keeps the turn that fired the timer from waiting for further work.
    auto timer = loop.after(seconds(s), [&done, &loop] {
        done = true;
        loop.post([] {});
    });
    while (!done) {
        if (options_.answerPhone) options_.answerPhone();
        loop.runOnce(true);
    }
}

}  // namespace sim
