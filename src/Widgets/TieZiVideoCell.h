#pragma once

#include <cstdint>
#include <memory>

#include "Core/PostBlock.h"
#include "foundation/Notification.h"
#include "foundation/ObserverToken.h"
#include "foundation/Value.h"
#include "media/MoviePlayer.h"
#include "ui/ImageView.h"
#include "ui/TableViewCell.h"

namespace zarv {

// A video of a post's body, played inline: its cover with a play icon, and behind it an embedded
// player that a tap on the cover starts. The end of any playback in the app (the player's finish
// notification) stops it and shows the cover again. Refilling the row with an equal block keeps a
// running playback.
class TieZiVideoCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TieZiVideoCell";
    static std::shared_ptr<TieZiVideoCell> create();
    TieZiVideoCell();
    ~TieZiVideoCell() override;

    void setupTieZiVideoCell(const PostBlock& block);
    // 0 without a cover or with a zero cover size; else the cover's height at width W + 10.
    static int32_t tieZiVideoCellHeight(const PostBlock& block, double W);

    void videoWillPlay();
    void videoStopPlay();

    double myImageViewHeight() const { return myImageViewHeight_; }
    const std::shared_ptr<media::MoviePlayer>& moviePlayer() const { return moviePlayer_; }
    const PostBlock& messageDic() const { return messageDic_; }

private:
    void playbackDidFinish(const fnd::Notification& notification);

    std::shared_ptr<ui::ImageView> myImageView_;
    double myImageViewHeight_ = 0;
    std::shared_ptr<ui::ImageView> playImageView_;
    std::shared_ptr<media::MoviePlayer> moviePlayer_;
    PostBlock messageDic_;
    fnd::ObserverToken finishObserver_;
};

}  // namespace zarv
