#pragma once

#include <cstdint>
#include <string>

namespace demo {

// Moves the demo data's times to the run. The data is written as of one instant (its `dataTime`,
// milliseconds since 1970); a run that starts at `now` shows every time of the data moved by
// now - dataTime, so that a post written an hour before the data's instant reads "1小时前".
// Times are the millisecond values of the keys "ct", "time" and "up". A default shift moves nothing.
class TimeShift {
public:
    TimeShift() = default;
    TimeShift(int64_t dataTimeMs, int64_t nowMs) : offset_(nowMs - dataTimeMs) {}

    int64_t offset() const { return offset_; }
    int64_t shift(int64_t dataMs) const { return dataMs + offset_; }

    // Moves, in JSON text, the millisecond times (13 digits) of the time keys; the text keeps its
    // layout otherwise.
    void shiftText(std::string& json) const;
    static bool isTimeKey(const std::string& key);

private:
    int64_t offset_ = 0;
};

}  // namespace demo
