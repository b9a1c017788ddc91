#pragma once

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// What the settings page's rows are built of: a row the screen's width and a given height with no
// selection look, on the page's dark background or a colour of its own, its white title and the
// faint line under it.
class SettingsRowParts {
public:
    // Sizes the row and its content to the screen's width and `height`; answers the width.
    static double prepare(ui::TableViewCell& cell, double height, ui::Color background = ui::Color::clear());
    // A white 15-point title in the row.
    static std::shared_ptr<ui::Label> addTitle(ui::TableViewCell& cell, ui::Rect frame, const std::string& text = {});
    // The faint line along the row's bottom, 20 points in.
    static void addSeparator(ui::TableViewCell& cell, double height);
};

}  // namespace zarv
