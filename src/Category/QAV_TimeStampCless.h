#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zarv {

// The form of a timestamp text: 0 relative age (posts, replies), 1 chat form, 2 date and time
// (log lines, logistics steps, coin records), 3 month and day, 4 full Chinese date, 5 ISO date.
using TimeStampType = int32_t;

// Turns server timestamps (seconds, milliseconds or microseconds since 1970) into display texts,
// in the current locale and time zone (fnd::Locale) against the run loop's wall time.
class QAV_TimeStampCless {
public:
    using Date = std::chrono::system_clock::time_point;

    static std::string qavTimeStampWith(TimeStampType type, int64_t timestamp);
    // True when the user's locale uses a 12-hour clock.
    static bool hasAMPM();

    static bool isEqualToDateIgnoringTime(Date date);
    static bool isToday(Date date);
    static bool isYesterday(Date date);
    // Now plus that many calendar days.
    static Date dateByAddingDays(int64_t days);

    static int hour(Date date);
    static int minute(Date date);
    static int seconds(Date date);
    static int year(Date date);
    static int month(Date date);
    static int day(Date date);
};

}  // namespace zarv
