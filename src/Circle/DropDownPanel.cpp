/*
 * Carries a drop-down from setup through showing to closing. setUpPanel has to run first, since it
 * makes the two views that appearIn fades in and bjViewClick fades out. Row taps and backdrop taps
 * both end in bjViewClick, which acts once per object because closing_ is not set back.
 */
#include "Circle/DropDownPanel.h"

#include "Widgets/DimBackdrop.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"

namespace zarv {

void DropDownPanel::setUpPanel(ClickBlock click, DismissBlock dismiss, ViewOptions panel) {
    click_ = std::move(click);
    dismiss_ = std::move(dismiss);
    setHidden(true);
    bjView_ = addDimBackdrop(*this, bounds(), fnd::bindWeak(this, &DropDownPanel::bjViewClick));
    bjView_->setAccessibilityIdentifier("dim.backdrop");
    panel.id = "menu.panel";
    btnView_ = kitView(*this, panel);
    btnView_->setAlpha(0);
}

void DropDownPanel::addRow(ui::Button& row) {
    row.addAction(ui::TouchUpInside, fnd::bindWeak(this, [](DropDownPanel& self, ui::Control& control) {
                      // The action passes a plain control; the cast holds because addRow accepts
                      // only buttons.
                      self.btnClick(static_cast<ui::Button&>(control));
                  }));
}

void DropDownPanel::appearIn(ui::View& view, double dim) {
    view.addSubview(shared_from_this());
    setHidden(false);
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [dim](DropDownPanel& self) {
                                           self.bjView_->setAlpha(dim);
                                           self.btnView_->setAlpha(1);
                                       }));
}

void DropDownPanel::btnClick(ui::Button& button) {
    auto keep = shared_from_this();  // the block may drop the last other hold on the drop-down
    if (click_) click_(button.tag(), button.titleForState(ui::Normal), button);
    bjViewClick();
}

void DropDownPanel::bjViewClick() {
    // Without this check a second tap during the fade would start another closing and hand over
    // the dismiss block again.
    if (closing_) return;
    closing_ = true;
    fadeOutOverBackdrop(*this, *bjView_, *btnView_, fnd::bindWeak(this, &DropDownPanel::fold), dismiss_);
}

}  // namespace zarv
