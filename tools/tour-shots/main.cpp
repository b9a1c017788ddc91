// zarv-shot-compare: compares two folders of tour shots (NAME.png, as `make run` writes them into
// build/demo-tour) file by file. A pixel differs when one of its four channels (straight RGBA)
// differs by more than the channel tolerance; a shot is over the tolerance when its pictures differ
// in size or more than the share tolerance of its pixels differ. Prints one line a shot (its
// largest channel difference and the share of its pixels that differ), then the shots over the
// tolerance and those found on one side only. Exit status 0 when every shot is within the
// tolerance, 1 when one is not or is missing on one side, 2 for bad arguments or a shot that does
// not read. With --diff OUT, each shot over the tolerance is also written to OUT as the second
// side's picture, faded, with the pixels beyond the channel tolerance in red: where to look. With
// --varying FILE (shot names, one a line, # for comments), the shots it names are those that
// differ from run to run of the same build (the run's clock in texts, a live camera, a playing
// video): over the tolerance they are listed apart, to be looked at in their --diff pictures, and
// do not make the exit status 1.
//   zarv-shot-compare [--channel N] [--share PERCENT] [--quiet] [--diff OUT] [--varying FILE] DIR_A DIR_B
// Defaults: --channel 8 --share 0.5 (a channel may differ by up to 8 of 255, and up to 0.5 % of a
// shot's pixels beyond that).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "ui/Image.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> shotNames(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

struct Difference {
    bool sameSize = true;
    int maxChannel = 0;       // the largest difference of one channel, 0…255
    double sharePercent = 0;  // pixels with a channel beyond the tolerance, % of the shot
};

Difference compare(const ui::Image& a, const ui::Image& b, int channelTolerance) {
    Difference d;
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) {
        d.sameSize = false;
        d.maxChannel = 255;
        d.sharePercent = 100;
        return d;
    }
    const auto& pa = a.rgba();
    const auto& pb = b.rgba();
    const size_t pixels = pa.size() / 4;
    size_t beyond = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pa[i * 4 + c]) - int(pb[i * 4 + c])));
        d.maxChannel = std::max(d.maxChannel, worst);
        if (worst > channelTolerance) ++beyond;
    }
    d.sharePercent = pixels ? 100.0 * static_cast<double>(beyond) / static_cast<double>(pixels) : 0;
    return d;
}

// b faded to a quarter of its contrast over white, with the pixels beyond the tolerance in red.
ui::ImagePtr differenceMap(const ui::Image& a, const ui::Image& b, int channelTolerance) {
    std::vector<uint8_t> out(b.rgba());
    const auto& pa = a.rgba();
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(pa[i + c]) - int(out[i + c])));
        if (worst > channelTolerance) {
            out[i] = 255, out[i + 1] = 0, out[i + 2] = 0, out[i + 3] = 255;
        } else {
            for (size_t c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>(191 + out[i + c] / 4);
            out[i + 3] = 255;
        }
    }
    return ui::Image::fromRGBA(b.pixelWidth(), b.pixelHeight(), std::move(out));
}

// The shot names of a --varying file: the first word of each line, # starting a comment.
std::optional<std::set<std::string>> varyingShots(const std::string& file) {
    const auto text = fnd::Files::readFile(file);
    if (!text) return std::nullopt;
    std::set<std::string> names;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        if (words >> name) names.insert(name);
    }
    return names;
}

int usage() {
    std::fprintf(stderr,
                 "usage: zarv-shot-compare [--channel N] [--share PERCENT] [--quiet] [--diff OUT] [--varying FILE] DIR_A DIR_B (folders of PNG "
                 "shots)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int channelTolerance = 8;
    double shareTolerance = 0.5;
    bool quiet = false;
    std::string diffDir;
    std::set<std::string> varying;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--channel" || arg == "--share") && i + 1 < argc) {
            char* end = nullptr;
            const double value = std::strtod(argv[++i], &end);
            if (!end || *end || value < 0) return usage();
            if (arg == "--channel")
                channelTolerance = static_cast<int>(value);
            else
                shareTolerance = value;
        } else if (arg == "--varying" && i + 1 < argc) {
            auto names = varyingShots(argv[++i]);
            if (!names) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            varying = std::move(*names);
        } else if (arg == "--diff" && i + 1 < argc) {
            diffDir = argv[++i];
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            dirs.push_back(arg);
        }
    }
    if (dirs.size() != 2 || !fs::is_directory(dirs[0]) || !fs::is_directory(dirs[1])) return usage();

    const auto namesA = shotNames(dirs[0]), namesB = shotNames(dirs[1]);
    std::set<std::string> names = namesA;
    names.insert(namesB.begin(), namesB.end());
    std::vector<std::string> over, overVarying, missing;
    size_t compared = 0, identical = 0;
    for (const auto& name : names) {
        if (!namesA.count(name) || !namesB.count(name)) {
            missing.push_back(name + " (only in " + (namesA.count(name) ? dirs[0] : dirs[1]) + ")");
            continue;
        }
        std::string error;
        const auto a = ui::Image::fromFile((fs::path(dirs[0]) / name).string(), &error);
        if (!a) {
            std::fprintf(stderr, "%s: %s\n", (fs::path(dirs[0]) / name).c_str(), error.c_str());
            return 2;
        }
        const auto b = ui::Image::fromFile((fs::path(dirs[1]) / name).string(), &error);
        if (!b) {
            std::fprintf(stderr, "%s: %s\n", (fs::path(dirs[1]) / name).c_str(), error.c_str());
            return 2;
        }
        const Difference d = compare(*a, *b, channelTolerance);
        ++compared;
        if (d.maxChannel == 0) ++identical;
        const bool within = d.sameSize && d.sharePercent <= shareTolerance;
        if (!within) (varying.count(name) ? overVarying : over).push_back(name);
        if (!within && d.sameSize && !diffDir.empty()) {
            std::error_code ec;
            fs::create_directories(diffDir, ec);
            const auto map = differenceMap(*a, *b, channelTolerance);
            if (!fnd::Files::writeFileAtomically(fs::path(diffDir) / name, map->pngData())) {
                std::fprintf(stderr, "cannot write %s\n", (fs::path(diffDir) / name).c_str());
                return 2;
            }
        }
        if (!quiet || !within) {
            if (d.sameSize)
                std::printf("%-48s max %3d  beyond %d: %7.3f%%%s\n", name.c_str(), d.maxChannel, channelTolerance, d.sharePercent,
                            within ? "" : varying.count(name) ? "  over (varies run to run)" : "  OVER");
            else
                std::printf("%-48s sizes differ: %d x %d against %d x %d  OVER\n", name.c_str(), a->pixelWidth(), a->pixelHeight(),
                            b->pixelWidth(), b->pixelHeight());
        }
    }
    std::printf("\n%zu shots compared, %zu identical, %zu over the tolerance (a channel beyond %d on more than %g%% of the pixels)",
                compared, identical, over.size(), channelTolerance, shareTolerance);
    if (!overVarying.empty()) std::printf(", and %zu of the shots that vary run to run", overVarying.size());
    std::printf("\n");
    for (const auto& name : over) std::printf("  over: %s\n", name.c_str());
    for (const auto& name : overVarying) std::printf("  over, but varies run to run (look at its difference): %s\n", name.c_str());
    for (const auto& name : missing) std::printf("  missing: %s\n", name.c_str());
    return over.empty() && missing.empty() ? 0 : 1;
}
