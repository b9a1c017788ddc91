/*
 * Checks how controls choose what they show and whom they tell about a change. Buttons, switches,
 * segments, pages, text inputs and pickers are driven in two ways, by simulated touches or typing
 * and by setters, while actions, delegates and a notification observer record what reaches them.
 * The recurring rule is that a person's change is reported and a change made in code is not.
 * Counters and logs run on through a test, so each expected number includes the earlier steps. The
 * date wheels are checked through the drawing calls they make on a recording painter.
 */
#include <gtest/gtest.h>

#include "ZarvTest.h"
#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/PickerView.h"
#include "ui/RecordingPainter.h"
#include "ui/SegmentedControl.h"
#include "ui/Switch.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

using namespace ui;

class ControlTest : public zarv::test::ZarvTest {};

TEST_F(ControlTest, ButtonStatesFallBackToNormal) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 40});
    auto normal = Image::solid(Color::red(), {10, 10});
    auto selected = Image::solid(Color::black(), {10, 10});
    button->setTitle("关注");
    button->setTitleColor(Color::gray());
    button->setTitle("已关注", Selected);
    button->setImage(normal);
    button->setImage(selected, Selected);
    button->setTitleColor(Color::red(), Highlighted);

    // Each property falls back by itself. The selected button has its own title and picture but no
    // selected colour, so it stays grey; the highlighted one has only its own colour, so it keeps
    // the normal title and picture; the disabled one has nothing of its own and shows the normal
    // values throughout.
    struct Case {
        bool selected, enabled, highlighted;
        std::string title;
        Color color;
        ImagePtr image;
    } cases[] = {
        {false, true, false, "关注", Color::gray(), normal},
        {true, true, false, "已关注", Color::gray(), selected},
        {false, false, false, "关注", Color::gray(), normal},
        {false, true, true, "关注", Color::red(), normal},
    };
    // All three flags are set on every pass because the same button is reused, and a flag left
    // from the case before would change the result.
    for (auto& c : cases) {
        button->setSelected(c.selected);
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->displayedText(), c.title);
        EXPECT_EQ(button->currentTitleColor(), c.color);
        EXPECT_EQ(button->currentImage(), c.image);
        // The sub-parts show the current state.
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_EQ(button->imageView()->image(), c.image);
    }

    // Layout: picture then title, centred together, insets moving the parts.
    button->setHighlighted(false);
    button->setSelected(false);
    button->setEnabled(true);
    button->titleLabel()->setFont(Font::systemFont(16));
    button->layoutIfNeeded();
    Rect image = button->imageView()->frame(), title = button->titleLabel()->frame();
    // The picture's right edge touches the title's left edge, and the middle of the pair is at 50,
    // half of the button's width of 100.
    EXPECT_DOUBLE_EQ(image.maxX(), title.x());
    EXPECT_NEAR((image.x() + title.maxX()) / 2, 50, 0.01);
    // Left -10 with right 10 moves the picture ten points left without changing the width it is
    // given.
    button->setImageEdgeInsets({0, -10, 0, 10});
    button->layoutIfNeeded();
    EXPECT_NEAR(button->imageView()->frame().x(), image.x() - 10, 0.01);

    // The label and picture take no touches: the button does.
    button->addSubview(std::make_shared<View>(Rect{}));  // unrelated, empty
    EXPECT_EQ(button->hitTest({50, 20}), button);
}

