#pragma once

#include <cstdint>
#include <memory>

#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The loading row of the post page: the buffering animation while the post is on its way.
class TieZiLoadingCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiLoadingCell";
    static std::shared_ptr<TieZiLoadingCell> create();
    TieZiLoadingCell();

    void setupTieZiLoadingCell(bool loading);
    static int32_t tieZiLoadingCellHeight(bool loading) { return loading ? 22 : 0; }


private:
    std::shared_ptr<ui::ImageView> loadingImageView_;
    std::shared_ptr<ui::View> contentV_;
};

}  // namespace zarv
