/*
 * Checks a box layout's arithmetic: where each child lands in a column or a row, and what height
 * comes back. The first test runs a table of cases, each building its children through a small
 * view factory, asking for the height, then laying the box out and comparing frames. The other two
 * cover text children, whose heights are compared with one another instead of with constants, and
 * flexible children that divide a given rectangle. All three call preferredHeight before layout,
 * so the height has to come out without a layout having run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Widgets/BoxLayout.h"
#include "Widgets/LabelOptions.h"
#include "ZarvTest.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace zarv::test {
namespace {

using Box = BoxLayout;

// Views laid by one case, each starting at a frame no layout would give it.
struct Views {
    // Kept in the order of the make() calls, hidden views included, because a case's frames are
    // matched to it by index.
    std::vector<std::shared_ptr<ui::View>> all;
    std::shared_ptr<ui::View> make(bool hidden = false) {
        auto v = std::make_shared<ui::View>(ui::Rect{-1, -1, 1, 1});
        v->setHidden(hidden);
        all.push_back(v);
        return v;
    }
};

// One row of the table. The frames hold one entry per view made, so a child without a view counts
// towards the height but has no entry.
struct Case {
    const char* name;
    Box::Options options;
    std::function<void(Box&, Views&)> build;
    double width;
    std::vector<ui::Rect> frames;
    double height;
};

TEST(BoxLayoutTest, PlacesChildrenWithInsetsSpacingAndAlignmentAndItsHeightIsTheFramesLaid) {
    const ui::EdgeInsets insets{10, 15, 5, 15};
    const Case cases[] = {
        {"fixed children between insets, with spacing", {.insets = insets, .spacing = 4},
         [](Box& b, Views& v) {
             // The first child starts at the top inset, 10, and the second at 10 + 20 + 4 = 34.
             // Both are 200 - 15 - 15 = 170 wide, and the bottom inset closes the box at 34 + 30 +
             // 5 = 69.
             b.add({.view = v.make(), .size = Box::fixed(20)});
             b.add({.view = v.make(), .size = Box::fixed(30)});
         },
         200, {{15, 10, 170, 20}, {15, 34, 170, 30}}, 69},
        // A hidden child takes neither room nor spacing and keeps the frame it had.
        {"hidden child skipped", {.insets = insets, .spacing = 4},
         [](Box& b, Views& v) {
             b.add({.view = v.make(), .size = Box::fixed(20)});
             // Had this child counted, the next would start at 88 and not at 34.
             b.add({.view = v.make(true), .size = Box::fixed(50)});
             b.add({.view = v.make(), .size = Box::fixed(30)});
         },
         200, {{15, 10, 170, 20}, {-1, -1, 1, 1}, {15, 34, 170, 30}}, 69},
        {"alignment across a column", {.insets = insets, .spacing = 0},
         [](Box& b, Views& v) {
             // The inner width is 170 from x = 15. A child 50 wide goes to 15 when leading, to 15
             // + (170 - 50) / 2 = 75 when centred and to 185 - 50 = 135 when trailing. Fill takes
             // the whole 170 in spite of its own 50.
             b.add({.view = v.make(), .size = Box::fixed(10), .align = BoxAlign::Leading, .across = 50});
             b.add({.view = v.make(), .size = Box::fixed(10), .align = BoxAlign::Center, .across = 50});
             b.add({.view = v.make(), .size = Box::fixed(10), .align = BoxAlign::Trailing, .across = 50});
             b.add({.view = v.make(), .size = Box::fixed(10), .align = BoxAlign::Fill, .across = 50});
         },
         200, {{15, 10, 50, 10}, {75, 20, 50, 10}, {135, 30, 50, 10}, {15, 40, 170, 10}}, 55},
        {"room ahead of a child, a child with no view, a measured child", {.spacing = 2},
         [](Box& b, Views& v) {
             // The first child ends at 10. The viewless one runs from 12 to 19 and has spacing on
             // both sides, so the third starts at 19 + 2 + 3 = 24. It measures 120 / 4 = 30 and
             // ends at 54.
             b.add({.view = v.make(), .size = Box::fixed(10)});
             b.add({.size = Box::fixed(7)});
             b.add({.view = v.make(), .size = Box::measured([](double w) { return w / 4; }), .before = 3});
         },
         120, {{0, 0, 120, 10}, {0, 24, 120, 30}}, 54},
        {"a child over the end of the one before, and room taken back", {},
         [](Box& b, Views& v) {
             // The second child starts at 10 - 5 = 5 and ends at 25. The viewless child of -3 then
             // pulls the end back to 22, which is the height although the last frame reaches 25.
             b.add({.view = v.make(), .size = Box::fixed(10)});
             b.add({.view = v.make(), .size = Box::fixed(20), .before = -5});
             b.add({.size = Box::fixed(-3)});
         },
         50, {{0, 0, 50, 10}, {0, 5, 50, 20}}, 22},
        {"no children: the insets alone", {.insets = insets}, [](Box&, Views&) {}, 200, {}, 15},
        {"a row: fixed and flexible widths, aligned across the tallest", {.axis = Box::Axis::Row, .insets = insets, .spacing = 5},
         [](Box& b, Views& v) {
             // Of the 170 inside the insets, three gaps take 15 and the fixed widths 80, which
             // leaves 75 for the flexible child. The largest across, 40, sets the row's height, so
             // the box is 10 + 40 + 5 = 55 high. Against it the centred child sits at 10 + (40 -
             // 20) / 2 = 20 and the trailing one at 10 + 40 - 10 = 40.
             b.add({.view = v.make(), .size = Box::fixed(40), .align = BoxAlign::Leading, .across = 40});
             b.add({.view = v.make(), .size = Box::flex(), .align = BoxAlign::Center, .across = 20});
             b.add({.view = v.make(), .size = Box::fixed(30), .align = BoxAlign::Trailing, .across = 10});
             b.add({.view = v.make(), .size = Box::fixed(10), .align = BoxAlign::Fill});
         },
         200, {{15, 10, 40, 40}, {60, 20, 75, 20}, {140, 40, 30, 10}, {175, 10, 10, 40}}, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Views views;
        Box box(c.options);
        c.build(box, views);
        EXPECT_EQ(box.preferredHeight(c.width), c.height);
        // Asking for the height moves nothing.
        for (const auto& v : views.all) EXPECT_EQ(v->frame(), (ui::Rect{-1, -1, 1, 1}));
        EXPECT_EQ(box.layout(c.width), c.height);
        // Stops the test on a mismatch, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(views.all.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(views.all[i]->frame(), c.frames[i]) << "child " << i;
    }
}

TEST(BoxLayoutTest, TextChildrenAreAsTallAsTheirTextAtTheWidthLeftWithinTheirLineLimit) {
    const std::string text = "一段会在窄的宽度里折成好几行的评价文字，写得比一行长很多很多，还要再长一点";
    auto one = makeKitLabel({.size = 14, .text = "一行"});
    // Zero lines means no limit, so this label can grow past the two lines allowed to the next one
    // with the same text.
    auto many = makeKitLabel({.size = 14, .lines = 0, .text = text});
    auto two = makeKitLabel({.size = 14, .lines = 2, .text = text});
    Box box({.insets = {8, 20, 8, 20}, .spacing = 6});
    box.add({.view = one, .size = Box::text()});
    box.add({.view = many, .size = Box::text()});
    box.add({.view = two, .size = Box::text()});

    const double width = 180;
    const double height = box.preferredHeight(width);
    EXPECT_EQ(box.layout(width), height);
    // Each label has the room left after the insets, and the text fits it: all of it, or the
    // label's two lines.
    for (const auto& label : {one, many, two}) EXPECT_EQ(label->frame().width(), 140);
    EXPECT_GE(many->displayedLineCount(), 3);
    EXPECT_EQ(two->displayedLineCount(), 2);
    // Allows one unit of difference, as a two-line text need not be exactly twice as tall as a
    // single line.
    EXPECT_NEAR(two->frame().height(), 2 * one->frame().height(), 1);
    EXPECT_GT(many->frame().height(), two->frame().height());
    EXPECT_EQ(many->frame().y(), 8 + one->frame().height() + 6);
    EXPECT_EQ(height, 8 + one->frame().height() + 6 + many->frame().height() + 6 + two->frame().height() + 8);

    // A wider room takes fewer lines, and the height follows.
    EXPECT_LT(box.preferredHeight(2 * width), height);
}

TEST(BoxLayoutTest, FlexibleChildrenShareTheRestOfALargerAreaByWeight) {
    auto top = std::make_shared<ui::View>();
    auto a = std::make_shared<ui::View>();
    auto b = std::make_shared<ui::View>();
    Box box({.insets = {10, 0, 10, 0}, .spacing = 5});
    box.add({.view = top, .size = Box::fixed(20)});
    box.add({.view = a, .size = Box::flex(1)});
    box.add({.view = b, .size = Box::flex(2)});
    // Without a given height the flexible children count as nothing, but their spacing stays: 10 +
    // 20 + 5 + 0 + 5 + 0 + 10 = 50.
    EXPECT_EQ(box.preferredHeight(100), 50);
    // The area's height of 140 exceeds the preferred 50 by 90, which weights 1 and 2 split into 30
    // and 60. Frames are offset by the area's origin: the first flexible child is at 100 + 10 + 20
    // + 5 = 135, the second at 135 + 30 + 5 = 170.
    EXPECT_EQ(box.layout(ui::Rect{5, 100, 100, 140}), 140);
    EXPECT_EQ(a->frame(), (ui::Rect{5, 135, 100, 30}));
    EXPECT_EQ(b->frame(), (ui::Rect{5, 170, 100, 60}));
}

}  // namespace
}  // namespace zarv::test