TEST_F(ControlTest, ActionsRunForTheirEventsInOrderAndCanBeRemoved) {
    auto button = std::make_shared<Button>(Rect{0, 0, 100, 40});
    std::vector<std::string> log;
    button->addAction(TouchDown, [&](Control&) { log.push_back("down"); });
    // The plain "up" expected below shows that the highlight is already gone when the
    // TouchUpInside actions run.
    int up = button->addAction(TouchUpInside, [&](Control& c) { log.push_back(c.isHighlighted() ? "up-hl" : "up"); });
    // One action may be registered for several events; it runs for either of them, which is why
    // sendActions(ValueChanged) below reaches it without a touch.
    button->addAction(TouchUpInside | ValueChanged, [&](Control&) { log.push_back("up2"); });
    EXPECT_TRUE(button->performTap());
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "up2"}));

    log.clear();
    // The number returned by addAction removes just that action; "up2" stays registered.
    button->removeAction(up);
    button->sendActions(ValueChanged);
    EXPECT_EQ(log, (std::vector<std::string>{"up2"}));

    log.clear();
    button->setEnabled(false);
    EXPECT_FALSE(button->performTap());
    EXPECT_TRUE(log.empty());

    // An action that removes every action stops the rest of this round.
    auto other = std::make_shared<Control>(Rect{0, 0, 10, 10});
    other->addAction(TouchUpInside, [&](Control& c) { c.removeAllActions(); log.push_back("first"); });
    other->addAction(TouchUpInside, [&](Control&) { log.push_back("second"); });
    other->performTap();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));

    // Switch, segmented control and page control answer taps with ValueChanged.
    auto sw = std::make_shared<Switch>();
    int changes = 0;
    sw->addAction(ValueChanged, [&](Control&) { ++changes; });
    sw->performTap();
    EXPECT_TRUE(sw->isOn());
    sw->setOn(false);
    // Still 1: turning the switch off in code sends no ValueChanged.
    EXPECT_EQ(changes, 1);

    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"全部", "帖子", "商品"}, Rect{0, 0, 300, 30});
    seg->addAction(ValueChanged, [&](Control&) { ++changes; });
    // Three segments share 300 points, 100 each, so x = 250 falls in the third, index 2.
    seg->performTap({250, 10});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    seg->performTap({260, 10});  // same segment: no change
    // The counter is shared with the switch: one change from there and one from the first segment
    // tap.
    EXPECT_EQ(changes, 2);

    auto pages = std::make_shared<PageControl>(Rect{0, 0, 200, 37});
    pages->setNumberOfPages(3);
    // Page 7 of 3 is brought back to the last page, index 2.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setCurrentPage(0);
    // A tap near the right end moves forward by one page, from 0 to 1, and does not jump to the
    // last.
    pages->performTap({190, 10});
    EXPECT_EQ(pages->currentPage(), 1);
}

// Stands in for a page that limits its input. It notes every range it is asked about, counts the
// begin and change calls, and gives up the focus when Return is pressed.
class LimitDelegate : public TextFieldDelegate {
public:
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) override {
        ranges.push_back(range);
        // At most 4 UTF-16 units, as the app's length limits count.
        return fnd::Utf16::length(field.text()) - range.length + fnd::Utf16::length(replacement) <= 4;
    }
    void textFieldDidChange(TextField&) override { ++changes; }
    void textFieldDidBeginEditing(TextField&) override { ++begins; }
    bool textFieldShouldReturn(TextField& field) override {
        field.resignFirstResponder();
        return false;
    }
    std::vector<TextRange> ranges;
    int changes = 0;
    int begins = 0;
};

TEST_F(ControlTest, TypingGoesThroughTheDelegateWhichMayRefuse) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    auto delegate = std::make_shared<LimitDelegate>();
    field->setDelegate(delegate);
    int editingChanged = 0, endedOnExit = 0;
    field->addAction(EditingChanged, [&](Control&) { ++editingChanged; });
    field->addAction(EditingDidEndOnExit, [&](Control&) { ++endedOnExit; });

    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(View::firstResponder(), field);
    EXPECT_EQ(delegate->begins, 1);

    EXPECT_TRUE(field->insertText("ab"));
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_EQ(field->text(), "ab😀");
    EXPECT_FALSE(field->insertText("c"));  // would make 5 units
    EXPECT_EQ(field->text(), "ab😀");
    // The refused insertion is recorded too, because the delegate stores the range before it
    // decides. It is an empty range at unit 4, the end of the text.
    EXPECT_EQ(delegate->ranges.back(), (TextRange{4, 0}));
    // Three insertions were tried and two accepted; a refused one reaches neither the delegate's
    // change call nor the EditingChanged action.
    EXPECT_EQ(delegate->changes, 2);
    EXPECT_EQ(editingChanged, 2);

    // Deleting takes the whole emoji (two units) through the delegate.
    EXPECT_TRUE(field->deleteBackward());
    // The emoji starts at unit 2 and is 2 units long; a range of one unit would split the
    // surrogate pair.
    EXPECT_EQ(delegate->ranges.back(), (TextRange{2, 2}));
    EXPECT_EQ(field->text(), "ab");

    // setText in code tells nobody.
    field->setText("xyz");
    // Two insertions and one deletion make 3, with nothing added by setText.
    EXPECT_EQ(delegate->changes, 3);
    field->setSecureTextEntry(true);
    // One dot for each of the three characters of "xyz".
    EXPECT_EQ(field->displayedText(), "•••");

    // Return: the delegate resigns and answers NO, so no EditingDidEndOnExit.
    field->pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(endedOnExit, 0);

    // A second field takes the focus from the first.
    auto view = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    // Return has just resigned the field, so it must take the focus again for the text view to
    // have something to take over.
    field->becomeFirstResponder();
    view->tap();
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    // The text view tells the centre about typed changes only, naming itself as the sender.
    int posted = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        TextView::kTextDidChangeNotification, [&](const fnd::Notification&) { ++posted; }, view.get());
    auto other = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    other->setText("不是打出来的");
    view->insertText("第一行");
    view->pressReturn();
    EXPECT_EQ(view->text(), "第一行\n");
    // The inserted line and the Return each post once. The other view's setText posts nothing.
    EXPECT_EQ(posted, 2);
    view->setText("代码里设的");
    other->tap();
    other->insertText("别的视图");
    EXPECT_EQ(posted, 2);
    // The other view took the focus when it was tapped. This view needs it back, or the removal
    // below would have no first responder to resign.
    view->tap();
    // Removing the view from its superview resigns it.
    auto root = std::make_shared<View>(Rect{0, 0, 300, 300});
    root->addSubview(view);
    view->removeFromSuperview();
    EXPECT_EQ(View::firstResponder(), nullptr);
}

