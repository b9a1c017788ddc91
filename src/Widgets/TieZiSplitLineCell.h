#pragma once

#include <memory>
#include <string>

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A section title with an optional picture in front of it.
class TieZiSplitLineCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiSplitLineCell";

    static std::shared_ptr<TieZiSplitLineCell> create();
    TieZiSplitLineCell();

    void setupTieZiSplitLineCell(const std::string& title) { setupTieZiSplitLineCell(title, nullptr); }
    void setupTieZiSplitLineCell(const std::string& title, const ui::ImagePtr& image);
    static double tieZiSplitLineCellHeight() { return 36; }

    // The picture's left constraint: 10 with a picture, −8 without (the title then moves left).
    double titleImageViewLeft() const { return titleImageViewLeft_; }

private:
    std::shared_ptr<ui::ImageView> titleImageView_;
    double titleImageViewLeft_ = 10;
    std::shared_ptr<ui::Label> titleLab_;
};

}  // namespace zarv
