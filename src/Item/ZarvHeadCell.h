#pragma once

#include <memory>

#include "Core/HookedItemsHead.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The head picture of the hooked-items page: one picture across the row, aspect fill, clipped.
class ZarvHeadCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZarvHeadCell";

    static std::shared_ptr<ZarvHeadCell> create();
    ZarvHeadCell();

    // The head's picture, with "默认图500.png" until it arrives.
    void setupZarvHeadCellWithDict(const HookedItemsHead& head);
    // The row's height in a list W wide: 0.64 (single precision) of W.
    static double setZarvHeadCellHeight(double W);


private:
    std::shared_ptr<ui::ImageView> headImage_;
};

}  // namespace zarv
