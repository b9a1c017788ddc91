#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/ComposerBlock.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A picture row of the composer: the picture W − 20 wide (10 below a line when it follows a
// text or opens a body without cover), with the edit badge in its lower right corner. The
// picture is a photo-library asset (height from its pixels), a picture, or a web address (only
// "http://" and "https://"; anything else keeps the placeholder).
class SendTopicImageCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SendTopicImageCell";

    static std::shared_ptr<SendTopicImageCell> create();
    SendTopicImageCell();

    void setupSendTopicImageCell(const std::vector<ComposerImage>& imgs, bool lastIsText);
    // The height of a picture whose size is not known: the screen's proportions.
    static int32_t sendTopicImageCellLastIsText(bool lastIsText);

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    void placeBadge();

    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Button> editBtn_;
    std::vector<ComposerImage> showImgArr_;
    double imgViewTop_ = 10;
    double imgViewHeight_ = 0;  // 0: as laid out (the row's height less the gap)
};

}  // namespace zarv
