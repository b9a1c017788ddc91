#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace media {

// What a video's decoding worker and its player's main loop agree on, as one value: events in
// (from the worker: a frame made, none found, a wait for bytes; from the main loop: frames taken,
// a frame let go, the first shown, a seek, the stop), what to do out. No threads, no clock: the
// frame pump (FramePump) keeps one under its lock, feeds it what happens and does what it says.
//
// The rules:
// - The worker works while there is a seek to make, or while it is not at the end of its run,
//   not as far ahead of the player as it goes and not waiting for the first frame's turn; else
//   it waits. A stop ends it at once.
// - As far ahead: kFramesAhead frames handed over and not let go by the player. It then goes on
//   once the player has let go of all but kLowWater of them, so that it is woken once for a few
//   frames, not for each.
// - The first frame of the pump's life: the worker makes no more until the main loop's turn
//   after the one that brought it (its picture drawn): the main thread has the processor for it.
// - Frames go to the main loop in tasks (each may wake it), a few at a time: a task on its way
//   takes along every frame made before it runs. A frame made while none is on its way is held
//   for the ones after it, and a task goes when it is the first of its run (to be shown), when
//   the worker is about to wait after it, when kHandOffBatch are held, or when it was slow to
//   make (kQuickFrame or more): a frame the player waits for is not held back long.
// - Before the worker waits for bytes, and at the end of its run, the frames held go.
// - The word that the file is open goes in the task of the first try after it (with its frame,
//   or the end found in its place), or on its own before the worker waits for bytes.
// - A seek starts a new run, of a new generation: its first frame goes at once, the player's
//   frames of before are given back, and a frame made for an older generation is not handed
//   over (its memory goes round again).
// - Over arriving bytes the download holds the rest back until the first frame has arrived on
//   the main loop (the pump lets it go there), or here when the first try finds no frame.
class FrameHandOver {
public:
    static constexpr size_t kFramesAhead = 4;
    static constexpr size_t kLowWater = 1;
    // Frames go to the main loop a few at a time: the main thread is woken once for them, and so
    // is the worker's core, which costs a machine where threads wake each other across cores
    // about half as much as making a frame.
    static constexpr size_t kHandOffBatch = kFramesAhead - kLowWater;
    static constexpr std::chrono::microseconds kQuickFrame{2000};

    // The worker's next try, once it has work: stop, or go on (first seeking when asked) with
    // frames of that generation.
    struct Turn {
        bool stop = false;
        std::optional<double> seekTo;
        uint64_t generation = 0;
    };
    // What the worker does after a try, or before it waits for bytes.
    struct Step {
        bool stop = false;
        // The frame made goes to those made for the main loop (else its memory goes round again).
        bool keepFrame = false;
        // The download goes on with the rest of its bytes.
        bool letWriterGo = false;
        // A task to the main loop: the word that the file is open, the frames made taken there,
        // and the end of the run of that generation, in that order.
        bool tellOpened = false;
        bool takeFrames = false;
        bool tellEnd = false;
        uint64_t generation = 0;
        bool posts() const { return tellOpened || takeFrames || tellEnd; }
        bool operator==(const Step&) const = default;
    };

    // The worker's side.
    bool hasWork() const;
    Turn startTurn();
    // The file is open: the word waits for the next try (or a wait for bytes).
    void opened() { openedPending_ = true; }
    // A try made a frame of the turn's generation, in that time.
    Step made(std::chrono::microseconds took);
    // A try found no frame: the end of the stream (or of what can be read).
    Step foundNone();
    // The worker is about to wait for bytes.
    Step waitingForBytes();

    // The main loop's side. Those answering a bool answer whether the worker has work again (to
    // be woken).
    // Frames made were taken (a task that took them ran).
    void taken();
    bool letGo();
    // The turn after the first frame's arrival: the worker goes on.
    bool firstShown();
    // Decode again from that time: the new generation.
    uint64_t seek(double seconds);
    void stop() { stopping_ = true; }

    uint64_t generation() const { return generation_; }
    bool stopping() const { return stopping_; }
    bool operator==(const FrameHandOver&) const = default;

private:
    bool handsOverNow(bool firstOfItsRun, bool quick) const;

    bool stopping_ = false;
    // The generation asked for (the last seek's), the seek to make, and the generation the
    // worker makes frames of.
    uint64_t generation_ = 0;
    std::optional<double> seekTo_;
    uint64_t running_ = 0;
    bool atEnd_ = false;
    bool madeInRun_ = false;
    // Frames handed over and not let go by the main loop; full from kFramesAhead until kLowWater.
    size_t inFlight_ = 0;
    bool full_ = false;
    // The first frame of the pump's life has gone; it is on its way (the worker waits for its turn).
    bool firstPosted_ = false;
    bool firstOnItsWay_ = false;
    // A task on its way takes the frames made; frames made that none takes.
    bool takePosted_ = false;
    size_t held_ = 0;
    bool openedPending_ = false;
    bool firstTry_ = true;
};

}  // namespace media
