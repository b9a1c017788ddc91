#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace zarv {

// The title row over the goods block of the hooked-items page (60 points, set by the page).
class ZarvTitleCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarvTitleCell";

    static std::shared_ptr<ZarvTitleCell> create();
    ZarvTitleCell();
};

}  // namespace zarv
