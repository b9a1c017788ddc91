/*
 * Builds and fills a reusable table row that sums up a post. Views are made once in create with
 * provisional frames; a later setupZoomTopicCell call overwrites texts, pictures and visibility,
 * then ends in layoutRows, which moves the parts whose place depends on the content. The source
 * line and author block come from ZoomTopicRowParts, and the circle and author its fill functions
 * return are kept as arguments for the tap callbacks. The cell takes its own height from
 * zoomTopicCellHeight, so a list must call that with the same arguments and width to agree with
 * it.
 */
#include "Widgets/ZoomTopicCell.h"

#include <algorithm>
#include <cmath>

#include "Category/QAV_TimeStampCless.h"
#include "Category/SafeAccess.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ZoomTopicRowParts.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// The picture row's side, a fraction of the cell's width.
double pictureSide(double W) { return 0.30625 * W; }

constexpr double kZoomTopicCellTitleTop = 36;
// The title is 22 tall and ends at 58, so the pictures start at 75 with 17 points of air above
// them.
constexpr double kZoomTopicCellPicturesTop = kZoomTopicCellTitleTop + 39;

bool hasPictures(const Post& post) { return !post.picList().empty(); }

}  // namespace

ZoomTopicCell::ZoomTopicCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ZoomTopicCell> ZoomTopicCell::create() {
    auto cell = makeScreenWideCell<ZoomTopicCell>(248);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    content->setBackgroundColor(ui::Color::white());

    // Callbacks go through bindWeak because the cell owns the views that hold them; a shared_ptr
    // to the cell captured there would close a cycle and keep it alive.
    cell->source_ = ZoomTopicRowParts::makeSourceLine(
        W - 20, W - 60, fnd::bindWeak(cell.get(), &ZoomTopicCell::fromViewTapped));
    content->addSubview(cell->source_.view);

    // Lies over the source line's strip; fillSourceLine shows at most one of the two.
    cell->hotView_ = kitView(*content, {.frame = {10, 11, W - 20, 16}});

    cell->titleLab_ = kitLabel(*content, {.frame = {10, kZoomTopicCellTitleTop, W - 90, 22}, .size = 17, .color = Palette::dark});
    cell->timeLab_ = kitLabel(*content, {.frame = {W - 80, kZoomTopicCellTitleTop, 70, 22}, .size = 12,
                                         .color = Palette::secondary,
                                         .alignment = ui::TextAlignment::Right});

    cell->buildPictures(W);
    const double D = pictureSide(W);

    cell->authorView_ = kitView(*content, {.frame = {10, kZoomTopicCellPicturesTop + D + 8, W - 20, 25}});
    cell->author_ = ZoomTopicRowParts::makeAuthor(*cell->authorView_, 0, 33, W - 160,
                                                  fnd::bindWeak(cell.get(), &ZoomTopicCell::headTapped));

    // The y of 238, here and for the button below, is provisional: layoutRows moves both to the
    // foot of the real height.
    cell->bottomLineView_ = kitView(*content, {.frame = {0, 238, W, 10}, .background = Palette::groupBackground});

    cell->moreBtn_ = kitButton(*content, {.frame = {0, 238, W, 43},
                                          .title = "查看更多",
                                          .titleColor = Palette::muted,
                                          .size = 14,
                                          .action = fnd::bindWeak(cell.get(), &ZoomTopicCell::actionMore),
                                          .id = "row.more"});
    return cell;
}

// The row of three pictures, with the count of further pictures and the video's play mark.
void ZoomTopicCell::buildPictures(double W) {
    const double D = pictureSide(W);
    picsView_ = kitView(*contentView(), {.frame = {10, kZoomTopicCellPicturesTop, W - 20, D}, .id = "card.pictureStrip"});
    // The width left by three squares is split into two gaps: for W = 320, D is 98 and a gap is
    // (300 - 294) / 2 = 3.
    const double gap = (W - 20 - 3 * D) / 2;
    for (int i = 0; i < 3; ++i) {
        imgViews_.push_back(kitImageView(*picsView_, {.frame = {i * (D + gap), 0, D, D},
                                                      .contentMode = ui::ContentMode::ScaleAspectFill,
                                                      .clips = true}));
    }
    imageCountLab_ = kitLabel(*picsView_, {.frame = {2 * (D + gap), D - 22, D - 6, 20}, .size = 13, .color = ui::Color::white(),
                                           .alignment = ui::TextAlignment::Right});
    videoView_ = kitImageView(*picsView_, {.frame = {D / 2 - 15, D / 2 - 15, 30, 30},
                                           .image = ui::Image::named("播放"),  // the app's play mark
                                           .id = "card.videoMark"});
}

