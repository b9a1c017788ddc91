#pragma once

#include <cstdint>
#include <memory>

#include "Core/Item.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One place of the weekly item ranking: rank, picture, name, hooked count, the move since the
// last ranking and, for the first three, the top mark.
class ZoomRankCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZoomRankCell";

    static std::shared_ptr<ZoomRankCell> create();
    ZoomRankCell();

    // rank counts from 1.
    void setupZoomRankCell(const Item& item, int64_t rank);
    static int32_t zoomRankCellHeight() { return 76; }


private:
    std::shared_ptr<ui::Label> numberLab_, contentLab_, attentionLab_;
    std::shared_ptr<ui::ImageView> headView_, upDownImageView_, topImageView_;
};

}  // namespace zarv
