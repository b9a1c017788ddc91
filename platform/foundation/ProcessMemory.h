#pragma once

#include <cstdint>
#include <optional>

namespace fnd {

// The process's memory as the system counts it, and the C library's hold on memory it was given
// back.
class ProcessMemory {
public:
    struct Usage {
        uint64_t residentBytes = 0;      // VmRSS: resident now
        uint64_t peakResidentBytes = 0;  // VmHWM: the most that was resident at once
    };
    // From /proc/self/status; nothing where it cannot be read.
    static std::optional<Usage> usage();

    // Keeps what the C library's allocator holds on to after a free small. Each thread would get
    // an arena of its own (up to eight a core), and what a worker's job frees there (picture
    // decoding, video frames, HTTP transfers) stays with that arena; so the threads share a few
    // arenas. A large block is mapped on its own and given back when freed: left to itself the
    // allocator raises that size to the largest block freed so far (up to 32 MB after a few
    // pictures), and later pictures and frames then come from the heaps, which seldom shrink.
    // Called once at the start, before the workers start; later calls change nothing.
    static void limitRetainedMemory();
    // Hands the memory that was freed back to the system, in every arena (pages of free blocks
    // inside the heap included). For the end of a job that allocated much and freed it all.
    static void releaseFreeMemory();

    static constexpr int kMaxArenas = 2;
    static constexpr int kOwnMappingBytes = 1 << 20;
};

}  // namespace fnd
