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
//
// Then the long page of 2,000 goods cards again, handed to the web view as its bytes arrive: the longest the main thread held a turn while the page was
// read and laid out on the web pages' worker (each turn followed by its frame, as the app's loop
// draws it, timed apart), the time to its first screen, the longest turn while a short page takes its place (its layout
// freed), and its frames scrolled. Goals: no turn over 16 ms, the first screen
// within 1 s (run it on one core: `taskset -c 3`), the frames' as above. Then the hostile pages (a
// hundred thousand stray end tags, 100,000 paragraphs, deep tables and lists, 10 MB of text, 10,000
// pictures, a picture claiming 100,000 x 100,000 pixels, a 2 MB stylesheet, 5,000 floats,
// stylesheets importing each other, a selector of many descendants against deep nesting, table
// cells spanning millions of places, thousands of font sizes, a word and an unwrapped line of
// 2 MB, a picture whose few bytes decode to 8,000 x 8,000 pixels): each must end on the failure
// page, or show where it is within the limits; their figures are the longest turn (its pictures'
// turns too), the time to the failure page (or the page), and the memory the process took at most
// and kept above what it held before. Last, a page of a dozen picture bombs (PNGs of a few hundred
// KB decoding to 8000 x 8000), and a page of two hundred distinct pictures of 2048 x 2048 shown a
// few points each: each shows, and until its pictures are all answered no turn is over 16 ms nor
// the memory over 200 MB above.
// Exit status 1 when a goal is missed, 2 when the page did not show.

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PageFrames.h"
#include "foundation/ProcessMemory.h"
#include "media/ImageEncoder.h"
#include "ui/ImageCache.h"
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

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

double residentMB() {
    const auto usage = fnd::ProcessMemory::usage();
    return usage ? static_cast<double>(usage->residentBytes) / (1 << 20) : 0;
}
double peakMB() {
    const auto usage = fnd::ProcessMemory::usage();
    return usage ? static_cast<double>(usage->peakResidentBytes) / (1 << 20) : 0;
}
// Starts the process's peak anew from what it holds now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct LoadFigures {
    double longestTurnMs = 0, longestFrameMs = 0, firstScreenMs = 0, shownMs = 0, peakAboveMB = 0, keptAboveMB = 0;
    bool failed = false;
};

