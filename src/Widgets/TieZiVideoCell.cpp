/*
 * Plays a post's video inside its row, with the cover and play icon lying over an embedded player.
 * A tap hides both and starts playback; stopping, or the finish notification, brings them back.
 * Setup remembers the block it last showed and resets the player only when a different one
 * arrives.
 */
#include "Widgets/TieZiVideoCell.h"

#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Core/AppEnvironment.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/PictureHeight.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "foundation/NotificationCenter.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

TieZiVideoCell::TieZiVideoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// The observer is dropped before the player stops, so a finish notice raised by that stop does not
// reach a cell being destroyed. The player is null if the cell was not made by create().
TieZiVideoCell::~TieZiVideoCell() {
    finishObserver_ = {};
    if (moviePlayer_) moviePlayer_->stop();
}

std::shared_ptr<TieZiVideoCell> TieZiVideoCell::create() {
    auto cell = makeScreenWideCell<TieZiVideoCell>(260);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->myImageView_ = kitImageView(*content, {.frame = {0, 0, W, 250}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                 .clips = true,
                                                 .id = "video.cover"});
    cell->myImageView_->setUserInteractionEnabled(true);
    cell->playImageView_ = kitImageView(*content, {.frame = {0, 0, 50, 50}, .image = ui::Image::named("视频播放icon"),
                                                   .id = "video.playIcon"});

    cell->moviePlayer_ = media::MoviePlayer::create();
    cell->moviePlayer_->setControlStyle(media::MoviePlayer::ControlStyle::Embedded);
    cell->moviePlayer_->setScalingMode(ui::ContentMode::ScaleAspectFit);
    // Index 0 puts the player behind the cover, so hiding the cover is enough to reveal it.
    content->insertSubview(cell->moviePlayer_->view(), 0);
    // The cell owns the view that holds this recognizer, so the callback binds the cell weakly to
    // avoid an ownership cycle.
    cell->myImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TieZiVideoCell& self, ui::GestureRecognizer&) { self.videoWillPlay(); })));
    // The player's notice comes from the platform, on its own centre.
    cell->finishObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::MoviePlayer::kPlaybackDidFinishNotification, fnd::bindWeak(cell.get(), &TieZiVideoCell::playbackDidFinish));
    return cell;
}

int32_t TieZiVideoCell::tieZiVideoCellHeight(const PostBlock& block, double W) {
    const auto shown = pictureHeightAtWidth(block.videoCover(), W);
    return shown ? static_cast<int32_t>(*shown + 10) : 0;
}

void TieZiVideoCell::setupTieZiVideoCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    // Leaving here, before stop() below, is what lets a playing video survive a table reload.
    if (block.value() == messageDic_.value()) return;
    messageDic_ = block;
    myImageView_->setImageWithURL(block.videoCover().img(), ui::Image::named("默认图500.png"));
    const double W = bounds().width();
    // Takes the row's 10-point gap off again: a cover 210.9 high gives a row of 220 and a view of
    // 210. With no usable cover the row is 0, and the maximum keeps the height from becoming -10.
    myImageViewHeight_ = std::max(0, tieZiVideoCellHeight(block, W) - 10);
    myImageView_->setFrame({0, 0, W, myImageViewHeight_});
    // The icon is centred on the cover's new frame, so this has to follow setFrame.
    playImageView_->setCenter(myImageView_->center());
    moviePlayer_->stop();
    moviePlayer_->view()->setFrame(myImageView_->frame());
    moviePlayer_->setContentURL(block.videoURL());
    myImageView_->setHidden(false);
    playImageView_->setHidden(false);
}

void TieZiVideoCell::videoWillPlay() {
    myImageView_->setHidden(true);
    playImageView_->setHidden(true);
    moviePlayer_->play();
}

void TieZiVideoCell::videoStopPlay() {
    moviePlayer_->stop();
    myImageView_->setHidden(false);
    playImageView_->setHidden(false);
}

void TieZiVideoCell::playbackDidFinish(const fnd::Notification&) { videoStopPlay(); }

}  // namespace zarv
