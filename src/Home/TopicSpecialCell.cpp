/*
 * Draws one post as a row: an optional picture, a title, and an author line with circle name and
 * counts held at the bottom. setupTopicSpecialCell fills the views and records what the layout
 * needs, then layoutRow places everything using the static height function. That function repeats
 * the layout's sums without a cell, so a change to a gap or font has to be made on both sides.
 * Taps on the head and the circle name go to callbacks with the records kept from the last fill.
 */
#include "Home/TopicSpecialCell.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

ui::Font topicSpecialCellTitleFont() { return ui::Font::boldSystemFont(19); }
// Leaves 15 points on each side: a row 375 wide gives the title 345.
int32_t topicSpecialCellTitleWidth(double W) { return static_cast<int32_t>(W - 30); }
// The picture's height for a row W wide: W × 0.50625 (single precision) + 15.
double topicSpecialCellPictureHeight(double W) { return std::trunc(W * static_cast<double>(0.50625f) + 15); }
// Both the spacing choice in the fill and the row height rely on this one measurement, so they
// agree on whether a title counts as a single line.
double topicSpecialCellTitleHeight(const fnd::Value& title, double W) {
    return VOZedor::labSizeWithStr(title, topicSpecialCellTitleFont(), topicSpecialCellTitleWidth(W), 5, 2).height;
}

}  // namespace

TopicSpecialCell::TopicSpecialCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TopicSpecialCell> TopicSpecialCell::create() {
    // The 100 is only a starting height; layoutRow sets the real one at each fill.
    auto cell = makeScreenWideCell<TopicSpecialCell>(100);
    auto& c = *cell;
    const double W = c.bounds().width();
    c.setBackgroundColor(ui::Color::white());
    auto& content = *c.contentView();
    c.bigImageView_ = kitImageView(content, {.frame = {0, 0, W, topicSpecialCellPictureHeight(W)},
                                             .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true, .id = "card.bigPicture"});
    // A bold title of two lines at most.
    c.titleLab_ = kitLabel(content, {.size = topicSpecialCellTitleFont().pointSize(), .weight = FontWeight::Bold, .lines = 2,
                                     .id = "row.title"});

    // The top of 0 is provisional. The head, names and counts are children of this view, so
    // layoutRow moves them all by setting its top.
    c.userMessageView_ = kitView(content, {.frame = {15, 0, W - 30, 25}, .id = "card.user"});
    auto& byline = *c.userMessageView_;
    // A round head that takes taps.
    c.userHeadImageView_ = kitImageView(byline, {.frame = {0, 0, 25, 25}, .cornerRadius = 12.5, .clips = true, .id = "user.headPicture"});
    c.userHeadImageView_->setUserInteractionEnabled(true);
    // The cell owns the head view and, through it, this recognizer, so a strong capture of the
    // cell would make an ownership cycle.
    c.userHeadImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TopicSpecialCell& self, ui::GestureRecognizer&) { self.userHeadAction(); })));
    c.userNameLab_ = kitLabel(byline, {.frame = {33, 0, 110, 25}, .size = 13, .color = Palette::slate, .id = "user.nameText"});
    c.communityLab_ = kitLabel(byline, {.frame = {146, 0, 90, 25}, .size = 12, .color = Palette::secondary, .id = "circle.name"});
    c.communityLab_->setUserInteractionEnabled(true);
    c.communityLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](TopicSpecialCell& self, ui::GestureRecognizer&) { self.fromAction(); })));
    // The four count labels get no frame here, because their places depend on how many digits the
    // counts have.
    c.replyCaption_ = kitLabel(byline, {.size = 12, .color = Palette::secondary, .text = "评论"});
    c.replyLab_ = kitLabel(byline, {.size = 12, .color = Palette::secondary, .id = "card.replies"});
    c.praiseCaption_ = kitLabel(byline, {.size = 12, .color = Palette::secondary, .text = "赞"});
    c.praiseLab_ = kitLabel(byline, {.size = 12, .color = Palette::secondary, .id = "row.likes"});
    return cell;
}

