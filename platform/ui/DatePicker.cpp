#include "ui/DatePicker.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/RunLoop.h"
#include "ui/Font.h"
#include "ui/Painter.h"

namespace ui {

DatePicker::DatePicker(Rect frame) : Control(frame) {
    date_ = std::floor(std::chrono::duration<double>(fnd::RunLoop::main().wallNow().time_since_epoch()).count());
}

double DatePicker::clamp(double d) const {
    if (minimum_ && d < *minimum_) d = *minimum_;
    if (maximum_ && d > *maximum_) d = *maximum_;
    return d;
}

void DatePicker::setDate(double seconds, bool) { date_ = clamp(seconds); }

void DatePicker::setMinimumDate(std::optional<double> d) {
    minimum_ = d;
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
    if (date_ != before) sendActions(ValueChanged);
}

std::string DatePicker::displayedText() const {
    if (mode_ == DatePickerMode::CountDownTimer) {
        auto s = static_cast<int64_t>(countDown_);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60));
        return buf;
    }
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

void DatePicker::paint(Painter& painter) const {
    Rect b = bounds();
    Font font = Font::systemFont(21);
    double h = font.lineHeight();
    painter.drawText(displayedText(), {b.x(), b.midY() - h / 2, b.width(), h}, font, Color::black(),
                     {TextAlignment::Center, LineBreakMode::TruncateTail, 1});
}

}  // namespace ui
