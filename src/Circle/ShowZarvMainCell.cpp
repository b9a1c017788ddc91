/*
 * Lays out one campaign row and fills it from an entry, while a separate static function works out
 * the row's height without needing a cell. create() builds the views and places what depends on
 * the row's width; setupShowZarvMainCell() then fills the cell and moves the parts whose size
 * depends on the entry. The drawn layout and the height function do their sums separately, so a
 * change to a margin, the font or the line spacing has to be made in both.
 */
#include "Circle/ShowZarvMainCell.h"

#include <cmath>
#include <string>

#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

// The photo's height: 0.853125 of the row's width W, as the single-precision factor gives it.
double photoHeight(double W) { return W * static_cast<double>(0.853125f); }

// The white disc behind the head is 4 larger than this, which leaves a rim of 2 all round.
constexpr double kShowZarvMainCellHeadSide = 40;

}  // namespace

ShowZarvMainCell::ShowZarvMainCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShowZarvMainCell> ShowZarvMainCell::create() {
    auto cell = makeScreenWideCell<ShowZarvMainCell>(photoHeight(screenWidth()) + 80);
    const double W = cell->bounds().width(), P = photoHeight(W);
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());

    cell->imgView_ = kitImageView(content, {.frame = {0, 0, W, P}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                            .id = "card.image"});
    cell->markView_ = kitImageView(content, {.frame = {0, 0, W, P}, .contentMode = ui::ContentMode::Center,
                                             .background = ui::Color::black().withAlpha(0.16), .id = "card.videoMark"});

    cell->buildCounts(W, P);

    constexpr double side = kShowZarvMainCellHeadSide;
    // The disc is 44 square with a radius of 22. It starts 28 above the photo's lower edge, so 16
    // hang below it, and it is added after the photo and the counts so that it lies over them.
    cell->headBG_ = makeKitView({.frame = {W - 15 - side - 4, P - 28, side + 4, side + 4}, .background = ui::Color::white(),
                                 .cornerRadius = (side + 4) / 2, .clips = true});
    cell->headImageView_ = kitImageView(*cell->headBG_, {.frame = {2, 2, side, side}, .cornerRadius = side / 2, .clips = true,
                                                         .id = "row.avatar"});
    content.addSubview(cell->headBG_);

    // The text stops 90 short of the row's right edge, which keeps it clear of the disc starting
    // 59 from that edge.
    cell->contentLab_ = kitLabel(content, {.frame = {15, P + 19, W - 105, 20}, .size = 15, .color = Palette::dark, .lines = 2,
                                           .id = "row.body"});
    cell->lineView_ = kitView(content, {.frame = {0, P + 60, W, 10}, .background = Palette::groupBackground, .id = "row.divider"});
    return cell;
}

// The counts of replies and likes over the photo's bottom left.
void ShowZarvMainCell::buildCounts(double W, double P) {
    messageView_ = kitView(*contentView(), {.frame = {0, P - 16 - 16, W, 16}, .id = "card.counts"});
    replyImageView_ = kitImageView(*messageView_, {.frame = {15, 2, 14, 12}, .image = ui::Image::named("晒物_评论")});
    replyLab_ = kitLabel(*messageView_, {.frame = {34, 0, 9, 16}, .size = 12, .color = ui::Color::white(), .id = "card.replies"});
    // The like mark and its label get their x in setupShowZarvMainCell(), because it depends on
    // how many digits the reply count has.
    praiseImageView_ = kitImageView(*messageView_, {.frame = {0, 2, 14, 12}, .image = ui::Image::named("晒物_赞"),
                                                    .id = "card.likeMark"});
    praiseLab_ = kitLabel(*messageView_, {.frame = {0, 0, 9, 16}, .size = 12, .color = ui::Color::white(), .id = "row.likes"});
}

void ShowZarvMainCell::setupShowZarvMainCell(const ActJoinSummary& entry, bool isVideoShow) {
    const double W = bounds().width(), P = photoHeight(W);
    auto placeholder = ui::Image::named("默认图500.png");
    if (isVideoShow) {
        imgView_->setImageWithURL(VOZedor::checkURLStrWhit(entry.videoCover().img()), placeholder);
        markView_->setImage(ui::Image::named("帖子视频播放"));
    } else {
        imgView_->setImageWithURL(VOZedor::checkURLStrWhit(entry.pic()), placeholder);
        // A reused cell may still hold the play mark of a video, so a photo entry clears it. The
        // dark veil is the view's background and stays in both cases.
        markView_->setImage(nullptr);
    }
    headImageView_->setImageWithURL(VOZedor::checkURLStrWhit(entry.user().head()),
                                    ui::Image::named("默认图100.png"));

    // The counts read left to right, each label as wide as its digits.
    const std::string reply = std::to_string(entry.reply());
    const std::string praise = std::to_string(entry.praise());
    replyLab_->setText(reply);
    auto frame = replyLab_->frame();
    // A digit is given 9 of width. A reply count of 120 makes the label 27 wide, from 34 to 61, so
    // the like mark goes to 86 and the like count to 105.
    replyLab_->setFrame({frame.x(), frame.y(), 9.0 * static_cast<double>(reply.size()), frame.height()});
    const double iconX = replyLab_->frame().maxX() + 25;
    praiseImageView_->setFrame({iconX, praiseImageView_->frame().y(), 14, 12});
    praiseLab_->setText(praise);
    praiseLab_->setFrame({iconX + 14 + 5, 0, 9.0 * static_cast<double>(praise.size()), 16});

    ui::AttributedText text(entry.content());
    text.addFont(text.wholeRange(), ui::Font::systemFont(15));
    text.addLineSpacing(text.wholeRange(), 5);
    contentLab_->setAttributedText(text);
    // The width is set before the fit so that the text wraps at it. sizeToFit() may narrow the
    // label, so the full width is put back afterwards, with 3 added to the height.
    contentLab_->setFrame({15, P + 19, W - 105, 0});
    contentLab_->sizeToFit();
    const double labelHeight = contentLab_->frame().height() + 3;
    contentLab_->setFrame({15, P + 19, W - 105, labelHeight});

    // A single line pulls the divider up by 7. A fitted height of 18 gives a label of 21, and the
    // divider starts 53 below the photo; a fitted height of 41 gives 44, and it starts 83 below.
    const double lineTop = contentLab_->frame().maxY() + 20 - (labelHeight < 30 ? 7 : 0);
    lineView_->setFrame({0, lineTop, W, 10});
}

// W must be the width the cell is drawn at. At W = 320 the single-precision factor puts the photo
// just under 273, so it truncates to 272. A text height of 18 counts as 10 and gives 272 + 18 + 10
// + 34 = 334; a height of 41 counts in full and gives 365.
int32_t ShowZarvMainCell::showZarvMainCell_Height(const ActJoinSummary& entry, double W) {
    const double h = VOZedor::labSizeWithStr(fnd::Value(entry.content()), ui::Font::systemFont(15),
                                             static_cast<int32_t>(W - 105), 5, 2)
                         .height;
    return static_cast<int32_t>(std::trunc(std::trunc(photoHeight(W)) + 18 + (h < 30 ? h - 8 : h))) + 34;
}

}  // namespace zarv
