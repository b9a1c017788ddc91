/*
 * Runs each animations block at once and keeps a record of it until its completion has been
 * called. The entry points differ only in the record they build; start() runs the block, arms a
 * timer on the main run loop and stores the entry. complete() takes an entry out by its id,
 * whether the timer or finishAll() asks for it. They all share one registry, which has no lock of
 * its own.
 */
#include "ui/Animation.h"

#include <chrono>

#include "foundation/ProcessState.h"
#include "foundation/RunLoop.h"

namespace ui {

namespace {

struct Pending {
    Animation::Record record;
    Animation::Completion completion;
    std::shared_ptr<fnd::Timer> timer;
};

struct Registry {
    std::vector<Pending> pending;
    std::weak_ptr<fnd::RunLoop> loop;
    // Not set back by clear(), so an id held by an old timer can't match a newer record.
    int nextId = 1;
    // A count and not a flag: when a nested block ends it drops from 2 to 1, and the outer block
    // still counts as running.
    int depth = 0;
    Registry() {
        // Keeping this in the hook is sound because the one registry is a function-local static
        // that is never moved.
        fnd::ProcessState::addResetHook([this] { clear(); });
    }
    void clear() {
        for (auto& p : pending)
            if (p.timer) p.timer->invalidate();
        pending.clear();
    }
    // Records belong to one main loop: a new loop (a new test) starts with none.
    void checkLoop() {
        auto current = fnd::RunLoop::mainPtr();
        // If the old loop is gone, lock() gives null, which differs from the current loop and so
        // also empties the list.
        if (loop.lock() != current) {
            pending.clear();
            loop = current;
        }
    }
};

Registry& animationRegistry() {
    static Registry r;
    return r;
}

// Does nothing for an id that is no longer pending, so a completion runs at most once.
void complete(int id) {
    auto& r = animationRegistry();
    for (auto it = r.pending.begin(); it != r.pending.end(); ++it) {
        if (it->record.id != id) continue;
        // The completion is moved out and its entry erased before the call, since the completion
        // may start another animation and grow the vector, which would invalidate the iterator.
        auto completion = std::move(it->completion);
        if (it->timer) it->timer->invalidate();
        r.pending.erase(it);
        if (completion) completion(true);
        return;
    }
}

}  // namespace

void Animation::start(Record record, const Block& animations, Completion completion) {
    auto& r = animationRegistry();
    r.checkLoop();
    record.id = r.nextId++;
    ++r.depth;
    if (animations) animations();
    --r.depth;
    // A negative delay or duration counts as zero: delay -1 with duration 0.3 completes after 0.3
    // seconds.
    double seconds = std::max(0.0, record.delay) + std::max(0.0, record.duration);
    // Read before the record is moved into the registry below.
    int id = record.id;
    auto delay = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds));
    auto timer = fnd::RunLoop::main().after(delay, [id] { complete(id); });
    r.pending.push_back({std::move(record), std::move(completion), std::move(timer)});
}

void Animation::animateWithDuration(double duration, Block animations, Completion completion) {
    start({0, "animate", duration, 0, 0, 0, 0, {}}, animations, std::move(completion));
}

void Animation::animateWithDuration(double duration, double delay, uint32_t options, Block animations,
                                    Completion completion) {
    start({0, "animate", duration, delay, options, 0, 0, {}}, animations, std::move(completion));
}

void Animation::animateWithDuration(double duration, double delay, double damping, double velocity, uint32_t options,
                                    Block animations, Completion completion) {
    start({0, "spring", duration, delay, options, damping, velocity, {}}, animations, std::move(completion));
}

void Animation::animateKeyframesWithDuration(double duration, double delay, uint32_t options, Block animations,
                                             Completion completion) {
    start({0, "keyframes", duration, delay, options, 0, 0, {}}, animations, std::move(completion));
}

// The record holds the view weakly, so a running transition doesn't keep it alive.
void Animation::transitionWithView(const std::shared_ptr<View>& view, double duration, uint32_t options,
                                   Block animations, Completion completion) {
    start({0, "transition", duration, 0, options, 0, 0, view}, animations, std::move(completion));
}

// Calls the block directly, with no record, timer or change of depth.
void Animation::performWithoutAnimation(const Block& actions) {
    if (actions) actions();
}

bool Animation::isInsideAnimationBlock() { return animationRegistry().depth > 0; }

std::vector<Animation::Record> Animation::running() {
    auto& r = animationRegistry();
    r.checkLoop();
    std::vector<Record> out;
    for (auto& p : r.pending) out.push_back(p.record);
    return out;
}

size_t Animation::runningCount() {
    auto& r = animationRegistry();
    r.checkLoop();
    return r.pending.size();
}

void Animation::finishAll() {
    auto& r = animationRegistry();
    r.checkLoop();
    // Completions may start new animations; finish those too (with a bound against a completion
    // that always starts another).
    for (int round = 0; round < 100 && !r.pending.empty(); ++round) {
        // The ids are copied first because complete() erases entries and completions may add some.
        // Animations added during this round wait for the next one.
        std::vector<int> ids;
        for (auto& p : r.pending) ids.push_back(p.record.id);
        for (int id : ids) complete(id);
    }
}

void Animation::reset() { animationRegistry().clear(); }

}  // namespace ui
