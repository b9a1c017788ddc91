// Frames of three transitions at scale 2, each made 40 times by a person's taps: a push (the home
// feed's first card opens its post page) and the pop back; a sheet coming up (the goods page's
// "加入购物车" opens the SKU sheet) and going; a tab switch (home, community, mall, Me in turn). After
// each tap the frames of the next 350 ms are drawn at 120 Hz on the app's clock (the kit's
// animations apply their end state at once, and what the new screen asked for arrives meanwhile):
// each frame that changed is timed as drawn by the simulator window's renderer
// (render::FrameRenderer, what changed) and whole (render::Renderer), the frame right after the
// tap (which shows the new screen) apart from the later ones; frames in which nothing changed are
// counted apart; the three slowest redrawn frames are named. Beside them the floor of the same
// run, the time to copy one whole frame's pixels. Goal for each transition: the redrawn frame's
// median at most 4 ms and its 99th
// percentile at most 8.3 ms, both for the frames that show it and for those after. Exit status 1
// when a goal is missed, 2 when a transition did not happen (no page pushed or popped, no sheet
// shown or gone, a tap that changed nothing).

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Mall/BusinessGoodsSelectView.h"
#include "PageFrames.h"
#include "ui/NavigationController.h"

namespace {

constexpr int kRepeats = 40;
constexpr int kTicks = 42;  // 350 ms at 120 Hz

// A transition's frames: the one drawn right after the tap, which shows it, and those of the rest
// of its 350 ms that changed anything (what the new screen asked for arriving, its own
// animations).
struct Transition {
    zarv::bench::FrameTimes first, after;
    // Every redrawn frame's time with what it showed, to name the slowest.
    std::vector<std::pair<double, std::string>> labelled;
};

// The frames after an action that was just taken, then the rest settled untimed.
void transitionFrames(zarv::bench::BenchApp& app, zarv::bench::FrameTimer& timer, Transition& into, const std::string& label) {
    auto& loop = fnd::RunLoop::main();
    auto frame = [&](zarv::bench::FrameTimes& times, int tick) {
        const size_t before = times.redrawn.size();
        timer.frame(app.window(), times, true);
        if (times.redrawn.size() == before) return;
        const std::string when = tick == 0 ? ", the frame that shows it" : ", " + std::to_string(tick * 25 / 3) + " ms after";
        into.labelled.emplace_back(times.redrawn.back(), label + when);
    };
    loop.runUntilIdle();
    frame(into.first, 0);
    for (int tick = 1; tick < kTicks; ++tick) {
        loop.advance(std::chrono::microseconds(8333));
        loop.runUntilIdle();
        frame(into.after, tick);
    }
    app.settle(5);
    timer.catchUp(app.window());
}

// Prints both kinds of a transition's frames; true when both meet the goal.
bool report(const std::string& what, const Transition& t, double floorMs) {
    if (t.first.unchanged > 0)
        zarv::bench::BenchApp::fail(what + ": " + std::to_string(t.first.unchanged) + " taps changed nothing on the screen");
    const bool first = zarv::bench::reportFrames(what + ", the frame that shows it", t.first, floorMs);
    const bool after = zarv::bench::reportFrames(what + ", the frames after it within 350 ms that changed", t.after, floorMs);
    auto slowest = t.labelled;
    std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("  slowest redrawn frames:");
    for (size_t i = 0; i < std::min<size_t>(3, slowest.size()); ++i)
        std::printf("%s %.2f ms (%s)", i ? ";" : "", slowest[i].first, slowest[i].second.c_str());
    std::printf("\n");
    return first && after;
}

void act(bool ok, const std::string& error) {
    if (!ok) zarv::bench::BenchApp::fail(error);
}

// Whether a visible view of kind T is under root.
template <class T>
bool shown(const std::shared_ptr<ui::View>& root) {
    if (!root || root->isHidden() || root->alpha() <= 0) return false;
    if (std::dynamic_pointer_cast<T>(root)) return true;
    for (const auto& sub : root->subviews())
        if (shown<T>(sub)) return true;
    return false;
}

size_t stackDepth(zarv::bench::BenchApp& app) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
    return nav ? nav->viewControllers().size() : 0;
}

}  // namespace

int main() {
    zarv::bench::BenchApp app("zarv-bench-transitions");
    app.launch();
    app.signIn();
    app.run("tap 46 644\nwait 1\nscroll 0 -100000\nwait 1\n", "the home tab");
    app.settle();
    auto& driver = app.driver();
    std::string error;
    zarv::bench::FrameTimer timer;
    timer.catchUp(app.window());

    // Push and pop.
    Transition push;
    const size_t home = stackDepth(app);
    for (int i = 0; i < kRepeats / 2; ++i) {
        act(driver.tapPoint({300, 500}, &error), "tapping the first card: " + error);
        transitionFrames(app, timer, push, "push " + std::to_string(i + 1));
        if (stackDepth(app) != home + 1) zarv::bench::BenchApp::fail("the first card pushed no page");
        act(driver.back(&error), "back from the post: " + error);
        transitionFrames(app, timer, push, "pop " + std::to_string(i + 1));
        if (stackDepth(app) != home) zarv::bench::BenchApp::fail("back left the post page on the stack");
    }

    // The SKU sheet over the goods page.
    app.run("open \"ProductDetailController\"\nwait 3\n", "the goods page");
    app.settle();
    timer.catchUp(app.window());
    Transition sheet;
    for (int i = 0; i < kRepeats / 2; ++i) {
        act(driver.tap({"加入购物车"}, &error), "adding to the cart: " + error);
        transitionFrames(app, timer, sheet, "sheet up " + std::to_string(i + 1));
        if (!shown<zarv::BusinessGoodsSelectView>(app.root())) zarv::bench::BenchApp::fail("the SKU sheet did not come up");
        // The sheet goes as a tap above it closes it.
        act(driver.tapPoint({187, 100}, &error), "closing the sheet: " + error);
        transitionFrames(app, timer, sheet, "sheet down " + std::to_string(i + 1));
        if (shown<zarv::BusinessGoodsSelectView>(app.root())) zarv::bench::BenchApp::fail("the SKU sheet did not go");
    }
    app.run("back\nwait 1\n", "back from the goods page");
    app.settle();
    timer.catchUp(app.window());

    // Tab switches.
    Transition tabs;
    const double tabX[] = {140, 234, 328, 46};
    const char* const tabName[] = {"community", "mall", "Me", "home"};
    for (int i = 0; i < kRepeats; ++i) {
        act(driver.tapPoint({tabX[i % 4], 644}, &error), "tapping a tab: " + error);
        transitionFrames(app, timer, tabs, std::string("to ") + tabName[i % 4] + " " + std::to_string(i / 4 + 1));
    }

    const double floorMs = zarv::bench::measureFloor(timer);
    const std::string times = " (" + std::to_string(kRepeats) + " times)";
    bool met = report("push of the post page from the home feed and the pop back" + times, push, floorMs);
    met = report("the goods page's SKU sheet coming up and going" + times, sheet, floorMs) && met;
    met = report("a tab switch through the four tabs" + times, tabs, floorMs) && met;
    return met ? 0 : 1;
}
