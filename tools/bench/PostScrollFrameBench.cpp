// Frames of the post page of the home feed's first card scrolled at scale 2: the head picture with
// its tags, the title, the body's paragraphs and pictures, the related items and the replies (the
// five still on the server loaded first, as the tour does), from the top to the end and back up,
// at a finger's pace. Each frame drawn by the simulator window's renderer (render::FrameRenderer,
// what changed) and whole (render::Renderer), beside the floor of the same run, the time to copy
// one whole frame's pixels. Goal: the redrawn frame's median at most 4 ms and its 99th percentile
// at most 8.3 ms. Exit status 1 when the goal is missed, 2 when the post did not show with its
// replies.

#include "PageFrames.h"

int main() {
    zarv::bench::BenchApp app("zarv-bench-post-scroll");
    app.launch();
    app.run("scrollto \"用了三个月的降噪耳机，说说真实感受\"\ntap \"用了三个月的降噪耳机，说说真实感受\"\nwait 1.5\nscroll 0 4200\nwait 1\ntap \"打开更多回复 (5篇)\"\nwait 1\nscroll 0 -100000\nwait 1\n",
            "the post page with its replies");
    app.settle();
    auto scroll = zarv::bench::longestScroll(app.root());
    const double reach = scroll ? scroll->maximumContentOffset().y - scroll->contentOffset().y : 0;
    if (!scroll || reach < 3000)
        zarv::bench::BenchApp::fail("the post page did not load: " + std::to_string(static_cast<int>(reach)) +
                                    " points to scroll, 3000 expected");

    zarv::bench::FrameTimer timer;
    zarv::bench::FrameTimes times;
    const double went = zarv::bench::scrollFrames(app.window(), *scroll, 1e9, timer, times);
    const double floor = zarv::bench::measureFloor(timer);
    const bool met = zarv::bench::reportFrames(
        "post page with pictures and replies scrolled " + std::to_string(static_cast<int>(went)) + " points down and back at scale 2",
        times, floor);
    return met ? 0 : 1;
}
