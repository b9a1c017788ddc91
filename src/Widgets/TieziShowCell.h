#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Post.h"
#include "foundation/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A row for one post: picture, title, author, replies and likes, a selection mark and a video
// mark. Pages read the post's kind, id and video address back from a tapped row. The selection
// mark shows only while a page that marks rows is in its edit mode.
class TieziShowCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieziShowCell";

    static std::shared_ptr<TieziShowCell> create();
    TieziShowCell();

    // Style 4 takes the picture from `pic`, any other the first of `pics` (the placeholder when
    // there is none). The video address changes only for a video post.
    void setTieziShowCellWithDict(const Post& post, int32_t isShaiwu);
    static int32_t setTieziShowCellHeight() { return 125; }
    // Shows the selection mark (edit mode of the page) or hides it; hidden until asked.
    void setSelectMarkShown(bool shown) { selectBtn_->setHidden(!shown); }
    // The title: up to three lines, spaced when it takes more than one; no text clears it.
    void setContentWithStr(const fnd::Value& text, ui::Label& lab);

    int64_t idNum() const { return idNum_; }
    int32_t type() const { return type_; }
    const std::string& url() const { return url_; }

    const std::shared_ptr<ui::Button>& selectBtn() const { return selectBtn_; }

private:
    std::shared_ptr<ui::ImageView> picView_, videoMark_, headView_;
    std::shared_ptr<ui::Label> titleLab_, nickLab_, replyLab_, praiseLab_;
    std::shared_ptr<ui::Button> selectBtn_;
    std::shared_ptr<ui::View> lineView_;
    int64_t idNum_ = 0;
    int32_t type_ = 0;
    std::string url_;
};

}  // namespace zarv
