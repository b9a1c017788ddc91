#pragma once

#include <cstdint>
#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A full-width picture row: an advertisement's picture (`ad.pic.img`) or a campaign's head
// picture (`act.head`); the post body shows picture blocks with it too.
class MainImageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainImageCell";
    static constexpr double kPictureRatio = 0.7562500238418579;

    static std::shared_ptr<MainImageCell> create();
    MainImageCell();

    void setupMainImageCell(const PostBlock& block);
    // 5 points more when a post card follows (the next row's `f` is 1); nil for the last row.
    static int32_t mainImageCellHeightNextDic(const fnd::Value& nextDic, double W);


private:
    std::shared_ptr<ui::ImageView> myImageView_;
};

}  // namespace zarv
