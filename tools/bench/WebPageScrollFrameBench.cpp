// Frames of the app's web view on the demo's longest web page, the winter list (冬日好物清单: the
// app's mark, the list's head and twelve goods cards with their pictures) opened from the widget as
// the tour does, scrolled at scale 2 from its top to its end and back up at a finger's pace. Each
// frame drawn by the simulator window's renderer (render::FrameRenderer, what changed) and whole
// (render::Renderer), beside the floor of the same run, the time to copy one whole frame's pixels.
// Goal: the redrawn frame's median at most 4 ms and its 99th percentile at most 8.3 ms.
//
// Then a long page of the same look: the winter list's head and its cards repeated to 2,000 goods
// cards (about 650 KB of HTML), scrolled from its middle 3,000 points down and back at the same
// pace, to the same goal: what a frame draws does not grow with the page.
//
// Then the page's first frame: its HTML handed to the web view again (its stylesheet and pictures
// at hand, as on a second visit), read, laid out and made into views, and the frame that shows it
// drawn, timed together (median and most of 21 rounds, the page's own figure, not held to a goal).
// Exit status 1 when the goal is missed, 2 when the page did not show.

#include <algorithm>
#include <string>
#include <vector>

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

// A page of the demo's look with `cards` goods cards: the list page's head and foot around its own
// cards (each `<a class="card" ...>...</a>`) repeated in turn.
std::string goodsCardsPage(const std::string& listPage, size_t cards) {
    const std::string open = "<a class=\"card\"", close = "</a>\n";
    const size_t first = listPage.find(open), last = listPage.rfind(close);
    if (first == std::string::npos || last == std::string::npos || last < first) return {};
    std::vector<std::string> own;
    for (size_t at = first; at != std::string::npos && at < last;) {
        const size_t end = listPage.find(close, at) + close.size();
        own.push_back(listPage.substr(at, end - at));
        at = listPage.find(open, end);
    }
    std::string page = listPage.substr(0, first);
    for (size_t i = 0; i < cards; ++i) page += own[i % own.size()];
    return page + listPage.substr(last + close.size());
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

    // The long page, from its middle.
    const std::string html = web->pageHTML(), url = web->currentURL();
    const std::string longPage = goodsCardsPage(html, 2000);
    web->loadHTMLString(longPage, url);
    fnd::RunLoop::main().runUntil([&] { return !web->isLoading(); }, std::chrono::seconds(60));
    app.settle(30);
    scroll->setContentOffset({0, scroll->maximumContentOffset().y / 2});
    app.settle(10);
    if (web->pageTexts().size() < 2000 * 3 || scroll->maximumContentOffset().y < 2000 * 100)
        zarv::bench::BenchApp::fail("the long page did not show: " + std::to_string(web->pageTexts().size()) + " texts");
    zarv::bench::FrameTimes longTimes;
    const double longWent = zarv::bench::scrollFrames(app.window(), *scroll, 3000, timer, longTimes);
    const bool longMet = zarv::bench::reportFrames("web page of 2,000 goods cards (" + std::to_string(longPage.size() / 1024) +
                                                       " KB) scrolled " + std::to_string(static_cast<int>(longWent)) +
                                                       " points down and back from its middle at scale 2",
                                                   longTimes, floor);

    // The first frame of the page, from its HTML.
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
    return met && longMet ? 0 : 1;
}
