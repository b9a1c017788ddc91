#pragma once

#include <cstdint>
#include <memory>

#include "Core/Post.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

class VideoDesCellDelegate {
public:
    virtual ~VideoDesCellDelegate() = default;
    virtual void videoDesDelegate(const std::shared_ptr<ui::ImageView>& userIcon, int64_t uid) = 0;
};

// The description of a video post under its player: the text in grey, two lines at most. The
// row also carries a user picture and name that nothing fills (hidden), and a head tap that
// reports `uidNum` to the delegate once it is set.
class VideoDesCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VideoDesCell";

    static std::shared_ptr<VideoDesCell> create();
    VideoDesCell();

    void setVideoDesCellWithDict(const Post& post);
    // The row's height for the post's description in a list W wide.
    static double setVideoDesCellHeightWithDict(const Post& post, double W);
    void headImageClick();

    int64_t uidNum() const { return uidNum_; }
    void setUidNum(int64_t uid) { uidNum_ = uid; }
    void setDelegate(const std::weak_ptr<VideoDesCellDelegate>& d) { delegate_ = d; }

private:
    std::shared_ptr<ui::ImageView> userIcon_;
    std::shared_ptr<ui::Label> userName_;
    std::shared_ptr<ui::Label> desLabel_;
    int64_t uidNum_ = 0;
    std::weak_ptr<VideoDesCellDelegate> delegate_;
};

}  // namespace zarv
