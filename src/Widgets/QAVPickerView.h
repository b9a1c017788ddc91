#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/LY_DateSelectDelegate.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/View.h"

namespace zarv {

// Modes of the picker sheet.
using QAVPickerEnum = uint32_t;
inline constexpr QAVPickerEnum kPickerDate = 0;
inline constexpr QAVPickerEnum kPickerArea = 1;
inline constexpr QAVPickerEnum kPickerList = 2;

// The bottom sheet that picks a birthday (date mode), a province and city from the bundle's area
// database libzone.db (area mode) or one row of a list (list mode), under a dark title bar with
// "取消" and "确定". A page adds it, full screen, to its own view and calls selfShowView(); the
// sheet slides down and removes itself when either button closes it. Single use.
//
// The area database is opened read-only for every query and closed right after it; values reach
// its queries as bound parameters only.
class QAVPickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    // List-mode result: the message "成功" and the chosen row.
    using ScreeningSuccess = std::function<void(const std::string& message, const fnd::Value& row)>;

    static constexpr double kBarHeight = 45;
    static constexpr double kAnimationSeconds = 0.3;
    // cityNumber before any city is known.
    static constexpr int64_t kNoCityNumber = 10000;

    // A date-mode sheet.
    static std::shared_ptr<QAVPickerView> initWithFrame(const ui::Rect& frame);
    // A sheet of the mode, built and hidden below the screen.
    static std::shared_ptr<QAVPickerView> initWithFrame(const ui::Rect& frame, QAVPickerEnum selectEnum);
    // A list-mode sheet over rows (texts, or records shown by their value for showMessageKey).
    static std::shared_ptr<QAVPickerView> initWithFrame(const ui::Rect& frame, const std::string& titleStr,
                                                        const fnd::Value& sourceArr, const std::string& showMessageKey,
                                                        ScreeningSuccess success);

    QAVPickerView(const ui::Rect& frame, QAVPickerEnum selectEnum);
    ~QAVPickerView() override;

    void setDelegate(const std::weak_ptr<LY_DateSelectDelegate>& delegate) { delegate_ = delegate; }
    void setCancelHandler(std::function<void()> handler) { cancelHandler_ = std::move(handler); }

    // Moves the date wheel to a "yyyy-MM-dd" date; any other text leaves it.
    void selectDate(const std::string& date);
    // Moves both area columns to the city; 0 does nothing.
    void selectArea(int64_t cityNumber);

    void selfShowView();
    void selfHiddenView();
    void selfCancel();
    void selfDone();

    // Whole years from the date (seconds since 1970) to now, in the device's calendar and zone.
    static int32_t dateToAge(double date);
    // The constellation of the date's month and day in the device's zone; "" for none.
    static std::string dateToXingzuo(double date);
    // The province and city names of a city number, joined; "" when no city has it.
    static std::string loadCityStrForCityNumber(int64_t cityNumber);

    // The wheels' data source and delegate.
    int64_t numberOfComponentsInPickerView(ui::PickerView&) override;
    int64_t numberOfRowsInComponent(ui::PickerView&, int64_t component) override;
    std::string titleForRow(ui::PickerView&, int64_t row, int64_t component) override;
    void didSelectRow(ui::PickerView&, int64_t row, int64_t component) override;

    const fnd::Value& areaArray1() const { return areaArray1_; }
    int64_t cityNumber() const { return cityNumber_; }

private:
    // The wheel of a list or of areas, or the date picker, under the bar; each returns the bar's title.
    std::string buildListPicker();
    std::string buildDatePicker();
    void buildBar(const std::string& title);
    void build();
    void loadCities(const fnd::Value& pid);

    ScreeningSuccess screeningSuccess_;
    std::string titleStr_;
    std::string showKey_;
    // The first wheel's rows: the caller's list as given (its rows are read by showKey and handed
    // back whole), or the provinces.
    fnd::Value areaArray1_ = fnd::Value::array();
    QAVPickerEnum selfEnum_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::DatePicker> datePicker_;
    std::shared_ptr<ui::View> mainView_;
    int32_t pickerHeight_ = 0;
    fnd::Value areaArray2_ = fnd::Value::array();
    std::shared_ptr<ui::PickerView> areaPickerView_;
    int64_t cityNumber_ = kNoCityNumber;
    std::function<void()> cancelHandler_;
    std::weak_ptr<LY_DateSelectDelegate> delegate_;
    std::string cityStrA_, cityStrB_;
    std::shared_ptr<ui::Label> titleLabel_;
    bool closing_ = false;
};

}  // namespace zarv
