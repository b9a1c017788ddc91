#pragma once

#include <memory>

#include "Widgets/PhotokitController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One row of an album list, 60 points tall: the album's cover 50 × 50 (aspect fill) and its
// title. The count label is laid out but nothing fills it. Make it with create().
class AlbumGroupViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AlbumGroupViewCell";
    static constexpr double kHeight = 60;
    static constexpr double kCoverSide = 50;

    static std::shared_ptr<AlbumGroupViewCell> create();
    AlbumGroupViewCell();

    void setAlbumGroupViewCellMessage(const AlbumGroup& group);


private:
    void awakeFromNib();

    std::shared_ptr<ui::ImageView> showImageView_;
    std::shared_ptr<ui::Label> nameLab_;
    std::shared_ptr<ui::Label> numberLab_;
};

}  // namespace zarv
