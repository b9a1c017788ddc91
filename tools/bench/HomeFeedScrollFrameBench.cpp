// Frames of the home feed scrolled at scale 2, drawn by the simulator window's renderer
// (render::FrameRenderer, what changed) and drawn whole (render::Renderer, what every tour shot and
// test picture draws). The app runs against the demo server with the demo data, as in `make run`;
// the feed is scrolled down in steps of a finger's pace (whole device pixels, as the kit's scrolling
// moves) and back up. Beside them, a floor from the same run: the time to copy one whole frame's
// pixels, and each figure as a multiple of it. Targets, within a 120 Hz display's 8.3 ms: a scrolled
// frame's median at most 2 ms and its 99th percentile at most 8.3 ms, the whole frame's median at
// most 8 ms, and an unchanged screen draws nothing. The program prints the figures, the memory the
// picture cache holds at the end, and whether the targets hold.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppDelegateFactory.h"
#include <nlohmann/json.hpp>

#include "DemoServer.h"
#include "FindView.h"
#include "FrameFloor.h"
#include "Reply.h"
#include "RunFolder.h"
#include "SimApp.h"
#include "state/ServerState.h"
#include "foundation/Bundle.h"
#include "foundation/Keychain.h"
#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "render/FrameRenderer.h"
#include "render/PictureCache.h"
#include "render/Renderer.h"
#include "ui/Application.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

struct Figures {
    double median = 0, p99 = 0, over = 0;
};

Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    Figures f;
    f.median = times[times.size() / 2];
    f.p99 = times[std::min(times.size() - 1, static_cast<size_t>(times.size() * 0.99))];
    f.over = 100.0 * static_cast<double>(std::count_if(times.begin(), times.end(), [](double t) { return t > 1000.0 / 60; })) /
             static_cast<double>(times.size());
    return f;
}

}  // namespace

