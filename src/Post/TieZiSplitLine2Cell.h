/*
 * Declares a fixed-height list row that shows a single line of title text.
 */
#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A large section title ("相关推荐").
class TieZiSplitLine2Cell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiSplitLine2Cell";

    static std::shared_ptr<TieZiSplitLine2Cell> create();
    TieZiSplitLine2Cell();

    // The label is made in create(), not in the constructor, so the cell has to come from
    // create().
    void setupTieZiSplitLine2Cell(const std::string& title) { titleLab_->setText(title); }
    // The same 60 that create() gives the row.
    static double tieZiSplitLine2CellHeight() { return 60; }

private:
    std::shared_ptr<ui::Label> titleLab_;
};

}  // namespace zarv
