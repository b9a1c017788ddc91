#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "media/FrameHandOver.h"

// The video worker's hand-over, played through as the worker and the main loop meet it: each
// event and what the value answers, and whether the worker has work after it.

namespace {

using media::FrameHandOver;
using namespace std::chrono_literals;

// One event, by name, and the answer in words: a step's actions ("keep", "writer", "opened",
// "take", "end 1", "stop"), "wake" from the main loop's side, a turn's "seek 1.5 gen 1"; then
// "| works" or "| waits".
std::string play(FrameHandOver& h, const std::string& event) {
    std::string out;
    auto word = [&out](bool on, const std::string& w) {
        if (on) out += (out.empty() ? "" : " ") + w;
    };
    auto step = [&](const FrameHandOver::Step& s) {
        word(s.stop, "stop");
        word(s.keepFrame, "keep");
        word(s.letWriterGo, "writer");
        word(s.tellOpened, "opened");
        word(s.takeFrames, "take");
        word(s.tellEnd, "end " + std::to_string(s.generation));
    };
    if (event == "opened") h.opened();
    else if (event == "made quick") step(h.made(FrameHandOver::kQuickFrame / 4));
    else if (event == "made slow") step(h.made(FrameHandOver::kQuickFrame * 3));
    else if (event == "none") step(h.foundNone());
    else if (event == "waiting for bytes") step(h.waitingForBytes());
    else if (event == "taken") h.taken();
    else if (event == "let go") word(h.letGo(), "wake");
    else if (event == "first shown") word(h.firstShown(), "wake");
    else if (event.rfind("seek ", 0) == 0) h.seek(std::stod(event.substr(5)));
    else if (event == "stop") h.stop();
    else if (event == "turn") {
        const auto turn = h.startTurn();
        word(turn.stop, "stop");
        if (turn.seekTo) word(true, "seek " + std::to_string(*turn.seekTo).substr(0, 3));
        word(!turn.stop, "gen " + std::to_string(turn.generation));
    } else ADD_FAILURE() << "no such event: " << event;
    return out + (out.empty() ? "| " : " | ") + (h.hasWork() ? "works" : "waits");
}

struct Beat {
    const char* event;
    const char* answer;
};

void playThrough(const std::vector<Beat>& beats, FrameHandOver& h) {
    for (size_t i = 0; i < beats.size(); ++i) EXPECT_EQ(play(h, beats[i].event), beats[i].answer) << "beat " << i << ": " << beats[i].event;
}

void playThrough(const std::vector<Beat>& beats) {
    FrameHandOver fresh;
    playThrough(beats, fresh);
}

// A hand-over whose file opened and whose first frame was made quickly, taken and shown.
FrameHandOver pastItsFirstFrame() {
    FrameHandOver h;
    h.opened();
    h.startTurn();
    play(h, "made quick");
    play(h, "taken");
    play(h, "first shown");
    return h;
}

TEST(FrameHandOverTest, QuickFramesGoTogetherAfterTheFirstAndTheWorkerStopsAsFarAheadAsItGoes) {
    playThrough({
        {"opened", "| works"},
        {"turn", "gen 0 | works"},
        // The first frame goes at once, with the word that the file is open; the worker waits
        // for the turn after it.
        {"made quick", "keep opened take | waits"},
        {"taken", "| waits"},
        {"first shown", "wake | works"},
        {"let go", "| works"},  // shown
        // The next ones wait for each other, three together.
        {"turn", "gen 0 | works"},
        {"made quick", "keep | works"},
        {"made quick", "keep | works"},
        {"made quick", "keep take | works"},
        // Made while that task is on its way: it goes with it.
        {"made quick", "keep | waits"},
        {"taken", "| waits"},
        // Four handed over and not let go: the worker goes on once all but one are.
        {"let go", "| waits"},
        {"let go", "| waits"},
        {"let go", "wake | works"},
        {"made quick", "keep | works"},
        {"made quick", "keep | works"},
        // The worker waits after this one: they go.
        {"made quick", "keep take | waits"},
        {"taken", "| waits"},
    });
}

TEST(FrameHandOverTest, FramesSlowToMakeGoOneByOne) {
    FrameHandOver h;
    h.opened();
    h.startTurn();
    EXPECT_EQ(play(h, "made slow"), "keep opened take | waits");
    play(h, "taken");
    play(h, "first shown");
    playThrough(
        {
            {"let go", "| works"},
            {"made slow", "keep take | works"},
            {"made slow", "keep | works"},  // a task is on its way: it takes this one too
            {"taken", "| works"},
            {"let go", "| works"},
            {"let go", "| works"},
            {"made slow", "keep take | works"},
            {"taken", "| works"},
            {"made quick", "keep | works"},
            {"made slow", "keep take | works"},
        },
        h);
}

TEST(FrameHandOverTest, ASeekMidBatchStartsARunWhoseFirstFrameGoesAtOnce) {
    FrameHandOver h = pastItsFirstFrame();
    playThrough(
        {
            {"let go", "| works"},
            {"made quick", "keep | works"},
            {"made quick", "keep | works"},
            // The seek comes while the worker makes the next: that frame is of the place left.
            {"seek 1.5", "| works"},
            {"made quick", "| works"},
            {"turn", "seek 1.5 gen 1 | works"},
            // The new run's first goes at once (the two held go along, to be let go there).
            {"made quick", "keep take | works"},
            {"taken", "| works"},
            {"made quick", "keep | works"},
            // A second seek before the worker took the first: one seek, to the last time.
            {"seek 0.5", "| works"},
            {"seek 0.8", "| works"},
            {"turn", "seek 0.8 gen 3 | works"},
            {"made quick", "keep take | works"},
        },
        h);
    EXPECT_EQ(h.generation(), 3u);
}

TEST(FrameHandOverTest, TheEndTakesTheFramesHeldAndTheWorkerWaitsUntilASeek) {
    FrameHandOver h = pastItsFirstFrame();
    playThrough(
        {
            {"let go", "| works"},
            {"made quick", "keep | works"},
            {"none", "take end 0 | waits"},
            {"taken", "| waits"},
            {"let go", "| waits"},
            // Nothing held: the end goes on its own.
            {"seek 0", "| works"},
            {"turn", "seek 0.0 gen 1 | works"},
            {"made quick", "keep take | works"},
            {"taken", "| works"},
            {"none", "end 1 | waits"},
            // An end found for a place left is no end: the seek's run goes on.
            {"seek 0.2", "| works"},
            {"none", "| works"},
            {"turn", "seek 0.2 gen 2 | works"},
        },
        h);
}

TEST(FrameHandOverTest, AStopEndsTheWorkerWhereverItIs) {
    // Waiting, far ahead: woken to stop.
    FrameHandOver waiting;
    waiting.opened();
    waiting.startTurn();
    play(waiting, "made quick");
    playThrough({{"stop", "| works"}, {"turn", "stop | works"}}, waiting);
    // In the middle of making a frame: nothing handed over.
    FrameHandOver making;
    making.opened();
    making.startTurn();
    playThrough({{"stop", "| works"}, {"made quick", "stop | works"}, {"none", "stop | works"}}, making);
}

TEST(FrameHandOverTest, OverArrivingBytesTheWordAndTheFramesHeldGoBeforeEachWaitForBytes) {
    playThrough({
        // Opening, it waits for the header's bytes: nothing to tell yet.
        {"waiting for bytes", "| works"},
        {"opened", "| works"},
        {"turn", "gen 0 | works"},
        // The first frame waits for its bytes: the word goes on its own.
        {"waiting for bytes", "opened | works"},
        {"made quick", "keep take | waits"},
        {"taken", "| waits"},
        {"first shown", "wake | works"},
        {"let go", "| works"},
        {"made quick", "keep | works"},
        {"waiting for bytes", "take | works"},
        {"waiting for bytes", "| works"},
        {"taken", "| works"},
    });
    // The first try finds no frame: the download goes on at once.
    FrameHandOver empty;
    empty.opened();
    empty.startTurn();
    playThrough({{"none", "writer opened end 0 | waits"}, {"seek 0", "| works"}, {"none", "| works"}}, empty);
}

}  // namespace
