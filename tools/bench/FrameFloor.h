#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BestOf.h"

namespace zarv::bench {

// The floor under any frame of width × height device pixels: the time, in milliseconds, to copy
// one whole frame's pixels (4 bytes a pixel) from one buffer to another, as a frame that changed
// everywhere must at least hand its pixels on. The median of rounds copies, both buffers touched
// before the first, so that no round pays for fresh memory. Measured in the run that measures the
// frames, so that the frames' figures can be read as multiples of it on whatever the machine runs.
inline double frameFloorMs(int width, int height, int rounds = 201) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::vector<uint8_t> from(bytes), to(bytes);
    for (size_t i = 0; i < bytes; ++i) from[i] = static_cast<uint8_t>(i * 131u);
    std::memset(to.data(), 0, bytes);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(rounds));
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return medianOf(times);
}

}  // namespace zarv::bench
