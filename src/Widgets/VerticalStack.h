#pragma once

#include <memory>

#include "ui/Geometry.h"

namespace ui {
class View;
}  // namespace ui

namespace zarv {

// Places views one under another inside a rectangle: each takes the full width at the cursor,
// its height, and moves the cursor down by that height and a gap.
//   VerticalStack stack(content->bounds());
//   stack.place(buyerView_, 50, 10).place(addressView_, addressView_->frame().height(), 10);
//   scroll->setContentSize({stack.width(), stack.y()});
class VerticalStack {
public:
    explicit VerticalStack(const ui::Rect& area) : area_(area), y_(area.y()) {}

    VerticalStack& place(const std::shared_ptr<ui::View>& view, double height, double gap = 0);
    // Leaves a gap before the next view.
    VerticalStack& skip(double gap) {
        y_ += gap;
        return *this;
    }

    // Where the next view goes, and the area's width.
    double y() const { return y_; }
    double width() const { return area_.width(); }

private:
    ui::Rect area_;
    double y_;
};

}  // namespace zarv
