#pragma once

#include <cstdint>
#include <memory>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace ui {
class ViewController;
}

// View-tree helpers: searches up and down the tree, separators, subview management.
namespace zarv {

// Adds `view` to the receiver, or to its content view when the receiver is a table cell.
void addSubviewToContent(ui::View& receiver, const ui::ViewPtr& view);

// Makes a view of class T, adds it to the receiver (to the content view of a table cell) and
// stores it in `property`. Answers the new view.
template <class T>
std::shared_ptr<T> addSubview(ui::View& receiver, std::shared_ptr<T>& property) {
    auto view = std::make_shared<T>();
    addSubviewToContent(receiver, view);
    property = view;
    return view;
}

// The view itself when it is a T, else the first T of a depth-first search through the subviews
// in order, else nullptr.
template <class T>
std::shared_ptr<T> descendantOrSelfWithClass(const ui::ViewPtr& view) {
    if (!view) return nullptr;
    if (auto match = std::dynamic_pointer_cast<T>(view)) return match;
    for (const auto& child : view->subviews())
        if (auto match = descendantOrSelfWithClass<T>(child)) return match;
    return nullptr;
}

// The view itself or its nearest ancestor that is a T, or nullptr.
template <class T>
std::shared_ptr<T> ancestorOrSelfWithClass(const ui::ViewPtr& view) {
    for (auto cur = view; cur; cur = cur->superview())
        if (auto match = std::dynamic_pointer_cast<T>(cur)) return match;
    return nullptr;
}

// Removes the subviews, the last one first.
void removeAllSubviews(ui::View& view);

// The controller of the nearest view above this one (the walk starts at the superview, so a
// controller's root view answers the controller that encloses it, never its own).
std::shared_ptr<ui::ViewController> viewController(const ui::View& view);

// Clips the view to its bounds and gives it a grey border of width 1 and a corner radius of 5.
ui::View& roundedCornerAndBorderView(ui::View& view);

// The first direct subview with the tag (no deeper search), or nullptr.
ui::ViewPtr subviewWithTag(const ui::View& view, int64_t tag);

// A plain view with the colour as background: separator lines and empty footers.
ui::ViewPtr lineViewForColor(ui::Color color, const ui::Rect& frame);

}  // namespace zarv
