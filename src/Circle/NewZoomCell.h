#pragma once

#include <memory>

#include "Core/Post.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A post of the community's post search: its picture (a video's cover with the play mark), the
// author, the reply and like counts and up to three lines of its text.
class NewZoomCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NewZoomCell";

    static std::shared_ptr<NewZoomCell> create();
    NewZoomCell();

    void setNewZoomCellWithDict(const Post& post);
    static double setNewZoomCellHeight() { return 125; }


private:
    std::shared_ptr<ui::ImageView> imgView_, videoIconView_, headImage_;
    std::shared_ptr<ui::Label> nickLabel_, huifuLabel_, zanLabel_, desLabel_;
};

}  // namespace zarv
