/*
 * Builds a sheet with a wheel under a title bar, slides it in and out, and reports what was
 * picked. The factories create the object and then call build, which picks the wheel by mode and
 * puts the bar above it. In area mode two row lists feed the columns, and didSelectRow keeps the
 * chosen names and city number in step with them until selfDone hands them to the delegate. List
 * and date modes keep no running choice: selfDone reads the wheel itself. Both buttons end in
 * selfHiddenView, whose closing_ flag makes later calls do nothing.
 */
#include "Widgets/QAVPickerView.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <tuple>

#include "Category/SafeAccess.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Bundle.h"
#include "foundation/Locale.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/SqliteDatabase.h"
#include "ui/Animation.h"
#include "ui/VisualEffectView.h"

namespace zarv {

namespace {

// Compared with the names of the picked rows in selfDone; a match on either column replaces the
// whole place name.
constexpr const char* kOther = "其它";
// Stands in for a name when a row lies outside its list, for example when the area query gave no
// rows.
constexpr const char* kWrong = "错误";
constexpr const char* kOpeningDate = "1992-01-01";
constexpr const char* kDatePattern = "yyyy-MM-dd";

// One query on the area database: opened read-only from the bundle, closed when done. A missing
// file or a failing query gives no rows.
std::vector<fnd::Value> queryZone(std::string_view sql, const std::vector<fnd::Value>& values) {
    const std::string path = fnd::Bundle::main().pathForResource("libzone", "db");
    if (path.empty()) return {};
    auto db = fnd::SqliteDatabase::openReadOnly(path);
    if (!db) return {};
    return db->query(sql, values);
}

// The run loop's wall clock, which is the environment's.
double now() { return fnd::secondsSince1970(fnd::RunLoop::main().wallNow()); }

// The name of a row of the area lists, or "错误" for a row beyond the list.
std::string nameAt(const fnd::Value& list, int64_t row) {
    if (row < 0 || static_cast<size_t>(row) >= list.size()) return kWrong;
    return stringValueForKey(list.at(static_cast<size_t>(row)), "name");
}

// The calendar date of an instant in GMT, "yyyy-MM-dd".
std::string gmtDateText(double seconds) {
    // Rounding down matters before 1970: -0.5 becomes -1 and gives 1969-12-31, while a plain cast
    // would give 0 and 1970-01-01.
    const auto t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace

std::shared_ptr<QAVPickerView> QAVPickerView::initWithFrame(const ui::Rect& frame) { return initWithFrame(frame, kPickerDate); }

std::shared_ptr<QAVPickerView> QAVPickerView::initWithFrame(const ui::Rect& frame, QAVPickerEnum selectEnum) {
    auto picker = std::make_shared<QAVPickerView>(frame, selectEnum);
    // Runs only after make_shared has returned, because the weak references to the sheet made
    // while building need an owning shared_ptr, which a constructor doesn't have yet.
    picker->build();
    return picker;
}

std::shared_ptr<QAVPickerView> QAVPickerView::initWithFrame(const ui::Rect& frame, const std::string& titleStr,
                                                            const fnd::Value& sourceArr, const std::string& showMessageKey,
                                                            ScreeningSuccess success) {
    auto picker = std::make_shared<QAVPickerView>(frame, kPickerList);
    picker->screeningSuccess_ = std::move(success);
    picker->titleStr_ = titleStr;
    picker->showKey_ = showMessageKey;
    // The mode, title, key and rows must be in place before build, which reads the title for the
    // bar and creates the wheel that asks for the rows.
    picker->areaArray1_.removeAll();
    for (const auto& row : sourceArr.items()) picker->areaArray1_.append(row);
    picker->build();
    return picker;
}

QAVPickerView::QAVPickerView(const ui::Rect& frame, QAVPickerEnum selectEnum) : View(frame), selfEnum_(selectEnum) {}

QAVPickerView::~QAVPickerView() = default;

void QAVPickerView::build() {
    const ui::Rect sheet = bounds();
    setUserInteractionEnabled(true);

    backgroundView_ = kitView(*this, {.frame = sheet, .background = ui::Color::clear(), .id = "overlay.backdrop"});
    backgroundView_->setAlpha(0);
    auto blur = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::ExtraLight, backgroundView_->bounds());
    blur->setAlpha(0.3);
    backgroundView_->addSubview(blur);

    // Starts just below the sheet's bottom edge and only as tall as the bar; selfShowView gives it
    // the full height.
    mainView_ = kitView(*this, {.frame = {0, sheet.height(), sheet.width(), kBarHeight}, .background = ui::Color::white(),
                                .id = "panel.body"});
    // The wheel is built first, as the argument of buildBar, and returns the title the bar needs.
    // Both are added to mainView_, so that has to exist by now.
    buildBar(selfEnum_ == kPickerList || selfEnum_ == kPickerArea ? buildListPicker() : buildDatePicker());
}

std::string QAVPickerView::buildListPicker() {
    std::string title = titleStr_;
    if (selfEnum_ == kPickerArea) {
        // The database columns are renamed to the keys the wheel callbacks read: "name" for the
        // text and "number" for the province id.
        for (auto& row : queryZone("select * from province", {}))
            areaArray1_.append(fnd::Value::dict({{"name", stringValueForKey(row, "proname")},
                                                 {"number", stringValueForKey(row, "proid")}}));
        // The last row the query returns isn't offered. The size test covers a query without rows.
        if (areaArray1_.size() > 0) areaArray1_.removeAt(areaArray1_.size() - 1);
        // The wheel opens on the first province, so the second column must start with that
        // province's cities.
        if (areaArray1_.size() > 0) loadCities(areaArray1_.at(0).get("number"));
        // The number follows the city the wheel shows, so an untouched "确定" reports the
        // names and the number of one city.
        cityNumber_ = areaArray2_.size() > 0 && areaArray2_.at(0).isDictionary()
                          ? longlongForKey(areaArray2_.at(0), "solenum")
                          : kNoCityNumber;
        title = "选择地点";
    }
    auto self = fnd::weakSelfAs<QAVPickerView>(this);
    areaPickerView_ = std::make_shared<ui::PickerView>(
        ui::Rect{0, kBarHeight, mainView_->bounds().width(), selfEnum_ == kPickerList ? 200.0 : 150.0});
    areaPickerView_->setAccessibilityIdentifier("picker.areaWheel");
    areaPickerView_->setBackgroundColor(ui::Color::white());
    areaPickerView_->setShowsSelectionIndicator(true);
    // The sheet owns the wheel, so the wheel gets weak references back; owning ones would keep
    // both alive for good.
    areaPickerView_->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(self));
    areaPickerView_->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(self));
    mainView_->addSubview(areaPickerView_);
    // Kept for the slide animations, which add the bar height to it: 200 for a list, 150 for areas
    // and dates.
    pickerHeight_ = static_cast<int32_t>(areaPickerView_->frame().height());
    return title;
}

