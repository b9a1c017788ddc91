// zarv-web-shot: a web page as the app's web view shows it, written as a PNG. The page is loaded
// over HTTP (its stylesheets and pictures too, as the app loads them), laid out at WIDTH points
// and, once every picture is in, drawn whole at SCALE pixels a point: as high as the page, or
// HEIGHT points when given. Prints the page's height in points. With --lines, also writes the
// page's text as it is set, one line of the page a line, read top to bottom (the runs of text whose
// heights overlap make one line, left to right; spaces left out). Exit status 0 when written, 1
// when the page did not load or show, 2 for bad arguments.
//   zarv-web-shot [--width POINTS] [--scale N] [--height POINTS] [--lines FILE] URL OUT.png
// Defaults: --width 375 --scale 2 (the demo phone's).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/RunLoop.h"
#include "foundation/Sandbox.h"
#include "net/HttpClient.h"
#include "render/Renderer.h"
#include "ui/ImageCache.h"
#include "ui/RecordingPainter.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace fs = std::filesystem;

namespace {

constexpr double kTimeoutSeconds = 30;

int usage() {
    std::fprintf(stderr, "usage: zarv-web-shot [--width POINTS] [--scale N] [--height POINTS] URL OUT.png\n");
    return 2;
}

// Pages and pictures over HTTP, as the app fetches them.
void installLoaders() {
    auto client = std::make_shared<net::HttpClient>("");
    ui::ImageCache::setLoader([client](const std::string& url, ui::ImageCache::LoaderCompletion completion, ui::ImageCache::Progress) {
        client->get(url, fnd::Value(), kTimeoutSeconds, [completion = std::move(completion)](const net::HttpResult& result) {
            if (result.ok()) completion(result.response.body, "");
            else completion(std::nullopt, result.error->description);
        });
    });
    ui::WebView::setPageLoader([client](const std::string& url, ui::WebView::PageLoaded completion) {
        client->get(url, fnd::Value(), kTimeoutSeconds, [completion = std::move(completion)](const net::HttpResult& result) {
            ui::WebView::Page page;
            if (result.ok()) {
                page.html = result.response.body;
                page.url = result.response.url;
            } else {
                page.error = result.error->description.empty() ? "load failed" : result.error->description;
            }
            completion(std::move(page));
        });
    });
}

// A run of text as the page sets it: its text and where it lies on the page.
struct Run {
    std::string text;
    double x, top, bottom;
};

// The runs every view under root paints, in root's coordinates.
void collectRuns(const ui::View& view, const ui::View& root, std::vector<Run>& runs) {
    ui::RecordingPainter painter;
    view.paint(painter);
    for (const auto& call : painter.callsStartingWith("text \"")) {
        // text "TEXT" X Y W H ...: the text ends at the quote the rectangle's four numbers follow.
        for (size_t end = call.find("\" ", 6); end != std::string::npos; end = call.find("\" ", end + 1)) {
            std::istringstream fields(call.substr(end + 2));
            double x, y, w, h;
            if (!(fields >> x >> y >> w >> h)) continue;
            const ui::Rect placed = view.convertRectTo({x, y, w, h}, &root);
            runs.push_back({call.substr(6, end - 6), placed.x(), placed.y(), placed.y() + placed.height()});
            break;
        }
    }
    for (const auto& sub : view.subviews()) collectRuns(*sub, root, runs);
}

// The page's lines: runs whose heights overlap are one line, read left to right; spaces left out.
std::vector<std::string> pageLines(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.top < b.top; });
    std::vector<std::vector<Run>> lines;
    double bottom = -1;
    for (auto& run : runs) {
        if (lines.empty() || run.top >= bottom - 1) {
            lines.emplace_back();
            bottom = run.bottom;
        }
        bottom = std::max(bottom, run.bottom);
        lines.back().push_back(std::move(run));
    }
    std::vector<std::string> texts;
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(), [](const Run& a, const Run& b) { return a.x < b.x; });
        std::string text;
        for (const auto& run : line)
            for (char c : run.text)
                if (c != ' ' && c != '\t') text += c;
        if (!text.empty()) texts.push_back(text);
    }
    return texts;
}

class LoadWatch : public ui::WebViewDelegate {
public:
    std::string failure;
    void didFailLoad(ui::WebView&, const std::string& error) override { failure = error.empty() ? "load failed" : error; }
};

}  // namespace

int main(int argc, char** argv) {
    double width = 375, scale = 2, height = 0;
    std::string url, out, linesFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--width" || arg == "--scale" || arg == "--height") && i + 1 < argc) {
            const double value = std::atof(argv[++i]);
            if (!(value > 0)) return usage();
            (arg == "--width" ? width : arg == "--scale" ? scale : height) = value;
        } else if (arg == "--lines" && i + 1 < argc) {
            linesFile = argv[++i];
        } else if (url.empty()) {
            url = arg;
        } else if (out.empty()) {
            out = arg;
        } else {
            return usage();
        }
    }
    if (url.empty() || out.empty()) return usage();

    const fs::path home = fs::temp_directory_path() / ("zarv-web-shot-" + std::to_string(::getpid()));
    fs::create_directories(home);
    fnd::Sandbox::setHome(home);
    auto& loop = fnd::RunLoop::main();
    installLoaders();
    ui::Screen::main().setScale(scale);
    ui::Screen::main().setSize({width, ui::Screen::main().bounds().height()});

    int status = 0;
    {
        auto window = std::make_shared<ui::Window>(ui::Rect{0, 0, width, ui::Screen::main().bounds().height()});
        auto web = std::make_shared<ui::WebView>(window->bounds(), ui::ImageCache::shared());
        auto watch = std::make_shared<LoadWatch>();
        web->setDelegate(watch);
        window->addSubview(web);
        web->loadRequest(url);
        const auto limit = std::chrono::seconds(static_cast<int>(kTimeoutSeconds));
        // Loaded, then every picture in (a picture whose size the page needed lays it out again).
        const auto settled = [&] {
            auto pictures = ui::ImageCache::shared();
            return !web->isLoading() && pictures->loadsInFlight() == 0 && pictures->loadsWaiting() == 0;
        };
        bool shown = loop.runUntil([&] { return !web->isLoading(); }, limit) && watch->failure.empty();
        for (int round = 0; shown && round < 3; ++round) {
            shown = loop.runUntil(settled, limit);
            loop.runUntilIdle();
            window->layoutIfNeeded();
        }
        if (!shown || web->pageTexts().empty()) {
            std::fprintf(stderr, "zarv-web-shot: %s did not show%s%s\n", url.c_str(), watch->failure.empty() ? "" : ": ",
                         watch->failure.c_str());
            status = 1;
        } else {
            const double pageHeight = std::ceil(web->scrollView()->contentSize().height);
            const double shot = height > 0 ? height : pageHeight;
            window->setFrame({0, 0, width, shot});
            web->setFrame({0, 0, width, shot});
            window->layoutIfNeeded();
            loop.runUntil(settled, limit);
            loop.runUntilIdle();
            std::string error;
            if (!render::Renderer(scale).writeWindowPNG(*window, out, &error)) {
                std::fprintf(stderr, "zarv-web-shot: %s\n", error.c_str());
                status = 1;
            } else {
                std::printf("%.0f\n", pageHeight);
            }
            if (!linesFile.empty()) {
                std::vector<Run> runs;
                collectRuns(*web, *web, runs);
                std::ofstream lines(linesFile, std::ios::binary | std::ios::trunc);
                for (const auto& line : pageLines(std::move(runs))) lines << line << '\n';
                if (!lines) status = 1;
            }
        }
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    return status;
}
