/*
 * Small operations on a view tree: adding, clearing, searching and simple styling. They work
 * directly on the views passed in and keep no state.
 */
#include "Category/ViewAddition.h"

#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace zarv {

void addSubviewToContent(ui::View& receiver, const ui::ViewPtr& view) {
    if (auto* cell = dynamic_cast<ui::TableViewCell*>(&receiver)) cell->contentView()->addSubview(view);
    else receiver.addSubview(view);
}

void removeAllSubviews(ui::View& view) {
    while (!view.subviews().empty()) {
        // The local copy keeps the view alive while it leaves its parent, and the list is read
        // afresh on each turn because the removal changes it.
        auto last = view.subviews().back();
        last->removeFromSuperview();
    }
}

std::shared_ptr<ui::ViewController> viewController(const ui::View& view) {
    // Ancestors without a controller are passed over until one has it; reaching the top gives
    // nullptr.
    for (auto cur = view.superview(); cur; cur = cur->superview())
        if (auto controller = cur->viewController()) return controller;
    return nullptr;
}

ui::View& roundedCornerAndBorderView(ui::View& view) {
    view.setClipsToBounds(true);
    view.setBorderColor(ui::Color::gray());
    view.setBorderWidth(1);
    view.setCornerRadius(5);
    return view;
}

ui::ViewPtr subviewWithTag(const ui::View& view, int64_t tag) {
    for (const auto& child : view.subviews())
        if (child->tag() == tag) return child;
    return nullptr;
}

ui::ViewPtr lineViewForColor(ui::Color color, const ui::Rect& frame) {
    auto line = std::make_shared<ui::View>(frame);
    line->setBackgroundColor(color);
    return line;
}

}  // namespace zarv