std::string QAVPickerView::buildDatePicker() {
    datePicker_ = std::make_shared<ui::DatePicker>(ui::Rect{0, kBarHeight, mainView_->bounds().width(), 150});
    datePicker_->setAccessibilityIdentifier("picker.dateWheel");
    datePicker_->setBackgroundColor(ui::Color::white());
    datePicker_->setMode(ui::DatePickerMode::Date);
    // A date of birth can't lie in the future, and an upper limit of now also keeps the reported
    // age from going negative.
    datePicker_->setMaximumDate(now());
    if (auto opening = fnd::Locale::parse(kDatePattern, kOpeningDate)) datePicker_->setDate(*opening);
    mainView_->addSubview(datePicker_);
    pickerHeight_ = static_cast<int32_t>(datePicker_->frame().height());
    return "选择日期";
}

// The dark bar over the wheel: cancel, the title, done.
void QAVPickerView::buildBar(const std::string& title) {
    const double W = mainView_->bounds().width();
    auto bar = kitView(*mainView_, {.frame = {0, 0, W, kBarHeight}, .background = Palette::ink});
    titleLabel_ = kitLabel(*bar, {.frame = {50, 12, W - 100, 20}, .size = 17, .color = ui::Color::white(),
                                  .alignment = ui::TextAlignment::Center, .text = title, .background = ui::Color::clear(),
                                  .id = "sheet.title"});
    // Added after the title label, whose frame runs from 50 to W - 50, so the buttons lie on top
    // where they overlap it by 10 points. The actions hold the sheet weakly, since the sheet owns
    // the buttons.
    auto button = [&](double x, const char* text, void (QAVPickerView::*action)()) {
        kitButton(*bar, {.frame = {x, 0, 50, kBarHeight}, .title = text, .titleColor = ui::Color::white(), .size = 14,
                         .action = fnd::bindWeak(this, action)});
    };
    button(10, "取消", &QAVPickerView::selfCancel);
    button(W - 60, "确定", &QAVPickerView::selfDone);
}

