#pragma once

#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A white row that is one bundled picture, fitted into the whole row; the row is as high as the
// picture's proportion makes it at the list's width.
class PictureRowLayout {
public:
    // W × 0.59375 in a list W wide.
    static double height(double W);
    // Lays the picture out in the cell (already sized) and returns its view.
    static std::shared_ptr<ui::ImageView> layOut(ui::TableViewCell& cell, const std::string& picture, const std::string& id = {});
};

}  // namespace zarv
