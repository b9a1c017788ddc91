// Frames of the app's web view on the demo's longest web page, the winter list (冬日好物清单: the
// app's mark, the list's head and twelve goods cards with their pictures) opened from the widget as
// the tour does, scrolled at scale 2 from its top to its end and back up at a finger's pace. Each
// frame drawn by the simulator window's renderer (render::FrameRenderer, what changed) and whole
// (render::Renderer), beside the floor of the same run, the time to copy one whole frame's pixels.
// Goal: the redrawn frame's median at most 4 ms and its 99th percentile at most 8.3 ms.
//
// Then the page's first frame: its HTML handed to the web view again (its stylesheet and pictures
// at hand, as on a second visit), read, laid out and made into views, and the frame that shows it
// drawn, timed together (median and most of 21 rounds, the page's own figure, not held to a goal).
// Exit status 1 when the goal is missed, 2 when the page did not show.

#include <algorithm>

#include "PageFrames.h"
#include "ui/WebView.h"

namespace {

std::shared_ptr<ui::WebView> shownWebView(const std::shared_ptr<ui::View>& root) {
    if (!root || root->isHidden()) return nullptr;
    if (auto web = std::dynamic_pointer_cast<ui::WebView>(root)) return web;
    for (const auto& sub : root->subviews())
        if (auto found = shownWebView(sub)) return found;
    return nullptr;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    zarv::bench::BenchApp app("zarv-bench-web-scroll");
    app.launch();
    // The script's "{{base}}" is the simulator's to fill; here the server's address goes in itself.
    app.run("url \"velmora://Widget_JumpAPP/7:::" + app.server().baseUrl() + "web/winter.html\"\nwait 1.5\n", "the winter list");
    app.settle(30);
    auto web = shownWebView(app.root());
    auto scroll = web ? web->scrollView() : nullptr;
    const double reach = scroll ? scroll->maximumContentOffset().y - scroll->contentOffset().y : 0;
    if (!web || web->pageTexts().size() < 30 || reach < 1200)
        zarv::bench::BenchApp::fail("the winter list did not show: " + std::to_string(static_cast<int>(reach)) +
                                    " points to scroll, 1200 expected");

    zarv::bench::FrameTimer timer;
    zarv::bench::FrameTimes times;
    const double went = zarv::bench::scrollFrames(app.window(), *scroll, 1e9, timer, times);
    const double floor = zarv::bench::measureFloor(timer);
    const bool met = zarv::bench::reportFrames(
        "web page of twelve goods cards scrolled " + std::to_string(static_cast<int>(went)) + " points down and back at scale 2", times,
        floor);

    // The first frame of the page, from its HTML.
    const std::string html = web->pageHTML(), url = web->currentURL();
    auto& loop = fnd::RunLoop::main();
    render::FrameRenderer frames(2);
    frames.setPicturesWhenReady(true);
    frames.update(app.window());
    std::vector<double> firstFrames;
    for (int round = 0; round < 21; ++round) {
        const auto start = std::chrono::steady_clock::now();
        web->loadHTMLString(html, url);
        loop.runUntil([&] { return !web->isLoading(); }, std::chrono::seconds(10));
        frames.update(app.window());
        firstFrames.push_back(msSince(start));
        if (web->layoutCount() != 1) zarv::bench::BenchApp::fail("the page was laid out more than once on its way to its first frame");
        if (!frames.pictures().waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(10)))
            zarv::bench::BenchApp::fail("the picture cache's worker did not finish within 10 s");
    }
    std::sort(firstFrames.begin(), firstFrames.end());
    std::printf("first frame of the page from its HTML (read, laid out, made into views, drawn): median %.2f ms, most %.2f ms (%zu rounds)\n",
                firstFrames[firstFrames.size() / 2], firstFrames.back(), firstFrames.size());
    return met ? 0 : 1;
}