// The base is 122 without pictures. With them it grows with the width: for W = 375 the side is
// 114.84, so trunc(208.84) + 40 = 248. The more button (43) takes precedence over the bottom line
// (10), giving 291 or 258; isCommIn has no effect.
int32_t ZoomTopicCell::zoomTopicCellHeight(const Post& post, bool, bool hasBottomLine, uint64_t moreCount, double W) {
    int32_t height = 122;
    if (hasPictures(post)) height = static_cast<int32_t>(std::trunc(pictureSide(W) + 23 + 71)) + 40;
    if (moreCount != 0) return height + 43;
    return height + (hasBottomLine ? 10 : 0);
}

void ZoomTopicCell::setupZoomTopicCell(const Post& post, bool isCommIn, bool hasBottomLine, uint64_t moreCount) {
    setSelectionStyle(SelectionStyle::None);
    titleLab_->setText(post.title());
    const ZoomSummary circle = ZoomTopicRowParts::fillSourceLine(post, isCommIn, source_, *hotView_);
    // Inside a circle fillSourceLine returns an empty summary, so the stored one is left alone.
    if (!isCommIn) zoomDic_ = circle;
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, post.createdAt()));
    videoView_->setHidden(!post.hasVideo());

    // A reused cell still shows the previous post's pictures and count, so all are hidden before
    // the needed ones come back.
    for (const auto& v : imgViews_) v->setHidden(true);
    imageCountLab_->setHidden(true);
    const bool withPictures = hasPictures(post);
    picsView_->setHidden(!withPictures);
    if (withPictures) {
        const RecordList<Picture> pics = post.picList();
        const size_t shown = std::min<size_t>(pics.size(), 3);
        for (size_t i = 0; i < shown; ++i) {
            imgViews_[i]->setHidden(false);
            imgViews_[i]->setImageWithURL(pics.at(i).img(), ui::Image::named("默认图500.png"));
            const int32_t picnum = post.picCount();
            // Needs a third picture to sit on and a total of at least 4. The total comes from
            // picCount, not from the list's size, and is shown whole: 7 reads "7张", not the 4
            // beyond the third.
            if (i == 2 && picnum >= 4) {
                imageCountLab_->setHidden(false);
                ZoomTopicRowParts::showPictureCount(*imageCountLab_, picnum);
            }
        }
    }

    userDic_ = ZoomTopicRowParts::fillAuthor(post, author_);

    if (moreCount != 0) {
        bottomLineView_->setHidden(true);
        moreBtn_->setHidden(false);
    } else {
        bottomLineView_->setHidden(!hasBottomLine);
        moreBtn_->setHidden(true);
    }
    // Comes last because the count labels are placed by the length of the texts set above.
    layoutRows(withPictures, zoomTopicCellHeight(post, isCommIn, hasBottomLine, moreCount, bounds().width()));
}

void ZoomTopicCell::layoutRows(bool withPictures, int32_t height) {
    const double W = bounds().width();
    const double D = pictureSide(W);
    // Without pictures D cancels out and the author row rises to 75 + 8 - 10 = 73, whatever the
    // width.
    const double authorTop = kZoomTopicCellPicturesTop + D + 8 - (withPictures ? 0 : D + 10);
    authorView_->setFrame({10, authorTop, W - 20, 25});
    ZoomTopicRowParts::placeCounts(author_, W - 20, 25);
    // The cell is resized first, since the content view copies its bounds on the next line.
    setFrame({0, 0, W, static_cast<double>(height)});
    contentView()->setFrame(bounds());
    // The row's height ends with the separator (10) or the more button (43): both sit at its foot, so
    // no strip of the row is left below them.
    bottomLineView_->setFrame({0, height - 10.0, W, 10});
    moreBtn_->setFrame({0, height - 43.0, W, 43});
}

void ZoomTopicCell::fromViewTapped() {
    if (fromLabAction_ && zoomDic_.exists()) fromLabAction_(zoomDic_);
}

void ZoomTopicCell::headTapped() {
    if (userHeadImageViewAction_) userHeadImageViewAction_(userDic_);
}

void ZoomTopicCell::actionMore() {
    if (actionMoreBtn_) actionMoreBtn_(*this);
}

}  // namespace zarv
