/*
 * Sets a view at the cursor and advances it: y 0, height 50, gap 10 gives 60.
 */
#include "Widgets/VerticalStack.h"

#include "ui/View.h"

namespace zarv {

VerticalStack& VerticalStack::place(const std::shared_ptr<ui::View>& view, double height, double gap) {
    view->setFrame({area_.x(), y_, area_.width(), height});
    y_ += height + gap;
    return *this;
}

}  // namespace zarv
