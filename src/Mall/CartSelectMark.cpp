/*
 * Draws a cart row's select mark in a tappable strip and folds the strip away during editing.
 * build() must come first, as the other calls use strip_ and mark_ unchecked. The mark keeps no
 * selected state: the owner calls show() after a change.
 */
#include "Mall/CartSelectMark.h"

#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

void CartSelectMark::build(ui::View& content, double height, double markTop, std::function<void()> tapped) {
    strip_ = makeKitView({.frame = {0, 0, 40, height}, .id = "cart.rowSelect"});
    mark_ = kitImageView(*strip_, {.frame = {12, markTop, 20, 20}, .id = "select.mark"});
    strip_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); }));
    content.addSubview(strip_);
}

void CartSelectMark::show(bool selected) {
    mark_->setImage(ui::Image::named(selected ? "购物车_选中状态" : "购物车_未选中状态"));
}

void CartSelectMark::narrow(ui::View& strip, bool editing) {
    // Only the width and the alpha change; position and height are kept, so leaving edit mode
    // restores the strip exactly.
    ui::Rect f = strip.frame();
    strip.setFrame({f.x(), f.y(), editing ? 2.0 : 40.0, f.height()});
    strip.setAlpha(editing ? 0 : 1);
}

void CartSelectMark::setEditing(bool editing, bool animated) {
    if (!animated) return narrow(*strip_, editing);
    // The animation is tied to the strip, not to this object, and the weak binding keeps it from
    // holding the strip alive.
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(strip_.get(), [editing](ui::View& strip) { narrow(strip, editing); }));
}

void CartSelectMark::setHidden(bool hidden) { strip_->setHidden(hidden); }

}  // namespace zarv
