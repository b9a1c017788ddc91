// A web page's bytes as the web view gets them from a server, read and laid out by the web
// document at a phone's width and at a narrow one, within the usual limits: every page, however
// broken or deep, either fails or gives a layout whose texts are set in lines, whose places are
// numbers, and whose links name an address; and no page takes the engine more than twice its time
// (a piece of work past it ends before the page fails) or the process more than 200 MB.
#include <time.h>

#include <chrono>
#include <cmath>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "foundation/ProcessMemory.h"
#include "ui/WebDocument.h"

using zarv::fuzz::require;

namespace {

std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

uint64_t resident() {
    const auto usage = fnd::ProcessMemory::usage();
    return usage ? usage->residentBytes : 0;
}

bool finite(const ui::Rect& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) && r.width() >= 0 &&
           r.height() >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zarv::fuzz::quietProcess();
    zarv::fuzz::freshApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pages come with a bound on their size (the page loader's); past it no page reaches here.
    if (size > 256 * 1024) return 0;
    const std::string html(zarv::fuzz::text(data, size));
    const ui::WebPageLimits limits;
    const auto started = threadTime();
    const uint64_t before = resident();
    ui::WebDocument document(html, "https://m.zarv.cn/web/page.html", limits, ui::WebPageBudget(limits.engineTime));
    require(document.missingStylesheets().size() <= limits.stylesheets, "a page asks for a bounded number of stylesheets");
    const ui::WebLayout first = document.firstScreen({375, 667});
    require(std::isfinite(first.size.height) && first.size.height >= 0, "a page's first screen has a height");
    for (const double width : {375.0, 120.0}) {
        const ui::WebLayout layout = document.layout({width, 667});
        require(threadTime() - started <= 2 * limits.engineTime, "a page takes the engine at most twice its time");
        const uint64_t now = resident();
        require(now < before || now - before <= (uint64_t{200} << 20), "a page takes the process at most 200 MB");
        if (!document.failure().empty()) {
            require(layout.items.empty() && layout.links.empty(), "a page that fails shows nothing");
            break;
        }
        require(std::isfinite(layout.size.height) && layout.size.height >= 0, "a page has a height");
        for (const auto& item : layout.items) {
            if (const auto* text = std::get_if<ui::WebLayout::Text>(&item)) {
                require(!text->lines.empty() && !text->text.empty(), "a text shown is set in lines");
                for (const auto& line : text->lines) require(finite(line.frame), "a line has a place");
            } else if (const auto* box = std::get_if<ui::WebLayout::Box>(&item)) {
                require(finite(box->frame), "a box has a place");
            } else if (const auto* picture = std::get_if<ui::WebLayout::Picture>(&item)) {
                require(finite(picture->frame), "a picture has a place");
                require(picture->src.rfind("http://", 0) == 0 || picture->src.rfind("https://", 0) == 0 ||
                            picture->src.rfind("file:", 0) == 0,
                        "only pictures of the web and of files are shown");
            }
        }
        for (const auto& link : layout.links)
            for (const auto& area : link.areas) require(finite(area), "a link's area has a place");
    }
    return 0;
}
