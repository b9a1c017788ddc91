#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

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

// The same in processor time of the whole process (every thread), for work spread over threads:
// what it costs, whatever else the machine runs meanwhile.
template <class F>
double bestOfProcessorTime(F f, int rounds = 5) {
    auto cpu = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    };
    double fastest = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double start = cpu();
        benchmark::DoNotOptimize(f());
        fastest = std::min(fastest, cpu() - start);
    }
    return fastest;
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

}  // namespace zarv::bench
