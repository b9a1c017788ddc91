/*
 * Holds one date and derives both the text and the wheels from it when asked, with no cached rows.
 * Changes to the date or its limits pass through clamp(), which keeps the two in step. The
 * countdown mode reads a separate duration that the limits do not touch. paint() builds the wheels
 * of the current mode as closures from row offset to title, then draws them in one loop that knows
 * nothing of the mode.
 */
#include "ui/DatePicker.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "foundation/RunLoop.h"
#include "ui/Font.h"
#include "ui/Painter.h"

namespace ui {

DatePicker::DatePicker(Rect frame) : Control(frame) {
    // Starts at the run loop's wall clock, cut to a whole second.
    date_ = std::floor(std::chrono::duration<double>(fnd::RunLoop::main().wallNow().time_since_epoch()).count());
}

// The maximum is applied last, so it wins if the limits cross: with minimum 200 and maximum 100
// the result is 100.
double DatePicker::clamp(double d) const {
    if (minimum_ && d < *minimum_) d = *minimum_;
    if (maximum_ && d > *maximum_) d = *maximum_;
    return d;
}

void DatePicker::setDate(double seconds, bool) { date_ = clamp(seconds); }

void DatePicker::setMinimumDate(std::optional<double> d) {
    minimum_ = d;
    // A new limit can move the stored date; this sends no event.
    date_ = clamp(date_);
}

void DatePicker::setMaximumDate(std::optional<double> d) {
    maximum_ = d;
    date_ = clamp(date_);
}

void DatePicker::pickDate(double seconds) {
    if (!isEnabled()) return;
    double before = date_;
    date_ = clamp(seconds);
    // Compared after clamping, so turning the wheels beyond a limit where the date already stands
    // sends nothing.
    if (date_ != before) sendActions(ValueChanged);
}

std::string DatePicker::displayedText() const {
    if (mode_ == DatePickerMode::CountDownTimer) {
        // Whole seconds, then hours without padding and minutes with two digits: 5400 gives 5400 /
        // 3600 = 1 and 5400 / 60 % 60 = 30, shown as "1:30".
        auto s = static_cast<int64_t>(countDown_);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60));
        return buf;
    }
    // The eight hours are added before gmtime_r, which applies no zone of its own, so the text
    // does not depend on the machine's time zone. floor() rounds dates before 1970 down too, where
    // a plain cast would round towards zero.
    std::time_t t = static_cast<std::time_t>(std::floor(date_)) + 8 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    const char* format = mode_ == DatePickerMode::Date   ? "%Y-%m-%d"
                         : mode_ == DatePickerMode::Time ? "%H:%M"
                                                         : "%Y-%m-%d %H:%M";
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

namespace {

std::tm shownTime(double seconds) {
    std::time_t t = static_cast<std::time_t>(std::floor(seconds)) + 8 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

int daysInMonth(int year, int month) {  // month 1…12
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// One wheel: the chosen value in the middle, the rows around it fading towards the edges.
struct Wheel {
    double x, width;
    std::function<std::string(int offset)> title;  // of the row `offset` rows from the chosen one
};

}  // namespace

void DatePicker::paint(Painter& painter) const {
    const Rect b = bounds();
    const double rowHeight = 32;
    const Font font = Font::systemFont(21);
    const double line = font.lineHeight();
    const std::tm tm = shownTime(date_);
    const int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
    // Brings a value into first … first + count - 1. Adding count before the second % matters
    // because % keeps the sign in C++: month 0 gives -1 % 12 = -1, then 11, then 12, while month
    // 13 gives 1.
    auto wrap = [](int value, int first, int count) { return first + ((value - first) % count + count) % count; };

    std::vector<Wheel> wheels;
    auto number = [](int v, const char* unit) { return std::to_string(v) + unit; };
    auto twoDigits = [](int v) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", v);
        return std::string(buf);
    };
    const double w = b.width();
    switch (mode_) {
    case DatePickerMode::Date:
        wheels.push_back({b.x() + w * 0.08, w * 0.34, [=](int k) { return number(year + k, "年"); }});
        wheels.push_back({b.x() + w * 0.42, w * 0.25, [=](int k) { return number(wrap(month + k, 1, 12), "月"); }});
        // The days wrap at the length of the chosen month: in April the row after 30 is 1.
        wheels.push_back({b.x() + w * 0.67, w * 0.25, [=](int k) { return number(wrap(day + k, 1, daysInMonth(year, month)), "日"); }});
        break;
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer: {
        const bool countDown = mode_ == DatePickerMode::CountDownTimer;
        const int hour = countDown ? static_cast<int>(countDown_ / 3600) : tm.tm_hour;
        const int minute = countDown ? static_cast<int>(std::fmod(countDown_ / 60, 60)) : tm.tm_min;
        wheels.push_back({b.x() + w * 0.2, w * 0.3, [=](int k) { return countDown ? number(wrap(hour + k, 0, 24), " 小时") : twoDigits(wrap(hour + k, 0, 24)); }});
        wheels.push_back({b.x() + w * 0.5, w * 0.3, [=](int k) { return countDown ? number(wrap(minute + k, 0, 60), " 分钟") : twoDigits(wrap(minute + k, 0, 60)); }});
        break;
    }
    case DatePickerMode::DateAndTime:
        // Steps by whole days from the date itself instead of wrapping numbers, so the month in
        // the title changes with the day: the row after 30 April reads 1 May.
        wheels.push_back({b.x(), w * 0.5, [=, date = date_](int k) {
                              std::tm d = shownTime(date + k * 86400.0);
                              return number(d.tm_mon + 1, "月") + number(d.tm_mday, "日");
                          }});
        wheels.push_back({b.x() + w * 0.5, w * 0.25, [=](int k) { return twoDigits(wrap(tm.tm_hour + k, 0, 24)); }});
        wheels.push_back({b.x() + w * 0.75, w * 0.25, [=](int k) { return twoDigits(wrap(tm.tm_min + k, 0, 60)); }});
        break;
    }
    // The rows that show at least in part; the wheel's edge cuts the outer ones.
    const int rowsAround = static_cast<int>(std::ceil((b.height() / 2 - rowHeight / 2) / rowHeight));
    painter.save();
    painter.clipToRect(b);
    for (const auto& wheel : wheels) {
        // At a height of 216 this is ceil((108 - 16) / 32) = 3, so rows -3 … 3 are drawn. Their
        // alpha falls from 0.75 beside the middle to 0.5 and 0.25.
        for (int k = -rowsAround; k <= rowsAround; ++k) {
            const std::string text = wheel.title(k);
            const double y = b.midY() + k * rowHeight;
            // Rows away from the middle turn grey and fade, as on a wheel that curves away.
            Color color = k == 0 ? Color::black() : Color::gray().withAlpha(std::max(0.25, 1 - 0.25 * std::abs(k)));
            // y is the middle of the row, so half a line height is taken off to centre the text on
            // it.
            painter.drawText(text, {wheel.x, y - line / 2, wheel.width, line}, font, color,
                             {TextAlignment::Center, LineBreakMode::TruncateTail, 1});
        }
    }
    painter.restore();
    // The selection lines lie half a row above and below the middle and so enclose row 0. They
    // come after the rows and therefore on top of them.
    painter.drawLine({b.x(), b.midY() - rowHeight / 2}, {b.maxX(), b.midY() - rowHeight / 2}, Color::lightGray(), 0.5);
    painter.drawLine({b.x(), b.midY() + rowHeight / 2}, {b.maxX(), b.midY() + rowHeight / 2}, Color::lightGray(), 0.5);
}

}  // namespace ui
