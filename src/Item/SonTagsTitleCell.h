/*
 * Declares a table cell that shows one title and has a fixed row height.
 */
#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The title row of a group of sub-tags.
class SonTagsTitleCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SonTagsTitleCell";

    static std::shared_ptr<SonTagsTitleCell> create();
    SonTagsTitleCell();

    // Needs a cell made by create(), because the constructor alone leaves titleLab_ null.
    void setupSonTagsTitleCell(const std::string& title);
    static double sonTagsTitleCellHeight() { return 79; }


private:
    std::shared_ptr<ui::Label> titleLab_;
};

}  // namespace zarv