// Replaces the second column's rows but doesn't touch the wheel. Once the wheel exists, the caller
// has to reload component 1 afterwards, or it goes on showing the old cities.
void QAVPickerView::loadCities(const fnd::Value& pid) {
    areaArray2_.removeAll();
    for (auto& row : queryZone("select * from cityinfo WHERE pid = ?", {pid}))
        areaArray2_.append(fnd::Value::dict({{"name", stringValueForKey(row, "cname")},
                                             {"solenum", longlongForKey(row, "solenum")}}));
}

void QAVPickerView::selectDate(const std::string& date) {
    // Only date mode has a date picker; in the other modes the call does nothing.
    if (!datePicker_) return;
    if (auto parsed = fnd::Locale::parse(kDatePattern, date)) datePicker_->setDate(*parsed, true);
}

void QAVPickerView::selectArea(int64_t cityNumber) {
    if (cityNumber == 0 || !areaPickerView_) return;
    cityNumber_ = cityNumber;
    // A city number carries its province id in front of the last four digits: 123456 / 10000 gives
    // province 12.
    const int64_t province = cityNumber / 10000;
    for (size_t i = 0; i < areaArray1_.size(); ++i)
        if (longlongForKey(areaArray1_.at(i), "number") == province) {
            areaPickerView_->selectRow(static_cast<int64_t>(i), 0, true);
            break;
        }
    // The cities are loaded and the column reloaded before the search below, so the row index
    // found there fits what the wheel shows.
    loadCities(fnd::Value(province));
    areaPickerView_->reloadComponent(1);
    for (size_t i = 0; i < areaArray2_.size(); ++i)
        if (longlongForKey(areaArray2_.at(i), "solenum") == cityNumber) {
            areaPickerView_->selectRow(static_cast<int64_t>(i), 1, true);
            break;
        }
}

void QAVPickerView::selfShowView() {
    const double H = bounds().height();
    // Puts the panel back at the bottom edge, transparent, so the animation has a fixed starting
    // point.
    setY(*mainView_, H);
    mainView_->setAlpha(0);
    ui::Animation::animateWithDuration(kAnimationSeconds, fnd::bindWeak(this, [H](QAVPickerView& self) {
        self.backgroundView_->setAlpha(1);
        ui::Rect f = self.mainView_->frame();
        // The top edge ends where wheel and bar just fit above the bottom. With H = 800 and a 150
        // point wheel, y is 800 - 150 - 45 = 605 and the height 195.
        self.mainView_->setFrame({f.x(), H - self.pickerHeight_ - kBarHeight, f.width(), self.pickerHeight_ + kBarHeight});
        self.mainView_->setAlpha(1);
    }));
}

