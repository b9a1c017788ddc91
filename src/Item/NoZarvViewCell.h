#pragma once

#include <memory>

#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The placeholder for a user who is not hooked on anything yet.
class NoZarvViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NoZarvViewCell";

    static std::shared_ptr<NoZarvViewCell> create();
    NoZarvViewCell();

    // The row's height in a list W wide: 0.741333 (single precision, 278/375) of W, plus 10.
    static double setNoZarvViewCellHeight(double W);


private:
    std::shared_ptr<ui::ImageView> noZarvImage_;
};

}  // namespace zarv