// Hands html to the web view and turns the main loop until the page (or the failure page) shows
// and settled() holds, drawing a frame after each turn; then waits for the worker to be done with it.
LoadFigures loadWatched(ui::WebView& web, ui::Window& window, render::FrameRenderer& frames, const std::string& html,
                        const std::string& url, const std::function<bool()>& settled = [] { return true; }) {
    auto& loop = fnd::RunLoop::main();
    fnd::ProcessMemory::releaseFreeMemory();
    const double before = residentMB();
    resetPeak();
    LoadFigures f;
    const std::vector<std::string> before_texts = web.pageTexts();
    const auto start = std::chrono::steady_clock::now();
    web.loadHTMLString(html, url);
    while ((web.isLoading() || !settled()) && msSince(start) < 60000) {
        loop.waitForWork(std::chrono::milliseconds(16));
        const auto turn = std::chrono::steady_clock::now();
        loop.runOnce(false);
        f.longestTurnMs = std::max(f.longestTurnMs, msSince(turn));
        const auto frame = std::chrono::steady_clock::now();
        frames.update(window);
        f.longestFrameMs = std::max(f.longestFrameMs, msSince(frame));
        if (f.firstScreenMs == 0 && web.pageTexts() != before_texts) f.firstScreenMs = msSince(start);
    }
    f.shownMs = msSince(start);
    if (f.firstScreenMs == 0) f.firstScreenMs = f.shownMs;
    // The page's pictures come in (through the app's picture cache) on turns of their own.
    auto& pictures = *ui::ImageCache::shared();
    while ((pictures.loadsInFlight() > 0 || pictures.loadsWaiting() > 0) && msSince(start) < 60000) {
        loop.waitForWork(std::chrono::milliseconds(16));
        const auto turn = std::chrono::steady_clock::now();
        loop.runOnce(false);
        f.longestTurnMs = std::max(f.longestTurnMs, msSince(turn));
        frames.update(window);
    }
    f.failed = web.pageTitle() == ui::WebView::kFailureTitle;
    loop.runUntil([&] { return loop.awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) == 0; }, std::chrono::seconds(30));
    fnd::ProcessMemory::releaseFreeMemory();
    f.peakAboveMB = peakMB() - before;
    f.keptAboveMB = residentMB() - before;
    return f;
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

    // The long page again, timed as it loads.
    const std::string& cards = longPage;
    bool loadMet = true;
    std::vector<LoadFigures> rounds;
    double leaving = 0;  // the longest turn while a short page took the long one's place
    for (int round = 0; round < 3; ++round) {
        leaving = std::max(leaving, loadWatched(*web, app.window(), frames, "<p>等</p>", url).longestTurnMs);
        rounds.push_back(loadWatched(*web, app.window(), frames, cards, url));
        if (rounds.back().failed || web->pageTexts().size() < 2000) zarv::bench::BenchApp::fail("the page of 2,000 goods cards did not show");
    }
    std::sort(rounds.begin(), rounds.end(), [](const auto& a, const auto& b) { return a.firstScreenMs < b.firstScreenMs; });
    double longest = 0, longestFrame = 0;
    for (const auto& r : rounds) longest = std::max(longest, r.longestTurnMs), longestFrame = std::max(longestFrame, r.longestFrameMs);
    const LoadFigures& mid = rounds[rounds.size() / 2];
    std::printf("page of 2,000 goods cards (%zu KB): first screen %.0f ms after its bytes (median of %zu, most %.0f), whole page %.0f ms; "
                "longest main-thread turn while it loaded %.1f ms (its frames drawn apart, the longest %.1f ms); memory at most %.0f MB above, "
                "%.0f MB kept while shown; leaving it for a short page, the longest turn %.1f ms\n",
                cards.size() >> 10, mid.firstScreenMs, rounds.size(), rounds.back().firstScreenMs, mid.shownMs, longest, longestFrame, mid.peakAboveMB,
                mid.keptAboveMB, leaving);
    loadMet = longest <= 16 && leaving <= 16 && mid.firstScreenMs <= 1000;
    zarv::bench::FrameTimes bigTimes;
    const double bigWent = zarv::bench::scrollFrames(app.window(), *scroll, 6000, timer, bigTimes);
    const bool bigMet = zarv::bench::reportFrames(
        "page of 2,000 goods cards scrolled " + std::to_string(static_cast<int>(bigWent)) + " points down and back at scale 2", bigTimes, floor);

    // The hostile pages.
    std::string pictures;
    for (int i = 0; i < 10000; ++i) pictures += "<img src=\"/p/" + std::to_string(i) + ".png\" width=\"8\" height=\"8\">";
    std::string fontSizes;
    for (int i = 0; i < 20000; ++i) fontSizes += "<span style=\"font-size: " + std::to_string(8 + i % 5000) + "px\">字</span>";
    // Each ends on the failure page but those marked to show (within the limits, shown sanely).
    const struct {
        const char* name;
        std::string page;
        bool shows = false;
    } hostile[] = {
        {"a hundred thousand stray end tags", repeated("<div></b>", 100000)},
        {"100,000 short paragraphs", repeated("<p>短短一段</p>", 100000)},
        {"tables nested 64 deep", repeated("<table><tr><td>", 64) + "字"},
        {"lists nested 128 deep", repeated("<ul><li>", 128) + "字"},
        {"10 MB of text", "<p>" + repeated("字", (10 << 20) / 3) + "</p>"},
        {"10,000 pictures", pictures},
        {"a picture claiming 100,000 x 100,000 pixels", "<img src=\"/big.png\" width=\"100000\" height=\"100000\">"},
        {"a 2 MB stylesheet", "<link rel=\"stylesheet\" href=\"big.css\"><p>字</p>"},
        {"5,000 floats", repeated("<div style=\"float: left\">字</div>", 5000)},
        {"stylesheets importing each other and themselves", "<link rel=\"stylesheet\" href=\"loop-a.css\"><style>@import 'self.css';</style><p>字</p>", true},
        {"a selector of eight descendants against divs nested 200 deep",
         "<style>x " + repeated("div ", 8) + "{ color: red }</style>" + repeated("<div>", 200) + "字"},
        {"a cell spanning 100,000,000 columns", "<table><tr><td colspan=\"100000000\">字</td></tr></table>"},
        {"2,000 rows of a cell spanning 65,534 columns", "<table>" + repeated("<tr><td colspan=\"65534\">字</td></tr>", 2000) + "</table>"},
        {"20,000 spans in 5,000 font sizes", fontSizes},
        {"one word of 2 MB", "<p>" + repeated("a", (2 << 20) - 100) + "</p>", true},
        {"a line of 2 MB that does not wrap", "<pre>" + repeated("a", (2 << 20) - 100) + "</pre>", true},
        {"a picture of 8,000 x 8,000 pixels in 243 KB, claiming 80 x 80",
         "<p>头</p><img src=\"bomb.png\" width=\"80\" height=\"80\"><p>尾</p>", true},
    };
    const std::string bomb = media::ImageEncoder::png(8000, 8000, std::vector<uint8_t>(size_t{8000} * 8000 * 4, 0));
    app.server().onRequest("web/bomb.png", [&](const demo::Request&) { return demo::Reply::raw(bomb, "image/png"); });
    const std::string bigSheet = repeated(".c { margin: 1px }\n", (2 << 20) / 19);
    app.server().onRequest("web/big.css", [&](const demo::Request&) { return demo::Reply::raw(bigSheet, "text/css"); });
    const std::pair<const char*, const char*> loopSheets[] = {{"web/loop-a.css", "@import 'loop-b.css'; p { color: red }"},
                                                              {"web/loop-b.css", "@import url(loop-a.css); p { color: blue }"},
                                                              {"web/self.css", "@import 'self.css'; p { margin: 0 }"}};
    for (const auto& [path, text] : loopSheets)
        app.server().onRequest(path, [text = std::string(text)](const demo::Request&) { return demo::Reply::raw(text, "text/css"); });
    bool hostileMet = true;
    for (const auto& [name, page, shows] : hostile) {
        // Each after a page of one line, so that its figures are its own.
        web->loadHTMLString("<p>等</p>", url);
        loop.runUntil([&] { return !web->isLoading(); }, std::chrono::seconds(10));
        const LoadFigures f = loadWatched(*web, app.window(), frames, page, url);
        std::printf("hostile page, %s (%zu KB): %s after %.0f ms; longest main-thread turn %.1f ms (frame %.1f ms); memory at most %.0f MB "
                    "above, %.0f MB kept\n",
                    name, page.size() >> 10, f.failed ? "failure page" : shows ? "shown" : "SHOWN", f.shownMs, f.longestTurnMs, f.longestFrameMs, f.peakAboveMB,
                    f.keptAboveMB);
        std::fflush(stdout);
        hostileMet = hostileMet && f.failed != shows && f.longestTurnMs <= 16 && f.peakAboveMB <= 200;
    }

    // Pages whose pictures are the attack: each shows, and its figures run until every picture is
    // answered.
    const auto cache = ui::ImageCache::shared();
    auto picturePage = [&](const char* name, size_t pictureBytes, const std::string& html) {
        web->loadHTMLString("<p>等</p>", url);
        loop.runUntil([&] { return !web->isLoading(); }, std::chrono::seconds(10));
        const LoadFigures f = loadWatched(*web, app.window(), frames, html, url, [&] {
            return cache->loadsInFlight() + cache->loadsWaiting() == 0 && loop.awaitedWorkCount(fnd::AwaitedWork::Kind::Computation) == 0;
        });
        std::printf("page of %s (%zu KB each): %s after %.0f ms; longest main-thread turn %.1f ms (frame %.1f ms); memory at most %.0f MB "
                    "above, %.0f MB kept\n",
                    name, pictureBytes >> 10, f.failed ? "failure page" : "shown", f.shownMs, f.longestTurnMs, f.longestFrameMs, f.peakAboveMB,
                    f.keptAboveMB);
        std::fflush(stdout);
        return !f.failed && f.longestTurnMs <= 16 && f.peakAboveMB <= 200;
    };
    // A dozen picture bombs (the one above at twelve addresses, 256 MB of pixels each).
    std::string bombs;
    for (int i = 0; i < 12; ++i) bombs += "<img src=\"bomb.png?" + std::to_string(i) + "\" width=\"300\" height=\"300\">";
    const bool bombsMet = picturePage("twelve picture bombs", bomb.size(), bombs);
    // Two hundred distinct pictures as large as the cache keeps one (2,048 x 2,048, 16 MB of pixels
    // each), at 8 x 8 points on the first screen: the views hold no more of them than the page's
    // pictures may hold.
    const std::string large = media::ImageEncoder::png(2048, 2048, std::vector<uint8_t>(size_t{2048} * 2048 * 4, 0x80));
    app.server().onRequest("web/large.png", [&](const demo::Request&) { return demo::Reply::raw(large, "image/png"); });
    std::string larges;
    for (int i = 0; i < 200; ++i) larges += "<img src=\"large.png?" + std::to_string(i) + "\" width=\"8\" height=\"8\">";
    const bool largesMet = picturePage("two hundred pictures of 2,048 x 2,048", large.size(), larges);
    return met && longMet && loadMet && bigMet && hostileMet && bombsMet && largesMet ? 0 : 1;
}
