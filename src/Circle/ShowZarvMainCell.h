#pragma once

#include <cstdint>
#include <memory>

#include "Core/ActJoinSummary.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// One entry of a campaign: the square-ish photo (or the video's cover under a play mark), the
// author's head on the photo's lower edge, the reply and like counts over the photo and two
// lines of the entry's text under it.
class ShowZarvMainCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShowZarvMainCell";

    static std::shared_ptr<ShowZarvMainCell> create();
    ShowZarvMainCell();

    void setupShowZarvMainCell(const ActJoinSummary& entry, bool isVideoShow);
    // The row's height for an entry in a list W wide: the photo, the text (two lines at most) and
    // the margins.
    static int32_t showZarvMainCell_Height(const ActJoinSummary& entry, double W);


private:
    void buildCounts(double W, double P);

    std::shared_ptr<ui::ImageView> imgView_, markView_;
    std::shared_ptr<ui::View> headBG_;
    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::View> messageView_;
    std::shared_ptr<ui::ImageView> replyImageView_;
    std::shared_ptr<ui::Label> replyLab_;
    std::shared_ptr<ui::ImageView> praiseImageView_;
    std::shared_ptr<ui::Label> praiseLab_;
    std::shared_ptr<ui::Label> contentLab_;
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
