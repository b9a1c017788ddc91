#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The look of the profile editor's plain rows: the title on the left, the value right-aligned
// before the arrow, on a white row of the given height.
class ProfileRowLayout {
public:
    // Lays the row out in the cell and returns its value label.
    static std::shared_ptr<ui::Label> layOut(ui::TableViewCell& cell, double height, const std::string& title);
};

}  // namespace zarv
