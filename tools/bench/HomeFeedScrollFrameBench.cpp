// Frames of the home feed scrolled at scale 2, drawn by the simulator window's renderer
// (render::FrameRenderer, what changed) and drawn whole (render::Renderer, what every tour shot and
// test picture draws). The app runs against the demo server with the demo data, as in `make run`;
// the feed is scrolled down in steps of a finger's pace (whole device pixels, as the kit's scrolling
// moves) and back up. Beside them, a floor from the same run: the time to copy one whole frame's
// pixels, and each figure as a multiple of it. Targets, within a 120 Hz display's 8.3 ms: a scrolled
// frame's median at most 2 ms and its 99th percentile at most 8.3 ms, the whole frame's median at
// most 8 ms, and an unchanged screen draws nothing. The program prints the figures, the memory the
// picture cache holds at the end, and whether the targets hold.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FindView.h"
#include "PageFrames.h"
#include "render/PictureCache.h"
#include "ui/TableView.h"

int main() {
    using namespace zarv::bench;
    BenchApp app("zarv-bench-scroll");
    app.launch();
    app.settle(40);
    auto feed = tallestVisibleTable(app.root());
    if (!feed || feed->contentSize().height < 3000) {
        BenchApp::fail("the home feed did not load (" + std::to_string(feed ? feed->contentSize().height : 0.0) + " points of feed)");
    }

    // Down the feed and back, at a finger's pace; after each frame, the frames in which the
    // pictures it left out land (timed with the others), then the same screen again.
    FrameTimer timer;
    FrameTimes times;
    std::vector<double> unchanged;
    bool quiet = true;
    scrollFrames(app.window(), *feed, 4000, timer, times, 7, [&] {
        timer.landPictures(app.window(), times);
        bool drewNothing = false;
        unchanged.push_back(timer.unchanged(app.window(), &drewNothing));
        quiet &= drewNothing;
    });

    const FrameFigures k = frameFigures(times.redrawn), r = frameFigures(times.whole), u = frameFigures(unchanged);
    const double floor = measureFloor(timer);
    std::printf("home feed scrolled at scale 2 (%zu frames of %d x %d pixels)\n", k.frames, timer.width(), timer.height());
    auto line = [floor](const char* what, const FrameFigures& f) {
        std::printf("  %-27s median %6.2f ms (%5.1f x floor), 99th percentile %6.2f ms (%5.1f x floor), %.0f%% of frames over 16.7 ms\n",
                    what, f.median, f.median / floor, f.p99, f.p99 / floor, f.over);
    };
    line("drawn whole each frame:", r);
    line("redrawing what changed:", k);
    std::printf("  %.1f%% of the pixels drawn anew\n", 100.0 * static_cast<double>(times.drawnPixels) / static_cast<double>(times.screenPixels));
    std::printf("  an unchanged screen:        median %.3f ms, nothing drawn: %s\n", u.median, quiet ? "yes" : "NO");
    const auto cache = timer.pictures().usage();
    std::printf("  picture cache at the end: %.1f MB prepared (%zu pictures), %.1f MB scaled (%zu copies)\n",
                static_cast<double>(cache.preparedBytes) / (1 << 20), cache.preparedEntries,
                static_cast<double>(cache.scaledBytes) / (1 << 20), cache.scaledEntries);
    const bool met = k.median <= 2 && k.p99 <= kFrameP99GoalMs && r.median <= 8 && quiet;
    std::printf("targets (a scrolled frame's median at most 2 ms and 99th percentile at most 8.3 ms, the whole frame's median at "
                "most 8 ms, an unchanged screen draws nothing): %s\n",
                met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
