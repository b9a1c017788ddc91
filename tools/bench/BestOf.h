#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace zarv::bench {

// The fastest of a few rounds of f, in seconds: the figure two benchmarks of one run compare.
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

// The processor time of the whole process in its two parts, in seconds: user (the program's own
// work) and system (the kernel's for it: reads, and the first touch of fresh memory).
struct ProcessorTime {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};

// The round of f with the least processor time, of a few.
template <class F>
ProcessorTime leastProcessorTime(F f, int rounds = 5) {
    auto now = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        return ProcessorTime{seconds(usage.ru_utime), seconds(usage.ru_stime)};
    };
    ProcessorTime least{1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        const ProcessorTime start = now();
        benchmark::DoNotOptimize(f());
        const ProcessorTime end = now();
        const ProcessorTime spent{end.user - start.user, end.system - start.system};
        if (spent.total() < least.total()) least = spent;
    }
    return least;
}

// The same as bestOf in processor time of the whole process (every thread), for work spread over
// threads: what it costs, whatever else the machine runs meanwhile.
template <class F>
double bestOfProcessorTime(F f, int rounds = 5) {
    return leastProcessorTime(f, rounds).total();
}

// Runs the benchmarks the command line asks for (all of them by default).
inline void runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Prints "<what> M ms, <baselineWhat> B ms: R times (target at most T): met" (or "NOT MET") for
// times in seconds, and returns the program's exit code: 0 when measured / baseline is at most
// target, else 1.
inline int ratioReport(const char* what, const char* baselineWhat, double target, double measured, double baseline) {
    const double ratio = measured / baseline;
    const bool met = ratio <= target;
    std::printf("%s %.1f ms, %s %.1f ms: %.2f times (target at most %g): %s\n", what, measured * 1000, baselineWhat,
                baseline * 1000, ratio, target, met ? "met" : "NOT MET");
    return met ? 0 : 1;
}

// Times (seconds) of the two sides of a comparison, measured in turns: a round of one, then a round
// of the other, so that whatever else the machine runs meanwhile weighs on both alike.
struct Interleaved {
    std::vector<double> measured;
    std::vector<double> baseline;
};

// The seconds one call of g takes.
template <class G>
double secondsOf(G&& g) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(g());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `rounds` turns of f and of baseline; `beforeEach` runs before each round of f, outside the time.
template <class F, class B, class Before>
Interleaved interleaved(F f, B baseline, int rounds, Before beforeEach) {
    Interleaved out;
    for (int round = 0; round < rounds; ++round) {
        beforeEach();
        out.measured.push_back(secondsOf(f));
        out.baseline.push_back(secondsOf(baseline));
    }
    return out;
}

// `rounds` pairs of one round of f and one of baseline, back to back, the side that goes first
// taking turns (so that neither always runs on what the other left warm).
template <class F, class B>
Interleaved pairedRounds(F f, B baseline, int rounds) {
    Interleaved out;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            out.measured.push_back(secondsOf(f));
            out.baseline.push_back(secondsOf(baseline));
        } else {
            out.baseline.push_back(secondsOf(baseline));
            out.measured.push_back(secondsOf(f));
        }
    }
    return out;
}

inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Prints the best and the median of both sides and the median of the rounds' ratios, then the
// ratio of the bests as ratioReport does, and answers its exit code.
inline int interleavedReport(const char* what, const char* baselineWhat, double target, const Interleaved& times) {
    std::vector<double> ratios;
    for (size_t k = 0; k < times.measured.size() && k < times.baseline.size(); ++k)
        ratios.push_back(times.measured[k] / times.baseline[k]);
    const auto best = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
    std::printf("%zu rounds in turns: %s best %.2f ms, median %.2f ms; %s best %.2f ms, median %.2f ms; median ratio %.2f\n",
                ratios.size(), what, best(times.measured) * 1000, medianOf(times.measured) * 1000, baselineWhat,
                best(times.baseline) * 1000, medianOf(times.baseline) * 1000, medianOf(ratios));
    return ratioReport(what, baselineWhat, target, best(times.measured), best(times.baseline));
}

// Prints the rounds as interleavedReport does, then judges the median of the rounds' ratios (each
// round of f against the round of the baseline beside it): "<what>: median ratio R of N paired
// rounds (goal at most T): met" (or "NOT MET"). Answers the program's exit code.
inline int pairedMedianReport(const char* what, const char* baselineWhat, double target, const Interleaved& times) {
    std::vector<double> ratios;
    for (size_t k = 0; k < times.measured.size() && k < times.baseline.size(); ++k)
        ratios.push_back(times.measured[k] / times.baseline[k]);
    const auto best = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
    std::printf("%zu rounds in turns: %s best %.2f ms, median %.2f ms; %s best %.2f ms, median %.2f ms; ratio of the bests %.2f\n",
                ratios.size(), what, best(times.measured) * 1000, medianOf(times.measured) * 1000, baselineWhat,
                best(times.baseline) * 1000, medianOf(times.baseline) * 1000,
                best(times.baseline) > 0 ? best(times.measured) / best(times.baseline) : 0.0);
    const double ratio = medianOf(ratios);
    const bool met = !ratios.empty() && ratio <= target;
    std::printf("%s against %s: median ratio %.2f of %zu paired rounds (goal at most %g): %s\n", what, baselineWhat, ratio,
                ratios.size(), target, met ? "met" : "NOT MET");
    return met ? 0 : 1;
}

}  // namespace zarv::bench