// Serves the picker as both data source and delegate. The second column's row count can be changed
// during the test, and picked keeps (row, column) pairs in the order they are reported.
class Areas : public PickerViewDataSource, public PickerViewDelegate {
public:
    int64_t numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int64_t numberOfRowsInComponent(PickerView& p, int64_t c) override { return c == 0 ? 3 : rowsInSecond; }
    std::string titleForRow(PickerView&, int64_t row, int64_t c) override { return (c == 0 ? "省" : "市") + std::to_string(row); }
    void didSelectRow(PickerView&, int64_t row, int64_t c) override { picked.push_back({row, c}); }
    int64_t rowsInSecond = 5;
    std::vector<std::pair<int64_t, int64_t>> picked;
};

TEST_F(ControlTest, PickerKeepsSelectionsInRangeAndTellsOnlyPeoplesPicks) {
    auto picker = std::make_shared<PickerView>(Rect{0, 0, 320, 216});
    auto areas = std::make_shared<Areas>();
    picker->setDelegate(areas);
    picker->setDataSource(areas);
    // selectRow is the code's way to choose and pickRow the person's. Both move the wheel, but
    // only the second reaches didSelectRow, so picked holds just {2, 0}.
    picker->selectRow(4, 1);
    picker->pickRow(2, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 4);
    EXPECT_EQ(areas->picked, (std::vector<std::pair<int64_t, int64_t>>{{2, 0}}));
    EXPECT_EQ(picker->displayedText(), "省2 市4");
    areas->rowsInSecond = 2;
    picker->reloadComponent(1);
    // With 2 rows left, the selected row 4 no longer exists and the selection drops to the last
    // one, index 1.
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    picker->pickRow(9, 1);  // out of range: ignored
    // The size is still 1, so the move made by the reload was not reported as a pick either.
    EXPECT_EQ(areas->picked.size(), 1u);
}

TEST_F(ControlTest, TheDateWheelsShowTheRowsAroundTheChosenDate) {
    // 1992-01-01 and 2024-02-29 (UTC+8): each wheel has its chosen row in the middle, black, and
    // the rows before and after it in grey; months and days wrap as the wheels turn round.
    struct Case {
        double date;
        std::vector<std::string> middle, around, absent;
    } cases[] = {
        {694195200, {"1992年", "1月", "1日"}, {"1991年", "1993年", "12月", "2月", "31日", "2日"}, {"1992-01-01"}},
        {1709136000, {"2024年", "2月", "29日"}, {"2023年", "2025年", "1月", "3月", "28日", "1日"}, {"30日"}},
    };
    for (auto& c : cases) {
        auto wheel = std::make_shared<DatePicker>(Rect{0, 0, 375, 150});
        wheel->setMode(DatePickerMode::Date);
        wheel->setDate(c.date);
        RecordingPainter painter;
        wheel->paint(painter);
        // Looks for a drawing call with exactly this text, in black when chosen and in another
        // colour when not. The quotes are part of the prefix, so "1日" does not match "31日". All
        // matching calls are tried, since the same text may be drawn more than once.
        auto drawn = [&](const std::string& text, bool chosen) {
            for (auto& call : painter.callsStartingWith("text \"" + text + "\" ")) {
                const bool black = call.find(RecordingPainter::describe(Color::black())) != std::string::npos;
                if (black == chosen) return true;
            }
            return false;
        };
        for (auto& t : c.middle) EXPECT_TRUE(drawn(t, true)) << t;
        for (auto& t : c.around) EXPECT_TRUE(drawn(t, false)) << t;
        for (auto& t : c.absent) EXPECT_TRUE(painter.callsStartingWith("text \"" + t + "\"").empty()) << t;
        EXPECT_EQ(painter.callsStartingWith("line").size(), 2u);  // the selection lines
    }
}

}  // namespace
