#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

}  // namespace zarv::bench
