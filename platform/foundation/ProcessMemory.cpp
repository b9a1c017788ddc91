/*
 * Reads memory figures from the kernel's status text and tunes glibc's allocator; without glibc
 * the two allocator calls do nothing.
 */
#include "foundation/ProcessMemory.h"

#include <malloc.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace fnd {

namespace {

// "VmRSS:	  123456 kB" → bytes.
std::optional<uint64_t> kilobytesField(const std::string& line, const std::string& name) {
    if (line.rfind(name, 0) != 0) return std::nullopt;
    std::istringstream in(line.substr(name.size()));
    uint64_t kb = 0;
    std::string unit;
    // A missing number or another unit counts as no value.
    if (!(in >> kb >> unit) || unit != "kB") return std::nullopt;
    // For example, 123456 kB gives 126418944 bytes.
    return kb * 1024;
}

}  // namespace

std::optional<ProcessMemory::Usage> ProcessMemory::usage() {
    std::ifstream status("/proc/self/status");
    if (!status) return std::nullopt;
    Usage usage;
    bool rss = false, hwm = false;
    for (std::string line; std::getline(status, line);) {
        if (auto v = kilobytesField(line, "VmRSS:")) usage.residentBytes = *v, rss = true;
        else if (auto w = kilobytesField(line, "VmHWM:")) usage.peakResidentBytes = *w, hwm = true;
    }
    // Both fields are required, so a caller does not mistake a missing one for zero.
    if (!rss || !hwm) return std::nullopt;
    return usage;
}

void ProcessMemory::limitRetainedMemory() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_ARENA_MAX, kMaxArenas);
        // Setting this by hand also stops glibc from raising the threshold by itself.
        mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    });
#endif
}

void ProcessMemory::releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace fnd
