#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace zarv::bench {

// The fastest of a few rounds of f, in seconds: a figure a benchmark prints beside its verdict,
// never one that it judges (a best of rounds taken apart from the other side's flips with
// whatever else the machine runs).
template <class F>
double bestOf(F f, int rounds = 5) {
    double fastest = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f());
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return fastest;
}

// Runs the benchmarks the command line asks for (all of them by default).
inline void runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// What one round cost, in seconds: its wall time, and the processor time of the whole process
// (every thread) meanwhile in its two parts, user (the program's own work) and system (the
// kernel's for it: reads, and the first touch of fresh memory).
struct RoundCost {
    double wall = 0;
    double user = 0;
    double system = 0;
    double processor() const { return user + system; }
};

namespace detail {

inline RoundCost processorNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return RoundCost{0, seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

struct NoWork {
    void operator()() const {}
};

}  // namespace detail

// The cost of one call of g.
template <class G>
RoundCost costOf(G&& g) {
    const RoundCost before = detail::processorNow();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(g());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const RoundCost after = detail::processorNow();
    return RoundCost{wall, after.user - before.user, after.system - before.system};
}

inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The rounds of the two sides of a comparison, in pairs: measured[k] beside baseline[k].
struct PairedRounds {
    std::vector<RoundCost> measured;
    std::vector<RoundCost> baseline;

    size_t pairs() const { return std::min(measured.size(), baseline.size()); }
    // Each pair's ratio of measured to baseline in the figure `of` picks (a pair whose baseline
    // took none of it is left out).
    template <class Of>
    std::vector<double> ratios(Of of) const {
        std::vector<double> out;
        for (size_t k = 0; k < pairs(); ++k)
            if (of(baseline[k]) > 0) out.push_back(of(measured[k]) / of(baseline[k]));
        return out;
    }
    template <class Of>
    static double median(const std::vector<RoundCost>& side, Of of) {
        std::vector<double> values;
        for (const auto& cost : side) values.push_back(of(cost));
        return medianOf(values);
    }
};

inline double wallOf(const RoundCost& c) { return c.wall; }
inline double processorOf(const RoundCost& c) { return c.processor(); }
inline double userOf(const RoundCost& c) { return c.user; }

// Replaces what a round works on with a fresh one from make, the old one going first: the memory
// it gives back is taken again by the new one, not by the timed round after it.
template <class P, class Make>
void renew(P& held, Make make) {
    held = nullptr;
    held = make();
}

// `rounds` pairs of one round of f and one of baseline, back to back, the side that goes first
// taking turns: neither always runs on what the other left warm, and whatever else the machine
// runs meanwhile weighs on both alike, so that the ratio of a pair holds where the times swing.
// beforeF runs before each round of f, and beforeBaseline before each of the baseline, right
// before it and outside its cost (what the round needs made fresh, say).
template <class F, class B, class BeforeF = detail::NoWork, class BeforeB = detail::NoWork>
PairedRounds pairedRounds(F&& f, B&& baseline, int rounds, BeforeF beforeF = {}, BeforeB beforeBaseline = {}) {
    PairedRounds out;
    auto measuredRound = [&] {
        beforeF();
        out.measured.push_back(costOf(f));
    };
    auto baselineRound = [&] {
        beforeBaseline();
        out.baseline.push_back(costOf(baseline));
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            measuredRound();
            baselineRound();
        } else {
            baselineRound();
            measuredRound();
        }
    }
    return out;
}

// Judges the median of the pairs' ratios of wall time against wallGoal and, given a
// processorGoal, the median of their ratios of processor time against that: "<what> against
// <baselineWhat>: median ratio R of N paired rounds (goal at most T): met" (or "NOT MET"), one line
// per judged ratio, after a line with both sides' medians and both median ratios. Answers the
// program's exit code: 0 when every judged ratio is met.
inline int pairedMedianReport(const char* what, const char* baselineWhat, double wallGoal, const PairedRounds& rounds,
                              std::optional<double> processorGoal = std::nullopt) {
    const auto wallRatios = rounds.ratios(wallOf), processorRatios = rounds.ratios(processorOf);
    std::printf("%zu paired rounds: %s median %.2f ms (processor %.2f ms); %s median %.2f ms (processor %.2f ms); median ratio "
                "%.2f, of the processor times %.2f\n",
                rounds.pairs(), what, PairedRounds::median(rounds.measured, wallOf) * 1000,
                PairedRounds::median(rounds.measured, processorOf) * 1000, baselineWhat,
                PairedRounds::median(rounds.baseline, wallOf) * 1000, PairedRounds::median(rounds.baseline, processorOf) * 1000,
                medianOf(wallRatios), medianOf(processorRatios));
    auto judge = [&](const char* which, const std::vector<double>& ratios, double goal) {
        const double ratio = medianOf(ratios);
        const bool met = !ratios.empty() && ratio <= goal;
        std::printf("%s against %s%s: median ratio %.2f of %zu paired rounds (goal at most %g): %s\n", what, baselineWhat, which,
                    ratio, ratios.size(), goal, met ? "met" : "NOT MET");
        return met;
    };
    bool met = judge("", wallRatios, wallGoal);
    if (processorGoal) met = judge(", processor time", processorRatios, *processorGoal) && met;
    return met ? 0 : 1;
}

}  // namespace zarv::bench
