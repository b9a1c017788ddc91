/*
 * Puts the picker sheet into a real window and works it in its date, area and list modes by
 * turning wheels and tapping its buttons. Results come back through the delegate, which the
 * fixture's `Receiver` notes, or in list mode through a callback. `show` attaches the sheet and
 * lets it settle before a test touches it, and `done` taps the confirm button. Expected ages
 * depend on the fixture's clock and time zone, and area results on the database in the bundle.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ScreenFinders.h"
#include "UIDriver.h"
#include "Widgets/QAVPickerView.h"
#include "ZarvTest.h"
#include "foundation/Bundle.h"
#include "foundation/Locale.h"
#include "foundation/RunLoop.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::findById;
using test::ZarvTest;
using namespace std::chrono_literals;

// Keeps the last values reported and counts the calls for dates and areas separately, so a test
// can tell a missing report from a repeated one.
class Receiver : public LY_DateSelectDelegate {
public:
    void dateSelectDoneWhitAge(int32_t a, const std::string& c, const std::string& d) override {
        ++dates;
        age = a;
        constellation = c;
        date = d;
    }
    void AreaSelectDoneWhitCityStr(const std::string& place, int64_t number) override {
        ++areas;
        cityStr = place;
        cityNumber = number;
    }
    int dates = 0, areas = 0;
    int32_t age = -1;
    std::string constellation, date, cityStr;
    int64_t cityNumber = -1;
};

// Takes only text in the form yyyy-MM-dd, because the parse result is dereferenced without a
// check.
double localDay(const std::string& text) { return *fnd::Locale::parse("yyyy-MM-dd", text); }

// A page's view in a shown window; the sheet goes in as the pages add it.
class PickerSheetTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        // The clock starts at 2026-03-05 15:00 in Shanghai.
        fnd::Locale::setTimeZone("Asia/Shanghai");
        window = ui::Window::create();
        window->makeKeyAndVisible();
        host = std::make_shared<ui::View>(window->bounds());
        window->addSubview(host);
    }
    // Resource path and locale settings are shared beyond the fixture, so both go back to their
    // defaults even though only one test changes the path.
    void TearDown() override {
        host.reset();
        window.reset();
        fnd::Bundle::setResourcePath({});
        fnd::Locale::resetToDefaults();
        ZarvTest::TearDown();
    }
    // The delegate is set before the sheet appears, and the animations are finished so that frames
    // and alpha have their final values. Sheets shown in one test share the receiver, so its
    // counts add up and its values are overwritten.
    std::shared_ptr<QAVPickerView> show(std::shared_ptr<QAVPickerView> picker) {
        picker->setDelegate(receiver);
        host->addSubview(picker);
        picker->selfShowView();
        test::finishAnimations();
        return picker;
    }
    // `ASSERT_TRUE` needs a function returning void; when it fails it leaves this helper only, and
    // the calling test carries on.
    void done() { ASSERT_TRUE(test::tapText(window, "确定")); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(PickerSheetTest, DateModeOpensOn1992AndStopsAtToday) {
    // Read before the sheet is made, because the latest date the wheel accepts is expected to be
    // exactly this moment.
    const double opened = fnd::secondsSince1970(loop().wallNow());
    auto picker = show(QAVPickerView::initWithFrame(window->bounds()));
    EXPECT_TRUE(test::isShown(picker, "选择日期"));
    // A 45-point bar above a 150-point wheel makes 195, so the panel's top is at 667 - 195 = 472.
    EXPECT_EQ(findById(picker, "panel.body")->frame(), ui::Rect(0, 667 - 150 - 45, 375, 195));
    EXPECT_DOUBLE_EQ(findById(picker, "overlay.backdrop")->alpha(), 1);
    EXPECT_DOUBLE_EQ(test::onlyShown<ui::DatePicker>(picker)->date(), localDay("1992-01-01"));
    EXPECT_TRUE(test::isShown(picker, "1992-01-01"));

    // Thirty days ahead is past the limit, so the wheel falls back to the opening moment.
    test::onlyShown<ui::DatePicker>(picker)->pickDate(opened + 30 * 86400);
    EXPECT_DOUBLE_EQ(test::onlyShown<ui::DatePicker>(picker)->date(), opened);
    picker->selectDate("2000/01/01");  // not the form: the wheel stays
    EXPECT_DOUBLE_EQ(test::onlyShown<ui::DatePicker>(picker)->date(), opened);
    picker->selectDate("1992-01-01");
    done();
    EXPECT_EQ(receiver->dates, 1);
    // 2026 - 1992 = 34, with nothing taken off since January 1 has passed by March 5.
    EXPECT_EQ(receiver->age, 34);
    EXPECT_EQ(receiver->constellation, "摩羯座");
    EXPECT_EQ(receiver->date, "1992-01-01");

    // The sheet slides away and leaves the page 0.3 s later.
    advance(290ms);
    // 290 ms is just short of the delay and 310 ms just past it, so the two checks pin the removal
    // from both sides.
    EXPECT_EQ(picker->superview(), host);
    advance(20ms);
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_TRUE(picker->subviews().empty());
}

TEST_F(PickerSheetTest, BirthdaysGiveAgeConstellationAndDate) {
    struct Case {
        const char* day;
        int32_t age;
        const char* constellation;
    };
    // Days sit on either side of a change of sign or of the birthday. On 2026-03-05, someone born
    // 1990-12-21 is 2026 - 1990 - 1 = 35, as December is still to come, while a birthday on the
    // day itself counts in full: 2000-03-05 gives 26.
    const Case cases[] = {
        {"1990-02-18", 36, "水瓶座"}, {"1990-02-19", 36, "双鱼座"}, {"1990-12-21", 35, "射手座"},
        {"1990-12-22", 35, "摩羯座"}, {"2000-03-06", 25, "双鱼座"},  // one day short of the anniversary
        {"2000-03-05", 26, "双鱼座"}, {"1985-08-23", 40, "处女座"},  {"1985-10-23", 40, "天秤座"},
    };
    for (const auto& c : cases) {
        auto picker = show(QAVPickerView::initWithFrame(window->bounds(), kPickerDate));
        test::onlyShown<ui::DatePicker>(picker)->pickDate(localDay(c.day));
        done();
        EXPECT_EQ(receiver->age, c.age) << c.day;
        EXPECT_EQ(receiver->constellation, c.constellation) << c.day;
        EXPECT_EQ(receiver->date, c.day);
        // Lets this sheet leave the window before the next round adds its own.
        test::finishAnimations();
        EXPECT_EQ(picker->superview(), nullptr);
    }
    EXPECT_EQ(QAVPickerView::dateToXingzuo(localDay("2001-04-20")), "金牛座");
    EXPECT_EQ(QAVPickerView::dateToXingzuo(localDay("2001-01-19")), "摩羯座");
}

TEST_F(PickerSheetTest, AreaModeReadsTheBundleDatabase) {
    auto picker = show(QAVPickerView::initWithFrame(window->bounds(), kPickerArea));
    auto wheel = test::onlyShown<ui::PickerView>(picker);
    EXPECT_TRUE(test::isShown(picker, "选择地点"));
    EXPECT_EQ(wheel->frame(), ui::Rect(0, 45, 375, 150));
    ASSERT_EQ(wheel->numberOfComponents(), 2);
    // The last province row (海外) is left out.
    const int64_t provinces = wheel->numberOfRowsInComponent(0);
    EXPECT_EQ(provinces, 34);
    EXPECT_EQ(wheel->titleForRow(provinces - 1, 0), "澳门特别行政区");
    // One row past the end gives the error title instead of failing.
    EXPECT_EQ(wheel->titleForRow(provinces, 0), "错误");
    EXPECT_EQ(wheel->displayedText(), "北京市 东城区");

    // Untouched: the names and the number of the city on the wheel.
    EXPECT_EQ(picker->cityNumber(), 110101);
    done();
    // The delegate gets province and city joined without the space that the wheel's displayed text
    // has.
    EXPECT_EQ(receiver->cityStr, "北京市东城区");
    EXPECT_EQ(receiver->cityNumber, 110101);
}

TEST_F(PickerSheetTest, ProvinceChangeReportsItsFirstCityAndOtherStandsAlone) {
    auto picker = show(QAVPickerView::initWithFrame(window->bounds(), kPickerArea));
    auto wheel = test::onlyShown<ui::PickerView>(picker);
    // Moves the city column off row 0 first; otherwise the later check that a new province returns
    // it to row 0 would prove nothing.
    wheel->pickRow(5, 1);  // 北京市 海淀区
    int64_t zhejiang = -1;
    // Finds the province by title, so the test doesn't depend on its row; -1 means not found and
    // stops the test before any pick.
    for (int64_t r = 0; r < wheel->numberOfRowsInComponent(0); ++r)
        if (wheel->titleForRow(r, 0) == "浙江省") zhejiang = r;
    ASSERT_GE(zhejiang, 0);
    wheel->pickRow(zhejiang, 0);
    EXPECT_EQ(wheel->selectedRowInComponent(1), 0);
    EXPECT_EQ(wheel->displayedText(), "浙江省 杭州市");
    EXPECT_EQ(picker->cityNumber(), 330100);
    done();
    EXPECT_EQ(receiver->cityStr, "浙江省杭州市");
    EXPECT_EQ(receiver->cityNumber, 330100);

    auto other = show(QAVPickerView::initWithFrame(window->bounds(), kPickerArea));
    auto w2 = test::onlyShown<ui::PickerView>(other);
    w2->pickRow(zhejiang, 0);
    const int64_t last = w2->numberOfRowsInComponent(1) - 1;
    EXPECT_EQ(w2->titleForRow(last, 1), "其它");
    w2->pickRow(last, 1);
    done();
    // For the last row the city name is reported without its province, yet the number 339900 still
    // belongs to 浙江省.
    EXPECT_EQ(receiver->cityStr, "其它");
    EXPECT_EQ(receiver->cityNumber, 339900);
}

TEST_F(PickerSheetTest, PresetAreaMovesBothColumnsAndNumbersTurnBackIntoNames) {
    auto picker = show(QAVPickerView::initWithFrame(window->bounds(), kPickerArea));
    auto wheel = test::onlyShown<ui::PickerView>(picker);
    // Zero selects no area: the wheel stays on its first rows.
    picker->selectArea(0);
    EXPECT_EQ(wheel->displayedText(), "北京市 东城区");
    EXPECT_EQ(picker->cityNumber(), 110101);

    picker->selectArea(440300);
    EXPECT_EQ(wheel->displayedText(), "广东省 深圳市");
    EXPECT_EQ(picker->cityNumber(), 440300);
    done();
    EXPECT_EQ(receiver->cityStr, "广东省深圳市");
    EXPECT_EQ(receiver->cityNumber, 440300);

    EXPECT_EQ(QAVPickerView::loadCityStrForCityNumber(440300), "广东省深圳市");
    // Unlike the delegate's text for the same choice, the lookup by number puts the province in
    // front.
    EXPECT_EQ(QAVPickerView::loadCityStrForCityNumber(339900), "浙江省其它");
    // Numbers without a matching city give an empty text, not the error title.
    EXPECT_EQ(QAVPickerView::loadCityStrForCityNumber(12345), "");
    EXPECT_EQ(QAVPickerView::loadCityStrForCityNumber(0), "");
}

TEST_F(PickerSheetTest, MissingDatabaseLeavesTheWheelEmptyAndIsNotCreated) {
    const auto bundle = tempDir() / "bundle";
    std::filesystem::create_directories(bundle);
    // Set before the sheet is made, so its area lookup goes to the empty directory.
    fnd::Bundle::setResourcePath(bundle);
    auto picker = show(QAVPickerView::initWithFrame(window->bounds(), kPickerArea));
    EXPECT_EQ(test::onlyShown<ui::PickerView>(picker)->numberOfRowsInComponent(0), 0);
    EXPECT_EQ(test::onlyShown<ui::PickerView>(picker)->numberOfRowsInComponent(1), 0);
    EXPECT_EQ(QAVPickerView::loadCityStrForCityNumber(110101), "");
    done();
    // Confirming still reports with no rows: each of the two columns supplies the error title, and
    // the two are joined.
    EXPECT_EQ(receiver->cityStr, "错误错误");
    EXPECT_EQ(receiver->cityNumber, QAVPickerView::kNoCityNumber);
    // Looking for the database must not leave a new file behind in the bundle.
    EXPECT_TRUE(std::filesystem::is_empty(bundle));
}

TEST_F(PickerSheetTest, ListModeReportsTheChosenRow) {
    auto couriers = fnd::Value::array({fnd::Value::dict({{"id", 1}, {"name", "云驰速运"}}),
                                       fnd::Value::dict({{"id", 2}, {"name", "青鸾快递"}}),
                                       fnd::Value::dict({{"id", 3}, {"name", "驿路速递"}})});
    std::vector<std::pair<std::string, fnd::Value>> results;
    // Captures `results` by reference and serves all three sheets, so their reports gather in one
    // list in order.
    auto record = [&](const std::string& message, const fnd::Value& row) { results.emplace_back(message, row); };
    auto picker = show(QAVPickerView::initWithFrame(window->bounds(), "选择快递", couriers, "name", record));
    auto wheel = test::onlyShown<ui::PickerView>(picker);
    EXPECT_TRUE(test::isShown(picker, "选择快递"));
    EXPECT_EQ(wheel->frame().height(), 200);
    // The list wheel is 200 high instead of 150; with the 45 bar that makes 245.
    EXPECT_EQ(findById(picker, "panel.body")->frame(), ui::Rect(0, 667 - 245, 375, 245));
    EXPECT_EQ(wheel->numberOfComponents(), 1);
    EXPECT_EQ(wheel->titleForRow(1, 0), "青鸾快递");
    wheel->pickRow(2, 0);
    done();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, "成功");
    // Row 2 is the third courier, and the callback gets the whole row, so its `id` can be read and
    // not just the name shown.
    EXPECT_EQ(results[0].second.get("id").intValue(), 3);

    // Text rows show themselves; no rows report nothing.
    auto texts = show(QAVPickerView::initWithFrame(window->bounds(), "原因", fnd::Value::array({"质量问题", "不想要了"}), "", record));
    EXPECT_EQ(test::onlyShown<ui::PickerView>(texts)->titleForRow(1, 0), "不想要了");
    done();
    // The wheel wasn't turned, so the first row is reported.
    EXPECT_EQ(results.back().second.stringValue(), "质量问题");
    auto empty = show(QAVPickerView::initWithFrame(window->bounds(), "空", fnd::Value::array(), "name", record));
    done();
    // Still the two reports from the sheets before: confirming an empty list calls nothing, though
    // the sheet closes as usual.
    EXPECT_EQ(results.size(), 2u);
    test::finishAnimations();
    EXPECT_EQ(empty->superview(), nullptr);
}

TEST_F(PickerSheetTest, CancelCallsTheHandlerAndReportsNothing) {
    int cancels = 0;
    auto picker = QAVPickerView::initWithFrame(window->bounds(), kPickerArea);
    picker->setCancelHandler([&] { ++cancels; });
    show(picker);
    ASSERT_TRUE(test::tapText(window, "取消"));
    EXPECT_EQ(cancels, 1);
    // Once closing, the sheet hides its buttons and a late "确定" reports nothing.
    EXPECT_FALSE(test::findViewByText(window, "确定"));
    // Calls the confirm step directly, since no button is left to tap.
    picker->selfDone();
    EXPECT_EQ(receiver->areas, 0);
    test::finishAnimations();
    EXPECT_EQ(picker->superview(), nullptr);
    // Checked again after the closing animation, so a report that came only at its end would be
    // caught too.
    EXPECT_EQ(receiver->areas + receiver->dates, 0);
}

}  // namespace
}  // namespace zarv
