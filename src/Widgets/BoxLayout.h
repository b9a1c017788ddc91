#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class Label;
class View;
}  // namespace ui

namespace zarv {

// Where a child stands across the layout's axis (across a column: left to right).
enum class BoxAlign { Leading, Center, Trailing, Fill };

// A column (or row) of child views that knows its height for a width: a cell builds one from its
// record, asks it for the row's height, and lays the same children with it, so the height and the
// frames come from one description.
//   BoxLayout box({.insets = {10, 15, 10, 15}, .spacing = 8});
//   box.add({.view = title_, .size = BoxLayout::text()});
//   box.add({.view = line_, .size = BoxLayout::fixed(0.5)});
//   const double h = box.layout(W);
//
// - Children are placed in the order they were added, one after the other along the axis, with
//   `spacing` between two neighbours and each child's own `before` ahead of it; the insets frame
//   the whole.
// - A child's size along the axis is fixed, measured, or flexible:
//   - fixed(n) is n;
//   - text() asks the child's label for the height of its text at the child's width (in a row: the
//     width the text needs, within the width left), within the label's own line limit;
//   - measured(f) is f(width across) for a column, f(width left) for a row: what a cell computes
//     itself (a text with rules of its own, a block of chips);
//   - flex(weight) takes no room in the preferred size; when the area laid into is larger, the
//     rest is shared among the flexible children by weight.
// - Across the axis a child fills the room inside the insets, or, aligned leading, centred or
//   trailing, takes its `across` size (a text child in a row without `across`: its text's height).
// - A child whose view is hidden takes no room and no spacing, and keeps its frame. A child with
//   no view takes room only: a cell's height function adds its children that way, without views.
// - `before` and a fixed size may be below 0: the child then starts over the end of the one
//   before it, or, without a view, takes room back (a row that counts a text shorter than it is
//   drawn).
// - preferredHeight(width) touches no frame; layout(width) sets the frames, from the top left of
//   the parent, and returns the same height. layout(area) lays into an area of a given size.
class BoxLayout {
public:
    enum class Axis { Column, Row };

    // How a child's size along the axis is found.
    struct Size {
        enum class Kind { Fixed, Text, Measured, Flex };
        Kind kind = Kind::Fixed;
        double value = 0;
        std::function<double(double)> measure{};
    };
    static Size fixed(double size) { return {Size::Kind::Fixed, size, {}}; }
    static Size text() { return {Size::Kind::Text, 0, {}}; }
    static Size measured(std::function<double(double width)> measure) { return {Size::Kind::Measured, 0, std::move(measure)}; }
    static Size flex(double weight = 1) { return {Size::Kind::Flex, weight, {}}; }

    struct Child {
        // The view laid; none for a child that only takes room.
        std::shared_ptr<ui::View> view{};
        Size size{};
        BoxAlign align = BoxAlign::Fill;
        // The child's size across the axis when it does not fill.
        double across = 0;
        // Room ahead of the child, on top of the spacing.
        double before = 0;
    };

    struct Options {
        Axis axis = Axis::Column;
        ui::EdgeInsets insets{};
        double spacing = 0;
    };

    BoxLayout() = default;
    explicit BoxLayout(Options options) : options_(options) {}

    BoxLayout& add(Child child);

    // The layout's height at width, from what its children need.
    double preferredHeight(double width) const;
    // Sets the children's frames in a parent width wide and returns the height (the preferred one).
    double layout(double width);
    // Sets the children's frames within area; returns the height used (the area's when a flexible
    // child takes the rest, else the preferred one).
    double layout(const ui::Rect& area);

private:
    struct Placed {
        const Child* child;
        double main;
        double cross;
    };
    std::vector<Placed> measure(double width, double height) const;
    double heightOf(const std::vector<Placed>& placed) const;
    double crossRoom(const Child& child, double room) const;

    Options options_{};
    std::vector<Child> children_;
};

}  // namespace zarv
