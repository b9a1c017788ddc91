/*
 * Sizes a list of children along an axis and then turns the sizes into frames. Asking for a height
 * and laying out share one measuring pass, which drops hidden children, sizes the others along and
 * across the axis and sets no frame. Laying out then walks the result with a cursor and places
 * each view. The total height is derived from the same measured sizes, so the height asked for and
 * the height laid out agree for one width and the same children.
 */
#include "Widgets/BoxLayout.h"

#include <algorithm>

#include "ui/View.h"

namespace zarv {

namespace {

bool takesRoom(const BoxLayout::Child& child) { return !child.view || !child.view->isHidden(); }

// The size a child's view needs within a width (the label's text within its line limit).
ui::Size textSize(const BoxLayout::Child& child, double width) {
    if (!child.view) return {0, 0};
    // Insets wider than the area give a negative width, which is raised to 0 before the view is
    // asked.
    return child.view->sizeThatFits({std::max(width, 0.0), 0});
}

}  // namespace

BoxLayout& BoxLayout::add(Child child) {
    children_.push_back(std::move(child));
    return *this;
}

double BoxLayout::crossRoom(const Child& child, double room) const {
    return child.align == BoxAlign::Fill ? room : child.across;
}

std::vector<BoxLayout::Placed> BoxLayout::measure(double width, double height) const {
    const auto& in = options_.insets;
    const double innerWidth = width - in.left - in.right;
    std::vector<Placed> placed;
    // The entries point into children_, and adding a child may move that list, so they must not be
    // kept beyond the call that measured them.
    for (const auto& child : children_)
        if (takesRoom(child)) placed.push_back({&child, 0, 0});

    double flexWeight = 0;
    for (auto& p : placed)
        if (p.child->size.kind == Size::Kind::Flex) flexWeight += p.child->size.value;

    if (options_.axis == Axis::Column) {
        for (auto& p : placed) {
            const Child& c = *p.child;
            p.cross = crossRoom(c, innerWidth);
            switch (c.size.kind) {
            case Size::Kind::Fixed: p.main = c.size.value; break;
            case Size::Kind::Text: p.main = textSize(c, p.cross).height; break;
            case Size::Kind::Measured: p.main = c.size.measure ? c.size.measure(p.cross) : 0; break;
            case Size::Kind::Flex: p.main = 0; break;
            }
        }
        // Flexible children still count as 0 here, so heightOf gives what all the others need.
        // Height 200, insets 10 and 10, spacing 8, a fixed 40 and two flexible children of weights
        // 1 and 3: 20 + 40 + 16 = 76 is needed, 124 is left, and they get 31 and 93.
        const double rest = height > 0 ? height - heightOf(placed) : 0;
        if (rest > 0 && flexWeight > 0)
            for (auto& p : placed)
                if (p.child->size.kind == Size::Kind::Flex) p.main = rest * p.child->size.value / flexWeight;
        return placed;
    }

    // A row: fixed and measured widths first, then the texts in the width left, in order, then the
    // flexible children share what remains.
    double used = 0;
    for (size_t i = 0; i < placed.size(); ++i) used += placed[i].child->before + (i > 0 ? options_.spacing : 0);
    for (auto& p : placed) {
        const Child& c = *p.child;
        if (c.size.kind == Size::Kind::Fixed) p.main = c.size.value;
        else if (c.size.kind == Size::Kind::Measured) p.main = c.size.measure ? c.size.measure(innerWidth) : 0;
        else continue;
        used += p.main;
    }
    // Each text is capped by what the earlier ones left. With 300 inside the insets and 100 used,
    // a text needing 150 gets it, and a next one needing 80 gets only 50.
    for (auto& p : placed) {
        if (p.child->size.kind != Size::Kind::Text) continue;
        const double room = std::max(innerWidth - used, 0.0);
        p.main = std::min(textSize(*p.child, room).width, room);
        used += p.main;
    }
    const double rest = innerWidth - used;
    if (rest > 0 && flexWeight > 0)
        for (auto& p : placed)
            if (p.child->size.kind == Size::Kind::Flex) p.main = rest * p.child->size.value / flexWeight;
    const double innerHeight = height > 0 ? height - in.top - in.bottom : 0;
    // Heights come last because a text's height depends on the width it was just given. Without a
    // given height a Fill child measures 0 here, so it adds nothing to the row's height.
    for (auto& p : placed) {
        const Child& c = *p.child;
        if (c.align == BoxAlign::Fill) p.cross = innerHeight;
        else if (c.across > 0 || c.size.kind != Size::Kind::Text) p.cross = c.across;
        else p.cross = textSize(c, p.main).height;
    }
    return placed;
}

double BoxLayout::heightOf(const std::vector<Placed>& placed) const {
    const auto& in = options_.insets;
    double h = in.top + in.bottom;
    if (options_.axis == Axis::Column) {
        for (size_t i = 0; i < placed.size(); ++i) h += placed[i].child->before + placed[i].main + (i > 0 ? options_.spacing : 0);
        return h;
    }
    double tallest = 0;
    for (const auto& p : placed) tallest = std::max(tallest, p.cross);
    return h + tallest;
}

// Height 0 stands for "none given": a column then shares out no rest, and its flexible children
// stay at 0.
double BoxLayout::preferredHeight(double width) const { return heightOf(measure(width, 0)); }

double BoxLayout::layout(double width) { return layout(ui::Rect{0, 0, width, 0}); }

double BoxLayout::layout(const ui::Rect& area) {
    const auto& in = options_.insets;
    std::vector<Placed> placed = measure(area.width(), area.height());
    // A row takes the area's height when there is one. A column returns what its children add up
    // to, which falls short of a taller area when no child is flexible.
    const double height = area.height() > 0 && options_.axis == Axis::Row ? area.height() : heightOf(placed);
    const bool column = options_.axis == Axis::Column;
    // Across the axis: the room inside the insets, and where it starts.
    const double room = column ? area.width() - in.left - in.right : height - in.top - in.bottom;
    const double roomStart = column ? area.x() + in.left : area.y() + in.top;
    double cursor = column ? area.y() + in.top : area.x() + in.left;
    for (size_t i = 0; i < placed.size(); ++i) {
        Placed& p = placed[i];
        const Child& c = *p.child;
        // In a row without a given height, the room for Fill children is known only now, once the
        // tallest child has set it.
        if (c.align == BoxAlign::Fill) p.cross = room;
        cursor += c.before + (i > 0 ? options_.spacing : 0);
        double across = roomStart;
        switch (c.align) {
        case BoxAlign::Leading:
        case BoxAlign::Fill: break;
        // With room 100 and a child of 40, centring shifts it by 30 and trailing by 60. A child
        // larger than the room gets a negative shift and sticks out.
        case BoxAlign::Center: across += (room - p.cross) / 2; break;
        case BoxAlign::Trailing: across += room - p.cross; break;
        }
        if (c.view) c.view->setFrame(column ? ui::Rect{across, cursor, p.cross, p.main} : ui::Rect{cursor, across, p.main, p.cross});
        // The cursor also moves for a child without a view, and moves back when its size is below
        // 0.
        cursor += p.main;
    }
    return height;
}

}  // namespace zarv
