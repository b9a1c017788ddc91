#pragma once

#include <chrono>
#include <cstdio>
#include <vector>

#include "BestOf.h"

namespace zarv::bench {

// `rounds` pairs of one round of f and one of baseline, back to back, the side that goes first
// taking turns (so that neither always runs on what the other left warm).
template <class F, class B>
Interleaved pairedRounds(F f, B baseline, int rounds) {
    auto time = [](auto&& g) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Interleaved out;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            out.measured.push_back(time(f));
            out.baseline.push_back(time(baseline));
        } else {
            out.baseline.push_back(time(baseline));
            out.measured.push_back(time(f));
        }
    }
    return out;
}

// The verdict of a comparison measured in paired rounds: the median of the rounds' ratios. A burst of other work on the machine weighs on
// one round's pair alike, or spoils one ratio that the median leaves out.
struct PairedVerdict {
    double measuredMedian = 0;
    double baselineMedian = 0;
    double ratio = 0;
};

inline PairedVerdict pairedVerdict(const Interleaved& times) {
    std::vector<double> ratios;
    for (size_t k = 0; k < times.measured.size() && k < times.baseline.size(); ++k)
        if (times.baseline[k] > 0) ratios.push_back(times.measured[k] / times.baseline[k]);
    return {medianOf(times.measured), medianOf(times.baseline), medianOf(ratios)};
}

// Prints "<n> paired rounds: <what> median M ms, <baselineWhat> median B ms: median ratio R
// (target at most T): met" (or "NOT MET") and answers the program's exit code.
inline int pairedReport(const char* what, const char* baselineWhat, double target, const Interleaved& times) {
    const PairedVerdict v = pairedVerdict(times);
    const bool met = v.ratio <= target;
    std::printf("%zu paired rounds: %s median %.3f ms, %s median %.3f ms: median ratio %.2f (target at most %g): %s\n",
                times.measured.size(), what, v.measuredMedian * 1000, baselineWhat, v.baselineMedian * 1000, v.ratio,
                target, met ? "met" : "NOT MET");
    return met ? 0 : 1;
}

}  // namespace zarv::bench