void QAVPickerView::selfHiddenView() {
    if (closing_) return;
    // Set before the animation starts, so another tap during the 0.3 seconds can't report a second
    // result or start a second slide.
    closing_ = true;
    const double H = bounds().height();
    ui::Animation::animateWithDuration(
        kAnimationSeconds,
        fnd::bindWeak(this, [H](QAVPickerView& self) {
            self.backgroundView_->setAlpha(0);
            ui::Rect f = self.mainView_->frame();
            self.mainView_->setFrame({f.x(), H, f.width(), self.pickerHeight_ + kBarHeight});
            self.mainView_->setAlpha(0);
        }),
        fnd::bindWeak(this, [](QAVPickerView& self, bool) {
            // Leaving the superview may release the last other owner, so this reference keeps the
            // sheet alive until the block ends.
            auto keep = self.shared_from_this();
            removeAllSubviews(self);
            self.removeFromSuperview();
        }));
}

void QAVPickerView::selfCancel() {
    if (closing_) return;
    if (cancelHandler_) {
        // A copy is called, so the handler may replace or clear cancelHandler_ while it runs. If
        // it closes the sheet itself, the call to selfHiddenView below returns at once.
        auto handler = cancelHandler_;
        handler();
    }
    selfHiddenView();
}

void QAVPickerView::selfDone() {
    if (closing_) return;
    // A callback may drop the page's reference to the sheet; this one keeps it valid up to the
    // closing call at the end.
    auto keep = shared_from_this();
    if (selfEnum_ == kPickerList) {
        // The range test below turns away -1 and a row of an empty list. Nothing is reported then,
        // but the sheet still closes.
        const int64_t row = areaPickerView_ ? areaPickerView_->selectedRowInComponent(0) : -1;
        if (screeningSuccess_ && row >= 0 && static_cast<size_t>(row) < areaArray1_.size()) {
            auto success = screeningSuccess_;
            success("成功", areaArray1_.at(static_cast<size_t>(row)));
        }
    } else if (selfEnum_ == kPickerArea) {
        if (auto delegate = delegate_.lock()) {
            // The names are empty until a column has been turned, so an untouched wheel is read
            // here from the rows it stands on.
            if (cityStrA_.empty()) cityStrA_ = nameAt(areaArray1_, areaPickerView_->selectedRowInComponent(0));
            if (cityStrB_.empty()) cityStrB_ = nameAt(areaArray2_, areaPickerView_->selectedRowInComponent(1));
            const std::string place = cityStrA_ == kOther || cityStrB_ == kOther ? std::string(kOther) : cityStrA_ + cityStrB_;
            delegate->AreaSelectDoneWhitCityStr(place, cityNumber_);
        }
    } else if (auto delegate = delegate_.lock()) {
        const double picked = datePicker_->date();
        // gmtDateText reads its instant as GMT, so the zone offset is added first. At GMT+8, local
        // midnight of 1992-01-01 is 16:00 GMT on the day before; adding 28800 seconds makes the
        // text "1992-01-01".
        const double d = picked + static_cast<double>(fnd::Locale::zoneOffset(picked));
        delegate->dateSelectDoneWhitAge(dateToAge(d), dateToXingzuo(d), gmtDateText(d));
    }
    selfHiddenView();
}

int32_t QAVPickerView::dateToAge(double date) {
    const fnd::DateComponents from = fnd::Locale::components(date), to = fnd::Locale::components(now());
    int32_t years = to.year - from.year;
    // The tuples compare from month down to second, so a year counts only once the anniversary has
    // passed. From 1992-05-20 to 2020-05-19 the years differ by 28, but day 19 < 20 takes one off
    // and gives 27.
    if (std::tie(to.month, to.day, to.hour, to.minute, to.second) <
        std::tie(from.month, from.day, from.hour, from.minute, from.second))
        --years;
    return years;
}

