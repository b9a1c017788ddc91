#pragma once

#include <cstdint>
#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A video post linked from a post's body: its cover with a play badge.
class TieZiVideoTopicCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiVideoTopicCell";
    static std::shared_ptr<TieZiVideoTopicCell> create();
    TieZiVideoTopicCell();

    void setupTieZiVideoTopicCell(const PostBlock& block);
    static int32_t tieZiVideoTopicCellHeight(const PostBlock& block, double W);

    double myImageViewHeight() const { return myImageViewHeight_; }

private:
    std::shared_ptr<ui::ImageView> myImageView_;
    std::shared_ptr<ui::ImageView> playImageView_;
    double myImageViewHeight_ = 0;
};

}  // namespace zarv
