#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Calendar fields of one instant in the current time zone. month is 1-12, weekday 1 (Sunday)
// to 7 (Saturday), as the platform's calendar counts them.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
};

// The user's locale, time zone and calendar (Gregorian unless the locale says otherwise).
//
// Process-wide settings, "zh_CN" and "Asia/Shanghai" by default; the environment variables
// ZARV_LOCALE and TZ override the defaults when they name a known locale or zone. Tests inject
// other settings with setCurrent() / setTimeZone(). Instants are seconds since 1970 (UTC); the
// current time is the main run loop's wallNow(), never the system clock.
//
// All calls are thread-safe.
class Locale {
public:
    // Answers false (and keeps the previous setting) for an empty or malformed id.
    static bool setCurrent(std::string_view localeId);
    // Answers false (and keeps the previous setting) for a zone ICU does not know.
    static bool setTimeZone(std::string_view zoneId);
    // Back to the defaults (environment, else zh_CN and Asia/Shanghai).
    static void resetToDefaults();

    static std::string current();
    static std::string timeZone();

    // True when the locale's preferred hour pattern (skeleton "j") carries a day-period field.
    static bool uses12HourClock();

    // Formats an instant with a UTS #35 pattern ("yyyy-MM-dd HH:mm") in the current locale and zone.
    static std::string format(std::string_view pattern, double secondsSince1970);
    static std::string format(std::string_view pattern, int64_t secondsSince1970);
    // Reads text written with a UTS #35 pattern, strictly and as a whole; in the current zone, or
    // in GMT when asked. Nothing when the text does not fit the pattern.
    static std::optional<double> parse(std::string_view pattern, std::string_view text, bool inGMT = false);

    static DateComponents components(double secondsSince1970);
    // The zone's offset from GMT at that instant, summer time included, in seconds.
    static int64_t zoneOffset(double secondsSince1970);
    // The start (local midnight, or the first valid time after it) of the instant's calendar day.
    static double startOfDay(double secondsSince1970);
    static bool isSameDay(double a, double b);
    // The same wall-clock time `days` calendar days later (negative: earlier).
    static double addingDays(double secondsSince1970, int days);
};

// Conversions between the run loop's wall time and seconds since 1970.
inline double secondsSince1970(std::chrono::system_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}
// Seconds beyond ±9e9 (about the years 1685 and 2255, inside what the clock's nanoseconds hold,
// with room to add to them) are clamped to it, and NaN gives 1970.
inline std::chrono::system_clock::time_point wallTimeFromSeconds(double seconds) {
    constexpr double kLimit = 9.0e9;
    seconds = seconds == seconds ? std::clamp(seconds, -kLimit, kLimit) : 0.0;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
}

}  // namespace fnd
