#pragma once

// What the benchmarks of a page's frames share: the app at scale 2 against the demo server with
// the demo data (as in `make run`), driven by the simulator's commands; the frames drawn by the
// simulator window's renderer (render::FrameRenderer, what changed) and drawn whole
// (render::Renderer, what every tour shot and test picture draws), timed one after the other on
// the same screen; and their figures beside the floor of the same run (FrameFloor.h).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppDelegateFactory.h"
#include "DemoServer.h"
#include "DrawingCore.h"
#include "FrameFloor.h"
#include "Reply.h"
#include "RunFolder.h"
#include "SimApp.h"
#include "SimDriver.h"
#include "SimScript.h"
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
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace zarv::bench {

// The frames' goals on every heavy page: a frame redrawn after a scroll or a transition within a
// quarter of the 120 Hz budget at the median and within that budget at the 99th percentile.
constexpr double kFrameMedianGoalMs = 4;
constexpr double kFrameP99GoalMs = 8.3;
constexpr double kSixtyHertzMs = 1000.0 / 60;

// The median, the 99th percentile and the share over 16.7 ms (%) of frame times in ms.
struct FrameFigures {
    size_t frames = 0;
    double median = 0, p99 = 0, over = 0;
};

inline FrameFigures frameFigures(std::vector<double> times) {
    FrameFigures f;
    f.frames = times.size();
    if (times.empty()) return f;
    std::sort(times.begin(), times.end());
    f.median = times[times.size() / 2];
    f.p99 = times[std::min(times.size() - 1, static_cast<size_t>(static_cast<double>(times.size()) * 0.99))];
    f.over = 100.0 * static_cast<double>(std::count_if(times.begin(), times.end(), [](double t) { return t > kSixtyHertzMs; })) /
             static_cast<double>(times.size());
    return f;
}

// The frames of one kind of change: each timed both ways on the same screen.
struct FrameTimes {
    std::vector<double> redrawn;  // render::FrameRenderer::update, what changed
    std::vector<double> whole;    // render::Renderer::renderWindow, the whole frame
    int64_t drawnPixels = 0, screenPixels = 0;
    size_t unchanged = 0;  // frames in which nothing changed (left out of the figures)
    size_t framesLeavingPictures = 0;  // redrawn frames that left pictures out until they were ready
    std::vector<double> worker;        // the picture cache's worker after a frame, when it worked (ms)
};

// Draws a window's frames both ways and times them, both renderers drawing through one picture
// cache, as the simulator's window and its shots would share one.
class FrameTimer {
public:
    FrameTimer() : frames_(2, pictures_), whole_(2, pictures_) { frames_.setPicturesWhenReady(true); }

    // Brings the kept picture up to date without timing it (before the first timed frame, or after
    // untimed settling).
    void catchUp(ui::Window& window) {
        core_.keep();
        frames_.update(window);
    }

    // One frame: timed redrawing what changed, then timed drawing it whole. A frame in which
    // nothing changed is counted but not timed into the figures when skipUnchanged. The pictures
    // the frame left out are made by the picture cache's worker before the frame is drawn whole
    // (which would otherwise make them itself), as another core would while the frame shows; the
    // worker's time after each frame is kept apart. The cache's word that they are made reaches
    // the main loop before the next frame, as the loop turns between frames.
    void frame(ui::Window& window, FrameTimes& into, bool skipUnchanged = false) {
        core_.keep();
        if (frames_.lastStats().picturesLater > 0) fnd::RunLoop::main().runUntilIdle();
        const double workedBefore = pictures_.workerMs();
        const auto start = std::chrono::steady_clock::now();
        frames_.update(window);
        const double redrawn = msSince(start);
        if (frames_.lastStats().picturesLater > 0) ++into.framesLeavingPictures;
        if (!pictures_.waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(10)))
            std::fprintf(stderr, "the picture cache's worker took more than 10 s\n");
        if (const double worked = pictures_.workerMs() - workedBefore; worked > 0) into.worker.push_back(worked);
        if (skipUnchanged && frames_.lastStats().drawnPixels == 0) {
            ++into.unchanged;
            return;
        }
        into.redrawn.push_back(redrawn);
        into.drawnPixels += frames_.lastStats().drawnPixels;
        into.screenPixels += static_cast<int64_t>(frames_.width()) * frames_.height();
        const auto full = std::chrono::steady_clock::now();
        auto picture = whole_.renderWindow(window);
        benchmark::DoNotOptimize(picture.get());
        into.whole.push_back(msSince(full));
    }

    // The frames in which the pictures the last frame left out land (they are ready by then; the
    // place of one may show another that was not), timed into `into` as any redrawn frame;
    // nothing when none was left out.
    void landPictures(ui::Window& window, FrameTimes& into) {
        for (int i = 0; i < 4 && frames_.lastStats().picturesLater > 0; ++i) frame(window, into);
    }

    // Times an update on a screen that has not changed since the last frame: nothing should be
    // drawn (drewNothing says whether nothing was).
    double unchanged(ui::Window& window, bool* drewNothing) {
        core_.keep();
        const auto start = std::chrono::steady_clock::now();
        frames_.update(window);
        const double ms = msSince(start);
        *drewNothing = frames_.lastStats().drawnPixels == 0;

        return ms;
    }

    int width() const { return frames_.width(); }
    int height() const { return frames_.height(); }
    const DrawingCore& core() const { return core_; }
    render::PictureCache& pictures() { return pictures_; }

private:
    static double msSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    DrawingCore core_;
    render::PictureCache pictures_;
    render::FrameRenderer frames_;
    const render::Renderer whole_;
};

