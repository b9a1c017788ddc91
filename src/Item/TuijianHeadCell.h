#pragma once

#include <memory>

#include "ui/TableViewCell.h"

namespace zarv {

// The title row above the recommended goods of the editorial page (60 pt).
class TuijianHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TuijianHeadCell";
    static constexpr double kHeight = 60;

    static std::shared_ptr<TuijianHeadCell> create();
    TuijianHeadCell();
};

}  // namespace zarv
