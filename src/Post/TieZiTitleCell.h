#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The post's title in bold 21 pt, 25 points from the top and from the next row.
class TieZiTitleCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiTitleCell";
    static std::shared_ptr<TieZiTitleCell> create();
    TieZiTitleCell();

    void setupTieZiTitleCell(const std::string& title);
    // The row's height for the title in a list W wide.
    static int32_t tieZiTitleCellHeight(const std::string& title, double W);


private:
    std::shared_ptr<ui::Label> titleLab_;
};

}  // namespace zarv