// Prints the figures of one kind of frame both ways beside the floor (and as multiples of it) and
// judges the redrawn frames against the goals: true when both hold.
inline bool reportFrames(const std::string& what, const FrameTimes& times, double floorMs) {
    const FrameFigures r = frameFigures(times.redrawn), w = frameFigures(times.whole);
    std::printf("%s: %zu frames", what.c_str(), r.frames);
    if (times.unchanged) std::printf(" (and %zu in which nothing changed, left out)", times.unchanged);
    std::printf("\n");
    auto line = [floorMs](const char* how, const FrameFigures& f) {
        std::printf("  %-44s median %7.2f ms (%6.1f x floor), 99th percentile %7.2f ms (%6.1f x floor), %3.0f%% over 16.7 ms\n", how,
                    f.median, f.median / floorMs, f.p99, f.p99 / floorMs, f.over);
    };
    line("redrawing what changed (FrameRenderer):", r);
    line("drawn whole (Renderer):", w);
    if (!times.worker.empty()) {
        const FrameFigures k = frameFigures(times.worker);
        std::printf("  %zu frames left pictures out until ready; the picture cache's worker made them after %zu frames: median %.2f ms, most %.2f ms\n",
                    times.framesLeavingPictures, k.frames, k.median, *std::max_element(times.worker.begin(), times.worker.end()));
    }
    if (times.screenPixels > 0)
        std::printf("  %.1f%% of the pixels drawn anew\n",
                    100.0 * static_cast<double>(times.drawnPixels) / static_cast<double>(times.screenPixels));
    const bool met = r.frames > 0 && r.median <= kFrameMedianGoalMs && r.p99 <= kFrameP99GoalMs;
    std::printf("  goal (redrawn frame median at most %g ms, 99th percentile at most %g ms): %s\n", kFrameMedianGoalMs, kFrameP99GoalMs,
                met ? "met" : "NOT MET");
    return met;
}

// Prints where the run's frames were drawn and their floor.
inline double measureFloor(const FrameTimer& timer) {
    const int width = timer.width(), height = timer.height();
    if (timer.core().split())
        std::printf("the drawing thread had a core to itself; the other threads (the demo server's, the app's background work) shared %d more\n",
                    timer.core().otherCores());
    else
        std::printf("every thread (the drawing thread, the demo server's, the app's background work) shared one core\n");
    const double floor = frameFloorMs(width, height);
    std::printf("floor: copying one whole frame's pixels (%d x %d, %.1f MB) takes %.3f ms\n", width, height,
                static_cast<double>(width) * height * 4 / (1024.0 * 1024.0), floor);
    return floor;
}

// The visible scroll view under root (root included) with the longest way to scroll down, among
// those at least minHeight points tall; nullptr when none scrolls.
inline std::shared_ptr<ui::ScrollView> longestScroll(const std::shared_ptr<ui::View>& root, double minHeight = 300) {
    if (!root || root->isHidden() || root->alpha() <= 0) return nullptr;
    std::shared_ptr<ui::ScrollView> best;
    auto reach = [](const ui::ScrollView& s) { return s.maximumContentOffset().y - s.minimumContentOffset().y; };
    if (auto self = std::dynamic_pointer_cast<ui::ScrollView>(root); self && self->bounds().height() >= minHeight && reach(*self) > 0)
        best = self;
    for (const auto& sub : root->subviews()) {
        auto found = longestScroll(sub, minHeight);
        if (found && (!best || reach(*found) > reach(*best))) best = found;
    }
    return best;
}

// The app of a frames benchmark: a returning user's launch against the demo server (the home
// feed without the missed-posts prompt, which a person closes first), at scale 2, in a run folder
// of its own, driven by the simulator's commands. A command that fails ends the program with
// status 2 and the stage's name.
class BenchApp {
public:
    explicit BenchApp(const std::string& name)
        : folder_(prepareLoop(name)),
          server_(demo::DemoServer::Options{demo::DemoServer::defaultDataDir()}),
          driver_({folder_.path() / "out", 0.5, [](const std::string&) {}, [this] { return incomingTexts(); }}) {}

    ~BenchApp() { ui::Application::shared().setDelegate(nullptr); }

