#pragma once

#include <cstdint>

namespace media {

// A time as a count of units of 1 / timescale seconds; a timescale of 0 is an unknown time.
struct CMTime {
    int64_t value = 0;
    int32_t timescale = 0;

    double seconds() const { return timescale ? double(value) / timescale : 0; }
    static CMTime make(double seconds, int32_t timescale) {
        return {static_cast<int64_t>(seconds * timescale + (seconds >= 0 ? 0.5 : -0.5)), timescale};
    }
};

}  // namespace media
