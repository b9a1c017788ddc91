#pragma once

#include <optional>

#include "ui/Control.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Picks a date (seconds since 1970). setDate() in code sends nothing; pickDate() is a person
// turning the wheels and sends ValueChanged. Dates are kept within minimum and maximum.
class DatePicker : public Control {
public:
    explicit DatePicker(Rect frame = {});

    DatePickerMode mode() const { return mode_; }
    void setMode(DatePickerMode m) { mode_ = m; }
    double date() const { return date_; }
    void setDate(double seconds, bool animated = false);
    std::optional<double> minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<double> d);
    std::optional<double> maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<double> d);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int m) { minuteInterval_ = std::max(1, m); }
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double s) { countDown_ = std::max(0.0, s); }

    void pickDate(double seconds);

    // The date in UTC+8 (the app's users), as the wheels show it for the mode.
    std::string displayedText() const override;
    // Wheels of the mode (year, month and day for Date), each with the chosen row in the middle
    // between the selection lines and the rows around it, greyer and fainter away from it.
    Size sizeThatFits(Size) const override { return {bounds().width(), 216}; }
    void paint(Painter& painter) const override;

private:
    double clamp(double d) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_;
    std::optional<double> minimum_, maximum_;
    int minuteInterval_ = 1;
    double countDown_ = 0;
};

}  // namespace ui
