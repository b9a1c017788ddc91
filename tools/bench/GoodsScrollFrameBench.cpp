// Frames of the goods page (the demo goods, as a store page or the cart opens it) scrolled at
// scale 2 from its carousel through price, stock, reviews, store and the tab bar into the
// description's rows, and back up, at a finger's pace: each frame drawn by the simulator
// window's renderer (render::FrameRenderer, what changed) and whole (render::Renderer), beside the
// floor of the same run, the time to copy one whole frame's pixels. Goal: the redrawn frame's
// median at most 4 ms and its 99th percentile at most 8.3 ms. Exit status 1 when the goal is
// missed, 2 when the page did not show (no description under its tab bar, too short to scroll).

#include "PageFrames.h"
#include "ui/TableView.h"

int main() {
    zarv::bench::BenchApp app("zarv-bench-goods-scroll");
    app.launch();
    app.run("open \"ProductDetailController\"\nwait 3\n", "the goods page");
    app.settle();
    auto scroll = zarv::bench::longestScroll(app.root());
    const double reach = scroll ? scroll->maximumContentOffset().y - scroll->contentOffset().y : 0;
    // The demo goods' page: its five sections, the description's rows (paragraphs and pictures)
    // under the tab bar, some 1,300 points to scroll.
    auto table = std::dynamic_pointer_cast<ui::TableView>(scroll);
    const int64_t sections = table ? table->numberOfSections() : 0;
    const int64_t description = sections == 5 ? table->numberOfRows(4) : 0;
    if (description < 3 || reach < 1000)
        zarv::bench::BenchApp::fail("the goods page did not load: " + std::to_string(sections) + " sections, " +
                                    std::to_string(description) + " rows of description, " + std::to_string(static_cast<int>(reach)) +
                                    " points to scroll (5 sections, 3 rows and 1,000 points expected)");

    zarv::bench::FrameTimer timer;
    zarv::bench::FrameTimes times;
    const double went = zarv::bench::scrollFrames(app.window(), *scroll, 4000, timer, times);
    const double floor = zarv::bench::measureFloor(timer);
    const bool met = zarv::bench::reportFrames(
        "goods page scrolled " + std::to_string(static_cast<int>(went)) + " points down and back at scale 2", times, floor);
    return met ? 0 : 1;
}