std::string QAVPickerView::dateToXingzuo(double date) {
    const int month = static_cast<int>(integerFromText(fnd::Locale::format("MM", date), 0, 99));
    const int day = static_cast<int>(integerFromText(fnd::Locale::format("dd", date), 0, 99));
    // Per month: the last day of the first sign, the first sign, the second sign.
    struct Row {
        int lastDay;
        const char* first;
        const char* second;
    };
    // Indexed by month - 1, with the last day belonging to the first sign: January 19 gives "摩羯座"
    // and January 20 "水瓶座". December's second sign is January's first, which closes the circle
    // over the new year.
    static const Row table[12] = {{19, "摩羯座", "水瓶座"}, {18, "水瓶座", "双鱼座"}, {20, "双鱼座", "白羊座"},
                                  {19, "白羊座", "金牛座"}, {20, "金牛座", "双子座"}, {21, "双子座", "巨蟹座"},
                                  {22, "巨蟹座", "狮子座"}, {22, "狮子座", "处女座"}, {22, "处女座", "天秤座"},
                                  {23, "天秤座", "天蝎座"}, {21, "天蝎座", "射手座"}, {21, "射手座", "摩羯座"}};
    // Must come before the lookup, since month 0 or 13 would index outside the table.
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    const Row& row = table[month - 1];
    return day <= row.lastDay ? row.first : row.second;
}

std::string QAVPickerView::loadCityStrForCityNumber(int64_t cityNumber) {
    std::string text;
    // Each matching row is appended, so the result is a single place only as long as one row
    // carries the number.
    for (auto& row : queryZone("select pname,cname from cityinfo WHERE solenum = ?", {cityNumber}))
        text += stringValueForKey(row, "pname") + stringValueForKey(row, "cname");
    return text;
}

int64_t QAVPickerView::numberOfComponentsInPickerView(ui::PickerView&) { return selfEnum_ == kPickerArea ? 2 : 1; }

int64_t QAVPickerView::numberOfRowsInComponent(ui::PickerView&, int64_t component) {
    return static_cast<int64_t>(component == 1 ? areaArray2_.size() : areaArray1_.size());
}

std::string QAVPickerView::titleForRow(ui::PickerView&, int64_t row, int64_t component) {
    const fnd::Value& list = component == 1 ? areaArray2_ : areaArray1_;
    if (row < 0 || static_cast<size_t>(row) >= list.size()) return kWrong;
    const fnd::Value& item = list.at(static_cast<size_t>(row));
    // Area rows and city rows are records built here with a "name" key; only a caller's list rows
    // need the two cases below.
    if (component == 1 || selfEnum_ == kPickerArea) return stringValueForKey(item, "name");
    if (item.isString()) return item.stringValue();
    return stringValueForKey(item, showKey_);
}

void QAVPickerView::didSelectRow(ui::PickerView& picker, int64_t row, int64_t component) {
    if (component == 1) {
        if (row < 0 || static_cast<size_t>(row) >= areaArray2_.size()) return;
        const fnd::Value& city = areaArray2_.at(static_cast<size_t>(row));
        if (city.isDictionary()) {
            cityStrB_ = stringValueForKey(city, "name");
            cityNumber_ = longlongForKey(city, "solenum");
        } else {
            cityStrB_ = kWrong;
            cityNumber_ = 100000;
        }
    } else if (selfEnum_ == kPickerArea) {
        if (row < 0 || static_cast<size_t>(row) >= areaArray1_.size()) return;
        const fnd::Value& province = areaArray1_.at(static_cast<size_t>(row));
        // Loaded before the lines below, which take the first city of the new province as the
        // choice.
        loadCities(province.get("number"));
        cityStrA_ = stringValueForKey(province, "name");
        if (areaArray2_.size() > 0) {
            cityStrB_ = stringValueForKey(areaArray2_.at(0), "name");
            cityNumber_ = longlongForKey(areaArray2_.at(0), "solenum");
        } else {
            // An empty name makes selfDone look at the wheel again, where an empty city list
            // yields "错误".
            cityStrB_.clear();
        }
        // The column is reloaded before it moves to row 0, the row whose name and number were just
        // stored.
        picker.reloadComponent(1);
        picker.selectRow(0, 1, true);
    } else {
        // List mode stores nothing here, as selfDone asks the wheel for its row.
        return;
    }
    fnd::Log::info(cityStrA_ + " " + cityStrB_ + " " + std::to_string(cityNumber_));
}

}  // namespace zarv
