/*
 * Stacks two centred labels beside a hairline and places all three again from the current bounds
 * at each layout pass.
 */
#include "Item/MyClassView1.h"

#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

// Leaves the three parts null, and layoutSubviews uses them unchecked, so a view must come from
// create() before it is laid out.
MyClassView1::MyClassView1(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<MyClassView1> MyClassView1::create() {
    auto view = std::make_shared<MyClassView1>();
    view->titleLabel_ = kitLabel(*view, {.size = 14, .color = Palette::ink, .alignment = ui::TextAlignment::Center});
    view->desLabel_ = kitLabel(*view, {.size = 9, .color = Palette::secondary, .alignment = ui::TextAlignment::Center});
    view->shuxianView_ = kitView(*view, {.background = Palette::hairline});
    return view;
}

void MyClassView1::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    // The title ends at y 13, 3 points above the description, whatever the height.
    titleLabel_->setFrame({0, -1, w, 14});
    desLabel_->setFrame({0, 16, w, 9});
    shuxianView_->setFrame({0, 0, 0.5, h});
}

}  // namespace zarv