int main() {
    fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual);
    auto& loop = fnd::RunLoop::main();
    // The run's own: two runs side by side share no folder.
    const zarv::bench::RunFolder folder("zarv-bench-scroll");
    const fs::path& temp = folder.path();

    demo::DemoServer server{demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}};
    server.start();
    if (!server.state()) {
        std::fprintf(stderr, "the demo server has no state to answer the feed\n");
        return 2;
    }
    // The feed as the demo server's state answers it, page after page, less the missed-posts
    // prompt that would cover it (a person closes it before scrolling).
    std::atomic<size_t> postsAnswered{0};
    server.onRequest("home/home101.json", [&server, &postsAnswered](const demo::Request& request) {
        auto answered = server.state()->answer(request);
        if (!answered) return demo::Reply::envelope(500, "the state does not answer the feed");
        auto body = nlohmann::json::parse(answered->body, nullptr, false);
        if (!body.is_object() || !body["attachment"].is_object()) return *answered;
        body["attachment"]["misstopic"] = 0;
        if (body["attachment"]["datas"].is_array()) postsAnswered += body["attachment"]["datas"].size();
        return demo::Reply::json(body);
    });
    std::string error;
    if (!sim::SimApp::prepareBundle(fnd::Bundle::main().resourcePath(), temp / "bundle", server.baseUrl(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    fnd::Bundle::setResourcePath(temp / "bundle");
    fnd::Sandbox::setHome(temp / "home");
    fnd::Keychain::setDirectory(temp / "home" / "Keychain");
    // A returning user: the launch shows the splash, then the home feed.
    fnd::UserDefaults::standard()->setBool(true, "isFirstLogin");
    ui::Image::setPlaceholdersForMissingNames(true);
    ui::Screen::main().setScale(2);

    auto& app = ui::Application::shared();
    app.setDelegate(sim::makeAppDelegate());
    if (!app.simulateLaunch()) return 2;
    std::shared_ptr<ui::TableView> feed;
    auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            loop.runUntil([] { return false; }, std::chrono::milliseconds(25));
            loop.advance(std::chrono::milliseconds(100));
        }
    };
    settle();
    auto window = app.keyWindow();
    feed = window ? zarv::bench::tallestVisibleTable(window) : nullptr;
    if (postsAnswered == 0 || !feed || feed->contentSize().height < 3000) {
        std::fprintf(stderr, "the home feed did not load (%zu rows answered, %.0f points of feed)\n", postsAnswered.load(),
                     feed ? feed->contentSize().height : 0.0);
        return 2;
    }

    render::FrameRenderer frames(2);
    const render::Renderer whole(2);
    frames.update(*window);
    // Down the feed and back, at a finger's pace: 4 to 24 points a frame, whole pixels.
    std::vector<double> steps;
    std::mt19937 rng(7);
    double at = feed->contentOffset().y;
    const double bottom = std::min(feed->maximumContentOffset().y, at + 4000);
    while (at < bottom) {
        const double step = (4 + static_cast<int>(rng() % 41)) / 2.0;
        steps.push_back(step);
        at += step;
    }
    const size_t down = steps.size();
    for (size_t i = 0; i < down; ++i) steps.push_back(-steps[down - 1 - i]);

    std::vector<double> kept, redrawn, unchanged;
    int64_t drawn = 0, screens = 0;
    for (double step : steps) {
        ui::Point o = feed->contentOffset();
        feed->setContentOffset({o.x, o.y + step});
        // What the scroll brought (pictures from the server) arrives as on a phone: later.
        loop.runUntilIdle();
        const auto start = Clock::now();
        frames.update(*window);
        kept.push_back(msSince(start));
        drawn += frames.lastStats().drawnPixels;
        screens += static_cast<int64_t>(frames.width()) * frames.height();
        const auto again = Clock::now();
        frames.update(*window);
        unchanged.push_back(msSince(again));
        if (frames.lastStats().drawnPixels != 0) unchanged.back() = 1e9;
        const auto full = Clock::now();
        auto picture = whole.renderWindow(*window);
        redrawn.push_back(msSince(full));
    }

    const Figures k = figures(kept), r = figures(redrawn), u = figures(unchanged);
    const double floor = zarv::bench::frameFloorMs(frames.width(), frames.height());
    std::printf("home feed scrolled at scale 2 (%zu frames of %d x %d pixels)\n", kept.size(), frames.width(), frames.height());
    std::printf("  floor, copying one whole frame's pixels: %.3f ms\n", floor);
    auto line = [floor](const char* what, const Figures& f) {
        std::printf("  %-27s median %6.2f ms (%5.1f x floor), 99th percentile %6.2f ms (%5.1f x floor), %.0f%% of frames over 16.7 ms\n",
                    what, f.median, f.median / floor, f.p99, f.p99 / floor, f.over);
    };
    line("drawn whole each frame:", r);
    line("redrawing what changed:", k);
    std::printf("  %.1f%% of the pixels drawn anew\n", 100.0 * static_cast<double>(drawn) / static_cast<double>(screens));
    const bool quiet = u.p99 < 1e8;
    std::printf("  an unchanged screen:        median %.3f ms, nothing drawn: %s\n", u.median, quiet ? "yes" : "NO");
    const auto cache = render::PictureCache::shared().usage();
    std::printf("  picture cache at the end: %.1f MB prepared (%zu pictures), %.1f MB scaled (%zu copies)\n",
                static_cast<double>(cache.preparedBytes) / (1 << 20), cache.preparedEntries,
                static_cast<double>(cache.scaledBytes) / (1 << 20), cache.scaledEntries);
    const bool met = k.median <= 2 && k.p99 <= 8.3 && r.median <= 8 && quiet;
    std::printf("targets (a scrolled frame's median at most 2 ms and 99th percentile at most 8.3 ms, the whole frame's median at "
                "most 8 ms, an unchanged screen draws nothing): %s\n",
                met ? "met" : "NOT MET");
    app.setDelegate(nullptr);
    return met ? 0 : 1;
}
