#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zarv::bench {

// "20 answered 411, closed; 3 no answer, open": how many of each kind, in the order first met.
inline std::string tally(const std::vector<std::string>& kinds) {
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& kind : kinds) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == kind; });
        if (it == counts.end()) counts.emplace_back(kind, 1);
        else ++it->second;
    }
    std::string text;
    for (const auto& [kind, count] : counts) text += (text.empty() ? "" : "; ") + std::to_string(count) + " " + kind;
    return text;
}

}  // namespace zarv::bench
