/*
 * Shows a video block as its cover and a play icon over a black box. Setup stores the video and
 * works out the box height, which the next layout turns into frames. A tap on the icon passes the
 * stored video to the callback and hides cover and icon until the player's end notice shows them
 * again.
 */
#include "Publish/SendTopicVideoCell.h"

#include "Core/AppEnvironment.h"
#include "Core/CacheManager.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Core/Video.h"
#include "Publish/DraftManager.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Files.h"
#include "foundation/NotificationCenter.h"
#include "media/AVPlayer.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

SendTopicVideoCell::SendTopicVideoCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<SendTopicVideoCell> SendTopicVideoCell::create() {
    const double W = screenWidth();
    auto cell = makeScreenWideCell<SendTopicVideoCell>(W);
    cell->setBackgroundColor(ui::Color::white());
    cell->lineView_ = kitView(*cell->contentView(), {.frame = {10, 0, W - 20, 0.5}, .background = Palette::hairline});
    cell->showVideoView_ = kitView(*cell->contentView(), {.frame = {10, 10, W - 20, W - 20}, .background = ui::Color::black(),
                                                          .clips = true});
    cell->coverImageView_ = kitImageView(*cell->showVideoView_, {.frame = cell->showVideoView_->bounds(),
                                                                 .contentMode = ui::ContentMode::ScaleAspectFit,
                                                                 .id = "video.cover"});
    cell->iconImageView_ = kitImageView(*cell->showVideoView_, {.frame = {0, 0, 50, 50}, .image = ui::Image::named("视频播放icon"),
                                                                .id = "video.icon"});
    cell->iconImageView_->setUserInteractionEnabled(true);
    // The cell holds the icon and the icon its recognizer, so a strong reference back would keep
    // all three alive.
    cell->iconImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](SendTopicVideoCell& self, ui::GestureRecognizer&) { self.willPlayVideo(); })));
    cell->startObserving();
    return cell;
}

void SendTopicVideoCell::startObserving() {
    // The player's notice comes from the platform, on its own centre.
    endObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::AVPlayer::kDidPlayToEndTimeNotification,
        fnd::bindWeak(this, [](SendTopicVideoCell& self, const fnd::Notification&) { self.playbackFinished(); }));
}

// The first folder whose file loads as a non-empty image wins, so a missing file falls through to
// the drafts. A name that cannot be joined ends the search at once.
ui::ImagePtr SendTopicVideoCell::coverFromFiles(const std::string& name) {
    for (const auto& folder : {CacheManager::upLoadFileFolder(), DraftManager::filePaths()}) {
        auto path = fnd::Files::safeJoinName(folder, name);
        if (!path) return nullptr;
        if (auto image = ui::Image::fromFile(*path); image && !image->empty()) return image;
    }
    return nullptr;
}

void SendTopicVideoCell::setupSendTopicVideoMessage(const Video& video, bool lastIsText) {
    setSelectionStyle(SelectionStyle::None);
    messageDic_ = video;
    showVideoViewTop_ = lastIsText ? 10 : 0;
    lineView_->setHidden(!lastIsText);
    const double width = bounds().width() - 20;
    const Picture cover = video.cover();
    const double w = cover.exactWidth(), h = cover.exactHeight();
    // A 1920 × 1080 cover in a box 355 wide gives 1080 × 355 / 1920, about 199.7. Without both
    // sizes the box is square, which also avoids dividing by zero.
    contentViewHeight_ = (w > 0 && h > 0) ? h * width / w : width;
    // A reused cell would otherwise keep the previous video's cover when the new one has none.
    coverImageView_->setImage(nullptr);
    const std::string img = cover.img();
    // Text starting with "http" is loaded as a URL; other non-empty text is a local file name.
    if (img.rfind("http", 0) == 0)
        coverImageView_->setImageWithURL(img, ui::Image::named("默认图500.png"));
    else if (!img.empty())
        coverImageView_->setImage(coverFromFiles(img));
    // An earlier play tap may have left both views hidden.
    coverImageView_->setHidden(false);
    iconImageView_->setHidden(false);
    setNeedsLayout();
}

void SendTopicVideoCell::willPlayVideo() {
    // With no callback nothing would play, so the cover stays.
    if (!selfWillPlay_) return;
    // The copy keeps the function alive if the callback replaces or clears the member while
    // running.
    auto block = selfWillPlay_;
    block(messageDic_);
    coverImageView_->setHidden(true);
    iconImageView_->setHidden(true);
}

void SendTopicVideoCell::playbackFinished() {
    coverImageView_->setHidden(false);
    iconImageView_->setHidden(false);
}

void SendTopicVideoCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = bounds();
    const double width = b.width() - 20;
    showVideoView_->setFrame({10, showVideoViewTop_, width, contentViewHeight_ > 0 ? contentViewHeight_ : width});
    // The box must be sized first, because the cover and icon take their place from its bounds. In
    // a 355 × 199.7 box the icon sits at 152.5, about 74.8.
    coverImageView_->setFrame(showVideoView_->bounds());
    iconImageView_->setFrame({(width - 50) / 2, (showVideoView_->bounds().height() - 50) / 2, 50, 50});
    lineView_->setFrame({10, 0, width, 0.5});
}

}  // namespace zarv
