#pragma once

#include <cstdint>
#include <memory>

#include "Core/VideoSpecialGroup.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace zarv {

// The text that opens a group of a video special topic: a 20-point grey band above it in every
// group but the first, then the text, spaced when it takes more than one line.
class VideoSpecialTextCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VideoSpecialTextCell";

    static std::shared_ptr<VideoSpecialTextCell> create();
    VideoSpecialTextCell();

    void setupVideoSpecialTextCell(const VideoSpecialGroup& group, bool hasHeadLineView);
    // The row's height for the group's text in a list W wide.
    static int32_t videoSpecialTextCellHeight(const VideoSpecialGroup& group, bool hasHeadLineView, double W);


private:
    std::shared_ptr<ui::View> headLineView_;
    std::shared_ptr<ui::Label> contentLab_;
};

}  // namespace zarv
