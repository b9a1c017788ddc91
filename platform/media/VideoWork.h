#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace media {

// What the video players' threads have done since the process started, counted as it happens:
// frames decoded, pictures made of them, pixels copied or written into new memory, seeks, and
// the times one thread woke another. Relaxed counters, a few adds a frame, always on. Benchmarks
// and tests take the difference over what they measure (Counts::since), so that a run that did
// more than one decode and one conversion a frame shows where the rest went.
class VideoWork {
public:
    enum Counter : int {
        // Frames out of the decoder, made into pictures or passed over.
        Decoded,
        // Frames converted to RGBA pictures.
        Converted,
        // Pictures whose pixels were copied after their conversion (turned upright).
        Copied,
        // Conversions into memory that no picture had used before: its pages are touched for the
        // first time, which costs about as much as the conversion.
        FreshPixels,
        // Decoders moved to another place: what follows is decoded again from a key frame.
        Seeks,
        // Tasks a decoding worker handed to the main loop (each may wake it).
        HandedToMain,
        // Times a decoding worker that had nothing to do was woken to go on.
        WorkerWakeups,
        kCounters
    };

    struct Counts {
        std::array<uint64_t, kCounters> values{};
        uint64_t operator[](Counter c) const { return values[c]; }
        // What was counted from `before` to these counts.
        Counts since(const Counts& before) const {
            Counts out;
            for (int i = 0; i < kCounters; ++i) out.values[i] = values[i] - before.values[i];
            return out;
        }
    };

    static void add(Counter c, uint64_t n = 1) { counters()[c].fetch_add(n, std::memory_order_relaxed); }
    static Counts now() {
        Counts out;
        for (int i = 0; i < kCounters; ++i) out.values[i] = counters()[i].load(std::memory_order_relaxed);
        return out;
    }

private:
    static std::array<std::atomic<uint64_t>, kCounters>& counters() {
        static std::array<std::atomic<uint64_t>, kCounters> values{};
        return values;
    }
};

}  // namespace media