void TopicSpecialCell::setupTopicSpecialCell(const Post& post) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);

    const std::string title = post.title();
    if (!title.empty()) {
        ui::AttributedText text(title);
        text.addFont(text.wholeRange(), topicSpecialCellTitleFont());
        text.addColor(text.wholeRange(), Palette::charcoal);
        // Under 30 points the title is taken as one line and gets no spacing: a measured 28 gives
        // 0, a measured 52 gives 5.
        text.addLineSpacing(text.wholeRange(), topicSpecialCellTitleHeight(title, W) < 30 ? 0 : 5);
        titleLab_->setAttributedText(text);
    } else {
        // An empty title still has to be written, or a reused row would keep the previous post's.
        titleLab_->setAttributedText(ui::AttributedText());
    }
    // Kept for fromAction, which may run long after this fill.
    community_ = post.community();
    communityLab_->setText(community_.name());

    const RecordList<Picture> pics = post.picList();
    if (!pics.empty()) {
        bigImageView_->setImageWithURL(pics.at(0).img(), ui::Image::named("默认图500.png"));
        firstImgAspect_ = 0;
    } else {
        // Removes the picture a reused row may still show.
        bigImageView_->setImage(nullptr);
        firstImgAspect_ = W;
    }

    const User author = post.author();
    user_ = author;
    userNameLab_->setText(author.nick());
    userHeadImageView_->setImageWithURL(author.head(), ui::Image::named("默认图500.png"));

    const auto reply = std::to_string(post.replyCount());
    replyLab_->setText(reply);
    // The width is reckoned at 8 points a character, not measured: a count of 128 gets 24.
    replyLabWidth_ = 8.0 * static_cast<double>(reply.size());
    const auto praise = std::to_string(post.praiseCount());
    praiseLab_->setText(praise);
    praiseLabWidth_ = 8.0 * static_cast<double>(praise.size());
    // Comes last, because the layout reads the title text, the picture flag and both count widths
    // set above.
    layoutRow(post);
}

void TopicSpecialCell::layoutRow(const Post& post) {
    const double W = bounds().width();
    // The picture takes no height while firstImgAspect is W.
    const double picture = firstImgAspect_ == 0 ? topicSpecialCellPictureHeight(W) : 0;
    bigImageView_->setHidden(picture == 0);
    setHeight(*bigImageView_, picture);
    // Starts 10 below the picture. With W 400 the picture is 217 high, so the title starts at 227;
    // without a picture it starts at 10.
    titleLab_->setFrame({15, picture + 10, static_cast<double>(topicSpecialCellTitleWidth(W)), 0});
    titleLab_->sizeToFit();
    // Undoes any narrowing by sizeToFit, so the label keeps the width the title was measured with.
    setWidth(*titleLab_, topicSpecialCellTitleWidth(W));

    // The author line keeps to the bottom of the row's height: 25 high, 20 above the end.
    const double rowHeight = topicSpecialCellHeight(post, W);
    setHeight(*this, rowHeight);
    contentView()->setFrame({0, 0, W, rowHeight});
    setTop(*userMessageView_, rowHeight - 20 - 25);

    // Counts from the right: "评论 N  赞 M".
    const double w = width(*userMessageView_);
    // Placed from right to left, since each frame starts from the one before. With w 370, 12 likes
    // and 5 replies, the left edges are 354, 338, 318 and 290.
    praiseLab_->setFrame({w - praiseLabWidth_, 0, praiseLabWidth_, 25});
    praiseCaption_->setFrame({left(*praiseLab_) - 16, 0, 14, 25});
    replyLab_->setFrame({left(*praiseCaption_) - 12 - replyLabWidth_, 0, replyLabWidth_, 25});
    replyCaption_->setFrame({left(*replyLab_) - 28, 0, 26, 25});
}

int32_t TopicSpecialCell::topicSpecialCellHeight(const Post& post, double W) {
    // Mirrors layoutRow: the picture, if there is one, and the 10 points above the title.
    const double p = !post.picList().empty() ? topicSpecialCellPictureHeight(W) + 10 : 10;
    double t = topicSpecialCellTitleHeight(post.title(), W);
    // The measurement includes spacing that a one-line title is drawn without.
    if (t < 30) t -= 5;
    // The 57 is the 45 the author line takes from the bottom plus 12 between it and the title.
    // With W 400, a picture and a title measured at 24, the row is 227 + 19 + 57 = 303.
    return static_cast<int32_t>(p + t) + 57;
}

void TopicSpecialCell::fromAction() {
    // A tap does nothing until a callback is set, or when the post carries no circle record.
    if (fromLabAction_ && !community_.value().isNilOrNull()) fromLabAction_(community_);
}

void TopicSpecialCell::userHeadAction() {
    // The same two conditions as for the circle name, checked against the author.
    if (userHeadImageViewAction_ && !user_.value().isNilOrNull()) userHeadImageViewAction_(user_);
}

}  // namespace zarv
