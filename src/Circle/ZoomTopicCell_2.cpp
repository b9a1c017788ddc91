/*
 * Builds one post row for a table and lays it out by computed frames. create() makes most of the
 * subviews once and hooks up the taps; each setup call then fills them from a post and places them
 * from the top down, because the author line hangs below the picture box and the divider band
 * below the author line. Setup also stores the records that a later tap hands to the callbacks.
 * The row's height comes from ZoomTopicCell, not from these frames, so the two have to change
 * together.
 */
#include "Circle/ZoomTopicCell_2.h"

#include <algorithm>
#include <cmath>

#include "Category/QAV_TimeStampCless.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ZoomTopicCell.h"
#include "Widgets/ZoomTopicRowParts.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kZoomTopicCell2PicturesTop = 68;
constexpr double kZoomTopicCell2MessageHeight = 25;

}  // namespace

// Sets only the style and the reuse identifier. The subviews stay null until create() makes them,
// so a cell built directly with this constructor cannot go through setup.
ZoomTopicCell_2::ZoomTopicCell_2() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomTopicCell_2> ZoomTopicCell_2::create() {
    auto cell = makeScreenWideCell<ZoomTopicCell_2>(248);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    content->setBackgroundColor(ui::Color::white());

    // The cell owns the view that holds this handler, so the handler refers back to the cell
    // weakly; a strong reference would keep both alive.
    cell->source_ = ZoomTopicRowParts::makeSourceLine(
        W - 100, W - 140, fnd::bindWeak(cell.get(), [](ZoomTopicCell_2& self) { self.fromViewTapped(); }));
    content->addSubview(cell->source_.view);
    cell->hotView_ = kitView(*content, {.frame = {10, 11, W - 100, 16}, .id = "card.hot"});

    // The time sits on the source line, its right edge 10 points in.
    cell->timeLab_ = kitLabel(*content, {.frame = {W - 90, 10, 80, 20}, .size = 12, .color = Palette::secondary,
                                         .alignment = ui::TextAlignment::Right, .id = "row.time"});
    cell->titleLab_ = kitLabel(*content, {.frame = {10, 36, W - 20, 22}, .size = 17, .color = Palette::dark, .id = "row.title"});

    cell->imageMainView_ = kitView(*content, {.frame = {10, kZoomTopicCell2PicturesTop, W - 20, 0}, .clips = true,
                                              .id = "card.pictureBox"});
    for (int i = 0; i < 3; ++i) {
        cell->imgViews_.push_back(
            kitImageView(*cell->imageMainView_, {.contentMode = ui::ContentMode::ScaleAspectFill, .clips = true}));
    }
    cell->imageCountLab_ = kitLabel(*cell->imageMainView_, {.size = 13, .color = ui::Color::white(),
                                                            .alignment = ui::TextAlignment::Right, .id = "card.pictureCount"});

    cell->messageView_ = kitView(*content, {.frame = {0, 0, W, kZoomTopicCell2MessageHeight}, .id = "card.authorLine"});
    cell->author_ = ZoomTopicRowParts::makeAuthor(*cell->messageView_, 10, 43, W - 170,
                                                  fnd::bindWeak(cell.get(), [](ZoomTopicCell_2& self) { self.headTapped(); }));
    return cell;
}

const std::shared_ptr<ui::View>& ZoomTopicCell_2::bottomLineView() {
    if (!bottomLineView_) {
        const double W = bounds().width();
        bottomLineView_ = kitView(*contentView(), {.frame = {0, 0, W, 10}, .background = Palette::groupBackground});
        // Hairlines on the band's two edges: the lower one starts at 9.5 and ends at the band's
        // height of 10.
        for (double y : {0.0, 9.5}) kitView(*bottomLineView_, {.frame = {0, y, W, 0.5}, .background = Palette::divider});
    }
    return bottomLineView_;
}

int32_t ZoomTopicCell_2::zoomTopicCell_2Height(const Post& post, bool isCommIn, bool hasBottomLine,
                                               uint64_t moreCount, double W) {
    return ZoomTopicCell::zoomTopicCellHeight(post, isCommIn, hasBottomLine, moreCount, W);
}

void ZoomTopicCell_2::setupZoomTopicCell_2(const Post& post, bool isCommIn, bool hasBottomLine,
                                           uint64_t moreCount) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    titleLab_->setText(post.title());
    const ZoomSummary circle = ZoomTopicRowParts::fillSourceLine(post, isCommIn, source_, *hotView_);
    if (!isCommIn) zoomDic_ = circle;
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, post.createdAt()));

    // A reused cell still carries the last post's pictures and count, so all are hidden before
    // this post shows what it needs.
    for (const auto& v : imgViews_) v->setHidden(true);
    imageCountLab_->setHidden(true);
    const RecordList<Picture> pics = post.picList();
    const bool withPictures = pics.size() > 0;
    if (withPictures) {
        // 24 is two margins of 10 plus two gaps of 2. For W = 320, D = trunc(296 / 3) = 98: the
        // squares start at 0, 100 and 200 and end at 298, inside the box's 300.
        const double D = std::trunc((W - 24) / 3);
        imageMainView_->setFrame({10, kZoomTopicCell2PicturesTop, W - 20, D});
        const size_t shown = std::min<size_t>(pics.size(), 3);
        for (size_t i = 0; i < shown; ++i) {
            imgViews_[i]->setFrame({static_cast<double>(i) * (D + 2), 0, D, D});
            imgViews_[i]->setHidden(false);
            imgViews_[i]->setImageWithURL(pics.at(i).img(), ui::Image::named("默认图500.png"));
            const int32_t picnum = post.picCount();
            // The label needs both a third square and a picCount() of at least 4. It stays hidden
            // for a count of 3, and for a list of two pictures whatever the count.
            if (i == 2 && picnum >= 4) {
                imageCountLab_->setHidden(false);
                // Right edge at W - 25 in the row (the picture row starts 10 in).
                imageCountLab_->setFrame({W - 25 - 10 - 80, D - 22, 80, 20});
                ZoomTopicRowParts::showPictureCount(*imageCountLab_, picnum);
            }
        }
    } else {
        imageMainView_->setFrame({10, kZoomTopicCell2PicturesTop, W - 20, 0});
    }
    // Placed from the picture box's bottom, so that frame must be set first, even when empty. At W
    // = 320 the line starts at 68 + 98 + 18 = 184 with pictures and at 68 + 0 + 18 = 86 without.
    messageView_->setFrame({0, imageMainView_->frame().maxY() + 18, W, kZoomTopicCell2MessageHeight});

    userDic_ = ZoomTopicRowParts::fillAuthor(post, author_);
    ZoomTopicRowParts::placeCounts(author_, W - 10, kZoomTopicCell2MessageHeight);

    const int32_t height = zoomTopicCell_2Height(post, isCommIn, hasBottomLine, moreCount, W);
    setFrame({0, 0, W, static_cast<double>(height)});
    contentView()->setFrame(bounds());
    auto& line = bottomLineView();
    line->setFrame({0, messageView_->frame().maxY(), W, 10});
    // The band shows only when it is asked for and moreCount is 0.
    line->setHidden(moreCount != 0 || !hasBottomLine);
}

void ZoomTopicCell_2::fromViewTapped() {
    // Without a callback, or with a circle record that does not exist, the tap does nothing.
    if (fromLabAction_ && zoomDic_.exists()) fromLabAction_(zoomDic_);
}

void ZoomTopicCell_2::headTapped() {
    if (userHeadImageViewAction_) userHeadImageViewAction_(userDic_);
}

}  // namespace zarv