    // Starts the server and launches the app onto the home feed.
    void launch() {
        server_.start();
        if (!server_.state()) fail("the demo server has no state to answer the app");
        server_.onRequest("home/home101.json", [this](const demo::Request& request) {
            auto answered = server_.state()->answer(request);
            if (!answered) return demo::Reply::envelope(500, "the state does not answer the feed");
            auto body = nlohmann::json::parse(answered->body, nullptr, false);
            if (!body.is_object() || !body["attachment"].is_object()) return *answered;
            body["attachment"]["misstopic"] = 0;
            return demo::Reply::json(body);
        });
        const auto& temp = folder_.path();
        std::string error;
        if (!sim::SimApp::prepareBundle(fnd::Bundle::main().resourcePath(), temp / "bundle", server_.baseUrl(), &error)) fail(error);
        fnd::Bundle::setResourcePath(temp / "bundle");
        fnd::Sandbox::setHome(temp / "home");
        fnd::Keychain::setDirectory(temp / "home" / "Keychain");
        // A returning user: the launch shows the splash, then the home feed.
        fnd::UserDefaults::standard()->setBool(true, "isFirstLogin");
        ui::Image::setPlaceholdersForMissingNames(true);
        ui::Screen::main().setScale(2);
        auto& app = ui::Application::shared();
        app.setDelegate(sim::makeAppDelegate());
        if (!app.simulateLaunch()) fail("the app did not launch");
        driver_.settle();
        run("wait 2.5\nwait 3\n", "launch");
    }

    // Signs in with the demo user's phone, as the tour does (the code the server texted typed).
    void signIn() {
        run("open \"login\"\ntap \"使用手机号登录\"\ntap \"请输入手机号\"\ntype \"10900200852\"\ntap \"获取动态密码\"\nwait 1.5\n"
            "tap \"请输入动态密码\"\ntypecode\ntap \"登录\"\nwait 1\n",
            "signing in");
    }

    // Runs simulator commands, settling after each.
    void run(const std::string& script, const char* stage) {
        std::string error;
        auto parsed = sim::SimScript::parse(script, &error);
        if (!parsed || !driver_.run(*parsed, &error)) fail(std::string(stage) + ": " + error);
    }

    // Lets the app settle (answers, pictures) on the virtual clock, untimed.
    void settle(int turns = 10) {
        auto& loop = fnd::RunLoop::main();
        for (int i = 0; i < turns; ++i) {
            loop.runUntil([] { return false; }, std::chrono::milliseconds(25));
            loop.advance(std::chrono::milliseconds(100));
        }
    }

    ui::Window& window() {
        auto w = ui::Application::shared().keyWindow();
        if (!w) fail("the app shows no window");
        return *w;
    }
    std::shared_ptr<ui::View> root() { return std::static_pointer_cast<ui::View>(ui::Application::shared().keyWindow()); }
    demo::DemoServer& server() { return server_; }
    sim::SimDriver& driver() { return driver_; }

    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "%s\n", why.c_str());
        ui::Application::shared().setDelegate(nullptr);
        std::exit(2);
    }

private:
    static std::string prepareLoop(const std::string& name) {
        fnd::RunLoop::resetMain(fnd::RunLoop::ClockKind::Virtual, std::chrono::system_clock::now());
        return name;
    }
    std::vector<sim::TextMessage> incomingTexts() {
        std::vector<sim::TextMessage> texts;
        const auto sent = server_.textMessages();
        for (; textsSeen_ < sent.size(); ++textsSeen_) texts.push_back({sent[textsSeen_].mobile, sent[textsSeen_].text});
        return texts;
    }

    const RunFolder folder_;
    demo::DemoServer server_;
    size_t textsSeen_ = 0;
    sim::SimDriver driver_;
};

// Scrolls a page's scroll view down by up to distance points and back up, at a finger's pace (4 to
// 24 points a frame, whole device pixels at scale 2, in an order seeded by seed), one frame after
// each step; what a step brings (pictures from the server) arrives after it, as on a phone.
// Answers how far it went down. afterFrame, when given, runs after each frame.
inline double scrollFrames(ui::Window& window, ui::ScrollView& scroll, double distance, FrameTimer& timer, FrameTimes& into,
                           unsigned seed = 7, const std::function<void()>& afterFrame = {}) {
    auto& loop = fnd::RunLoop::main();
    std::vector<double> steps;
    std::mt19937 rng(seed);
    double at = scroll.contentOffset().y;
    const double bottom = std::min(scroll.maximumContentOffset().y, at + distance);
    const double top = at;
    while (at < bottom) {
        const double step = (4 + static_cast<int>(rng() % 41)) / 2.0;
        steps.push_back(step);
        at += step;
    }
    const size_t down = steps.size();
    for (size_t i = 0; i < down; ++i) steps.push_back(-steps[down - 1 - i]);
    timer.catchUp(window);
    for (double step : steps) {
        const ui::Point o = scroll.contentOffset();
        scroll.setContentOffset({o.x, o.y + step});
        loop.runUntilIdle();
        timer.frame(window, into);
        if (afterFrame) afterFrame();
    }
    return bottom - top;
}

}  // namespace zarv::bench
