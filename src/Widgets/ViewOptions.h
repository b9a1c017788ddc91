#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace zarv {

// Everything a plain view (a holder, a line, a card) is built with, in one value:
//   kitView(*cell, {.frame = {0, h - 0.5, w, 0.5}, .background = Palette::hairline, .id = "row.divider"});
// A field left out leaves the view's own default.
struct ViewOptions {
    ui::Rect frame{};
    std::optional<ui::Color> background{};
    double cornerRadius = 0;
    bool clips = false;
    double borderWidth = 0;
    std::optional<ui::Color> borderColor{};
    // The accessibility identifier tests and the tour find the view by.
    std::string id{};
};

// Writes the look that every kit view's options share (background, corners, clipping, border,
// identifier) onto view; a field left at its default is not written.
template <class Options>
void applyViewLook(ui::View& view, const Options& o) {
    if (o.background) view.setBackgroundColor(*o.background);
    if (o.cornerRadius > 0) view.setCornerRadius(o.cornerRadius);
    if (o.clips) view.setClipsToBounds(true);
    if (o.borderWidth > 0) view.setBorderWidth(o.borderWidth);
    if (o.borderColor) view.setBorderColor(*o.borderColor);
    if (!o.id.empty()) view.setAccessibilityIdentifier(o.id);
}

// Adds a view just built to parent and hands it back: the kit's kitView, kitLabel, kitButton and
// kitImageView are their make… builders followed by this.
template <class V>
std::shared_ptr<V> addedTo(ui::View& parent, std::shared_ptr<V> view) {
    parent.addSubview(view);
    return view;
}

std::shared_ptr<ui::View> makeKitView(const ViewOptions& options);
// The same view, added to parent.
std::shared_ptr<ui::View> kitView(ui::View& parent, const ViewOptions& options);

}  // namespace zarv
