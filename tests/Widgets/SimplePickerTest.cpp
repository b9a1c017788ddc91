/*
 * Drives the text picker through its buttons and wheel inside a real window and collects every
 * result its block delivers. The picker starts just below the screen, slides up on popPickerView()
 * and slides down again after a choice. A confirmed row arrives as a text, a cancel as nullopt,
 * and a tap beside the panel delivers nothing at all.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UIDriver.h"
#include "Widgets/XYPickerView.h"
#include "ZarvTest.h"
#include "ui/Window.h"

namespace zarv {
namespace {

using test::findById;
using test::ZarvTest;

class SimplePickerTest : public ZarvTest {
protected:
    void SetUp() override {
        ZarvTest::SetUp();
        window = ui::Window::create();
        window->makeKeyAndVisible();
        // With y at 667 the picker sits exactly one screen height down, so it is in the window but
        // out of sight until popped.
        picker = XYPickerView::initWithFrame({0, 667, 375, 667});
        window->addSubview(picker);
        picker->setArrPickerData({"上海市徐汇区青棠路126号", "北京市朝阳区枫渡路93号", "广州市天河区云榕路191号"});
        picker->setSelectBlock([this](const std::optional<std::string>& text) { results.push_back(text); });
    }
    void TearDown() override {
        picker.reset();
        window.reset();
        ZarvTest::TearDown();
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void pop() {
        picker->popPickerView();
        test::finishAnimations();
        ASSERT_EQ(picker->frame(), ui::Rect(0, 0, 375, 667));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<XYPickerView> picker;
    std::vector<std::optional<std::string>> results;
};

TEST_F(SimplePickerTest, OkGivesTheRowCancelGivesNothingAndTheWheelStaysInThePage) {
    // The panel takes the lowest 200 points: 667 - 200 = 467. Inside it, 40 points of buttons and
    // 160 of wheel make up the height.
    EXPECT_EQ(findById(picker, "picker.base")->frame(), ui::Rect(0, 467, 375, 200));
    EXPECT_EQ(picker->pickerView()->frame(), ui::Rect(0, 40, 375, 160));
    EXPECT_FALSE(test::findViewByText(window, "确定"));  // below the screen

    pop();
    ASSERT_TRUE(test::tapText(window, "确定"));  // untouched: the first text
    test::finishAnimations();
    EXPECT_EQ(picker->frame(), ui::Rect(0, 667, 375, 667));
    EXPECT_EQ(picker->superview(), window);

    pop();
    picker->pickerView()->pickRow(2, 0);
    ASSERT_TRUE(test::tapText(window, "取消"));
    test::finishAnimations();

    // Shown again: the same rows, the last row still chosen.
    pop();
    EXPECT_EQ(picker->pickerView()->displayedText(), "广州市天河区云榕路191号");
    ASSERT_TRUE(test::tapText(window, "确定"));
    test::finishAnimations();
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{
                           "上海市徐汇区青棠路126号", std::nullopt, "广州市天河区云榕路191号"}));

    // A tap beside the panel hides it without a result.
    pop();
    ASSERT_TRUE(test::tap(picker));
    test::finishAnimations();
    EXPECT_EQ(picker->frame().y(), 667);
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(SimplePickerTest, PreselectingIsNotTheUsersChoiceAndMissingRowsGiveNothing) {
    pop();
    // selectRow() moves the wheel from code and does not count as a choice, so the first text is
    // still the answer; pickRow() stands for the user's own turn.
    picker->pickerView()->selectRow(1, 0);
    ASSERT_TRUE(test::tapText(window, "确定"));
    test::finishAnimations();
    EXPECT_EQ(results.back(), "上海市徐汇区青棠路126号");

    pop();
    picker->pickerView()->pickRow(2, 0);
    // Row 2 stays chosen while the new list has only row 0, so OK finds no text and delivers
    // nullopt.
    picker->setArrPickerData({"杭州市西湖区听荷路217号"});
    ASSERT_TRUE(test::tapText(window, "确定"));
    test::finishAnimations();
    picker->setArrPickerData({});
    pop();
    // With an empty list there is no row to give, yet the block is still called once, with
    // nullopt.
    picker->pickerViewBtnOK();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1], std::nullopt);
    EXPECT_EQ(results[2], std::nullopt);
}

}  // namespace
}  // namespace zarv
