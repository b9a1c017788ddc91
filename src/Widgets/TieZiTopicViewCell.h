#pragma once

#include <cstdint>
#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A post linked from a post's body: a bordered card with its picture, title, opening text and
// author, grey while pressed.
class TieZiTopicViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiTopicViewCell";
    static std::shared_ptr<TieZiTopicViewCell> create();
    TieZiTopicViewCell();

    void setupTieZiTopicViewCell(const PostBlock& block);
    static int32_t tieZiTopicViewCell() { return 100; }
    void setHighlighted(bool highlighted, bool animated = false) override;


private:
    std::shared_ptr<ui::View> backgroundV_;
    std::shared_ptr<ui::ImageView> myImageView_;
    std::shared_ptr<ui::Label> titleLab_, contentLab_;
    std::shared_ptr<ui::ImageView> userImgView_;
    std::shared_ptr<ui::Label> userName_, detalLab_;
};

}  // namespace zarv
