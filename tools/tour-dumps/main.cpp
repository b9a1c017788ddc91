// zarv-dump-compare: compares two folders of view dumps (`dump NAME` of zarv-sim, NAME.json) step
// by step, as tools/tour-dumps/compare writes them for two builds, and prints per step the views
// whose texts, frames or visibility differ. Exit status 0 when every step compares equal, 1 when
// one differs or is missing on one side, 2 for bad arguments or a dump that does not read.
//   zarv-dump-compare [--all] DIR_A DIR_B
#include "DumpComparison.h"

#include "foundation/Files.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

namespace fs = std::filesystem;

namespace {

std::set<std::string> dumpNames(const fs::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    return names;
}

// The class of the page on top: the last page root in the tree, depth first.
std::string topPage(const fnd::Value& node) {
    std::string page = node.get("page").stringValue();
    for (const auto& child : node.get("children").items())
        if (auto inner = topPage(child); !inner.empty() && !child.get("hidden").boolValue()) page = inner;
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    bool all = false;
    std::vector<std::string> dirs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--all") all = true;
        else dirs.push_back(arg);
    }
    if (dirs.size() != 2 || !fs::is_directory(dirs[0]) || !fs::is_directory(dirs[1])) {
        std::cerr << "usage: zarv-dump-compare [--all] DIR_A DIR_B (folders of NAME.json view dumps)\n";
        return 2;
    }
    const auto namesA = dumpNames(dirs[0]), namesB = dumpNames(dirs[1]);
    std::set<std::string> names = namesA;
    names.insert(namesB.begin(), namesB.end());
    const sim::DumpComparison comparison(sim::DumpComparison::acrossBuilds());
    size_t compared = 0, differing = 0;
    for (const auto& name : names) {
        if (!namesA.count(name) || !namesB.count(name)) {
            std::cout << name << ": only in " << (namesA.count(name) ? dirs[0] : dirs[1]) << "\n";
            ++differing;
            continue;
        }
        fnd::Value dumps[2];
        for (int side = 0; side < 2; ++side) {
            const auto path = fs::path(dirs[side]) / (name + ".json");
            std::string error;
            dumps[side] = fnd::Value::fromJSON(fnd::Files::readFile(path).value_or(""), &error);
            if (!dumps[side].isDictionary()) {
                std::cerr << "zarv-dump-compare: " << path.string() << " is no view dump " << error << "\n";
                return 2;
            }
        }
        ++compared;
        const auto differences = comparison.compare(dumps[0], dumps[1]);
        if (differences.empty()) continue;
        ++differing;
        std::cout << name << " (" << topPage(dumps[0]) << "): " << differences.size() << " difference"
                  << (differences.size() == 1 ? "" : "s") << "\n";
        const size_t shown = all ? differences.size() : std::min<size_t>(differences.size(), 25);
        std::string page = "\x01";
        for (size_t i = 0; i < shown; ++i) {
            const auto& d = differences[i];
            if (d.page != page) std::cout << "  on " << (d.page.empty() ? "the window" : d.page) << ":\n";
            page = d.page;
            std::cout << "    " << d.toString() << "\n";
        }
        if (shown < differences.size()) std::cout << "    … and " << differences.size() - shown << " more (--all)\n";
    }
    std::cout << compared << " steps compared, " << differing << " differ\n";
    return differing ? 1 : 0;
}
