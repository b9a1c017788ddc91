#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace zarv {

// The title row over a store's goods: "全部商品" between two short rules.
class ZarvTuijianCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarvTuijianCell";
    static constexpr double kHeight = 45;

    static std::shared_ptr<ZarvTuijianCell> create();
    ZarvTuijianCell();
};

}  // namespace zarv
