/*
 * Formats server timestamps for display and answers calendar questions about dates, taking the
 * current time from the main run loop. qavTimeStampWith brings the number down to seconds and
 * picks a form by type; the relative and chat forms also compare it with the current time. The
 * date helpers convert a time point to seconds and leave calendar and zone work to Locale.
 */
#include "Category/QAV_TimeStampCless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/Locale.h"
#include "foundation/RunLoop.h"

namespace zarv {

namespace {

using fnd::Locale;

double nowSeconds() { return fnd::secondsSince1970(fnd::RunLoop::main().wallNow()); }

double toSeconds(QAV_TimeStampCless::Date date) { return fnd::secondsSince1970(date); }

// Millisecond and microsecond values (more than ten digits) come down to seconds.
int64_t normalizedSeconds(int64_t t) {
    while (t > 9999999999LL) t /= 10;
    // 1700000000000 has thirteen digits and reaches 1700000000 after three divisions. Fractions of
    // a second are dropped, and negative values pass unchanged.
    return t;
}

std::string relativeAge(double t) {
    double now = nowSeconds();
    // Both instants as local wall-clock readings.
    double age = (now + static_cast<double>(Locale::zoneOffset(now))) - (t + static_cast<double>(Locale::zoneOffset(t)));
    // Each instant carries its own zone offset, so a daylight-saving change between the two shifts
    // the age by that change.
    age = std::trunc(age);
    // Clamped before the cast, because converting a double outside the int32_t range is undefined.
    int32_t seconds = age >= static_cast<double>(std::numeric_limits<int32_t>::max())   ? std::numeric_limits<int32_t>::max()
                      : age <= static_cast<double>(std::numeric_limits<int32_t>::min()) ? std::numeric_limits<int32_t>::min()
                                                                                        : static_cast<int32_t>(age);
    char buf[64];
    // Whole units are rounded down: 90000 seconds show as 1 day, 7300 as 2 hours and 119 as 1
    // minute. Anything under 60, including the negative age of a future time, reads as "刚刚".
    if (seconds > 3599 && seconds >= 86400) {
        std::snprintf(buf, sizeof buf, "%d天前", seconds / 86400);
    } else if (seconds > 3599) {
        std::snprintf(buf, sizeof buf, "%d小时前", seconds / 3600);
    } else if (seconds >= 60) {
        std::snprintf(buf, sizeof buf, "%d分钟前", seconds / 60);
    } else {
        return "刚刚";
    }
    return buf;
}

std::string chatForm(double t) {
    // With the day-period marker the hour is the 12-hour one; without it, the 24-hour one, so a
    // time never reads as another.
    std::string clock;
    if (QAV_TimeStampCless::hasAMPM()) {
        // Hours 0 to 11 take the morning marker, 12 to 23 the afternoon one.
        clock = (Locale::components(t).hour <= 11 ? "上午" : "下午") + Locale::format("hh:mm", t);
    } else {
        clock = Locale::format("HH:mm", t);
    }
    double now = nowSeconds();
    if (Locale::isSameDay(t, now)) return clock;
    // Days other than today and yesterday, future ones included, fall through to the full date.
    if (Locale::isSameDay(t, Locale::addingDays(now, -1))) return "昨天 " + clock;
    fnd::DateComponents c = Locale::components(t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d年%d月%d日 ", c.year, c.month, c.day);
    return buf + clock;
}

}  // namespace

std::string QAV_TimeStampCless::qavTimeStampWith(TimeStampType type, int64_t timestamp) {
    // Zero counts as no timestamp and is tested before the type, so it gives this text even for an
    // unknown type; other timestamps with an unknown type give an empty string.
    if (timestamp == 0) return "时间错误";
    double t = static_cast<double>(normalizedSeconds(timestamp));
    switch (type) {
    case 0: return relativeAge(t);
    case 1: return chatForm(t);
    case 2: return Locale::format("yyyy-MM-dd HH:mm", t);
    case 3: return Locale::format("MM月dd日", t);
    case 4: return Locale::format("yyyy年MM月dd日", t);
    case 5: return Locale::format("yyyy-MM-dd", t);
    default: return {};
    }
}

bool QAV_TimeStampCless::hasAMPM() { return Locale::uses12HourClock(); }

// The date is compared with the current day, which is why isToday can simply forward here.
bool QAV_TimeStampCless::isEqualToDateIgnoringTime(Date date) { return Locale::isSameDay(toSeconds(date), nowSeconds()); }

bool QAV_TimeStampCless::isToday(Date date) { return isEqualToDateIgnoringTime(date); }

bool QAV_TimeStampCless::isYesterday(Date date) {
    return Locale::isSameDay(toSeconds(date), Locale::addingDays(nowSeconds(), -1));
}

QAV_TimeStampCless::Date QAV_TimeStampCless::dateByAddingDays(int64_t days) {
    // Limits the shift to roughly a hundred years either way, which also makes the narrowing to
    // int below lossless.
    days = std::clamp<int64_t>(days, -36500, 36500);
    return fnd::wallTimeFromSeconds(Locale::addingDays(nowSeconds(), static_cast<int>(days)));
}

int QAV_TimeStampCless::hour(Date date) { return Locale::components(toSeconds(date)).hour; }
int QAV_TimeStampCless::minute(Date date) { return Locale::components(toSeconds(date)).minute; }
int QAV_TimeStampCless::seconds(Date date) { return Locale::components(toSeconds(date)).second; }
int QAV_TimeStampCless::year(Date date) { return Locale::components(toSeconds(date)).year; }
int QAV_TimeStampCless::month(Date date) { return Locale::components(toSeconds(date)).month; }
int QAV_TimeStampCless::day(Date date) { return Locale::components(toSeconds(date)).day; }

}  // namespace zarv
