/*
 * Lays out a post card from top to bottom and, on a separate path, predicts the height of its row.
 * Views are built once with provisional frames; a fill then sets picture, title, text and counts
 * in that order, because each top is derived from the bottom of the view above. The row height is
 * computed without a cell, so its gaps, fonts and widths have to agree with those of the fill. A
 * fill number shared with the picture callback keeps a late load from touching a reused cell.
 */
#include "Home/MainPageTopicCell_3.h"

#include <cmath>
#include <string>

#include "Category/VOZedor.h"
#include "Widgets/PhotoTagView.h"
#include "Core/QAVImageModel.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/TagImageView.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "foundation/BindWeak.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

constexpr double kMainPageTopicCell3MessageHeight = 26;
constexpr double kFootLineHeight = 10;

}  // namespace

MainPageTopicCell_3::MainPageTopicCell_3() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainPageTopicCell_3> MainPageTopicCell_3::create() {
    // 505 is a provisional height, matched by the band at 495 + 10; layoutSubviews() moves the
    // band once the real row height is set.
    auto cell = makeScreenWideCell<MainPageTopicCell_3>(505);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->contentView()->setBackgroundColor(ui::Color::white());

    auto& content = *cell->contentView();
    cell->titleLab_ = kitLabel(content, {.frame = {15, 12, W - 30, 24}, .size = 19, .weight = FontWeight::Bold, .color = Palette::ink,
                                         .id = "row.title"});
    // Starts with no height, and the bar below at a provisional 60; setupMainPageTopicCell_3()
    // places both for the post at hand.
    cell->cLab_ = kitLabel(content, {.frame = {15, 48, W - 30, 0}, .size = 14, .lines = 3, .id = "card.excerpt"});

    cell->messageView_ = kitView(content, {.frame = {0, 60, W, kMainPageTopicCell3MessageHeight}, .id = "card.footBar"});
    auto& counts = *cell->messageView_;
    cell->replyImageView_ = kitImageView(counts, {.frame = {15, 6, 14, 14}, .image = ui::Image::named("首页评论icon")});
    cell->replyLab_ = kitLabel(counts, {.frame = {33, 4, 8, 18}, .size = 13, .color = Palette::secondary, .id = "card.replies"});
    cell->praiseImageView_ =
        kitImageView(counts, {.frame = {57, 6, 14, 14}, .image = ui::Image::named("首页点赞icon"), .id = "card.likeMark"});
    cell->praiseLab_ = kitLabel(counts, {.frame = {74, 4, 8, 18}, .size = 13, .color = Palette::secondary, .id = "row.likes"});

    cell->detailBtn_ = kitButton(counts, {.frame = {W - 15 - 72, 0, 72, kMainPageTopicCell3MessageHeight}, .title = "查看详情",
                                          .titleColor = Palette::ink, .size = 13, .background = ui::Color::white(), .cornerRadius = 1,
                                          .clips = true, .borderWidth = 1, .borderColor = Palette::ink, .id = "card.detail"});
    // The box is a drawing, not a control: with interaction off, a touch on it goes to the row,
    // and setHighlighted() gives it its pressed look.
    cell->detailBtn_->setUserInteractionEnabled(false);

    cell->footLine_ = kitView(content, {.frame = {0, 495, W, kFootLineHeight}, .background = Palette::pale});
    return cell;
}

// Returns the picture view, building it if needed, so callers never get null. The fill asks for it
// even for a post without pictures, and then hides it.
const std::shared_ptr<TagImageView>& MainPageTopicCell_3::tagImageView() {
    if (!tagImageView_) {
        const double W = bounds().width();
        tagImageView_ = TagImageView::create({0, 0, W, W * kPictureRatio});
        contentView()->addSubview(tagImageView_);
        tagImageView_->setUserInteractionEnabled(true);
        tagImageView_->setBackgroundColor(ui::Color::black());
    }
    return tagImageView_;
}

void MainPageTopicCell_3::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // The null check covers a call that comes before create() has made the button.
    if (detailBtn_) detailBtn_->setBackgroundColor(highlighted ? Palette::groupBackground : ui::Color::white());
}

void MainPageTopicCell_3::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // Measured from the bottom edge after the base class has laid out, so the band follows the row
    // height, whatever the fill did above it.
    if (footLine_) footLine_->setFrame({0, bounds().height() - kFootLineHeight, bounds().width(), kFootLineHeight});
}

void MainPageTopicCell_3::setupMainPageTopicCell_3(const HomeFeedItem& item, PhotoTagAction photoTagAction) {
    setSelectionStyle(SelectionStyle::None);
    const Post topic = item.topic();
    // An item without a topic is left unfilled; mainPageTopicCell_3Height() gives its row a height
    // of 0.
    if (!topic.exists()) return;
    // Numbers this fill. If the cell is filled as 1 and reused as 2 before the first picture
    // arrives, the callback still carries 1 and picturesLoaded() drops it.
    const uint64_t fill = ++fill_;
    const double W = bounds().width();

    const RecordList<Picture> pics = topic.picList();
    auto picture = tagImageView();
    double titleTop = 12;
    if (!pics.empty()) {
        picture->setHidden(false);
        const fnd::Value tags = topic.imageTags();
        picture->setImageURLStr(pics.at(0).img(),
                                fnd::bindWeak(this, [fill, tags, photoTagAction](MainPageTopicCell_3& self) {
                                    self.picturesLoaded(fill, tags, photoTagAction);
                                }));
        titleTop = picture->frame().maxY() + 12;
    } else {
        picture->setHidden(true);
        picture->setQAVImageModel(QAVImageModel{});
    }

    // Cut to a whole number just as in the height calculation, so that both measure the title at
    // the same width and wrap it alike.
    const int32_t width = static_cast<int32_t>(W - 30);
    titleLab_->setFrame({15, titleTop, W - 30, titleLab_->frame().height()});
    const double ht = VOZedor::ChangeUILab(titleLab_, width, ui::Font::boldSystemFont(19), topic.title()).height;

    const ui::Rect c = showText(topic, titleTop + ht + 12, W);

    ui::Rect message = messageView_->frame();
    message.origin.y = c.maxY() + 10;
    messageView_->setFrame(message);

    showCounts(topic);
}

// The post's text under the title, from top; the frame it takes.
ui::Rect MainPageTopicCell_3::showText(const Post& topic, double top, double W) {
    ui::Rect c{15, top, W - 30, 0};
    const std::string text = topic.content();
    if (!text.empty()) {
        // Spacing 7 and font size 14 are also what textHeight() measures with; change them in both
        // places or the counts drift from the row's bottom.
        ui::AttributedText attributed(text);
        attributed.addLineSpacing(attributed.wholeRange(), 7);
        attributed.addFont(attributed.wholeRange(), ui::Font::systemFont(14));
        attributed.addColor(attributed.wholeRange(), Palette::muted);
        cLab_->setFrame(c);
        cLab_->setAttributedText(attributed);
        cLab_->sizeToFit();
        c = cLab_->frame();
        // As tall as the row's height counts it: a single line without the spacing after it, so
        // that the counts and "查看详情" keep their place above the band at the bottom.
        c.size.height = textHeight(text, W) + 2;
    } else {
        // Clears the text a reused cell still holds from its previous post.
        cLab_->setAttributedText(ui::AttributedText());
    }
    cLab_->setFrame(c);
    return c;
}

// The counts of replies and likes, each as wide as its digits.
void MainPageTopicCell_3::showCounts(const Post& topic) {
    const std::string reply = std::to_string(topic.replyCount());
    const std::string praise = std::to_string(topic.praiseCount());
    ui::Rect r = replyLab_->frame();
    // Allows 8 points a digit. For 128 replies the label is 24 wide and ends at 33 + 24 = 57, so
    // the like icon goes to 73 and, being 14 wide, puts its number at 87 + 3 = 90.
    r.size.width = 8.0 * fnd::Utf16::length(reply);
    replyLab_->setFrame(r);
    replyLab_->setText(reply);
    ui::Rect p = praiseImageView_->frame();
    p.origin.x = r.maxX() + 16;
    praiseImageView_->setFrame(p);
    ui::Rect pl = praiseLab_->frame();
    pl.origin.x = p.maxX() + 3;
    pl.size.width = 8.0 * fnd::Utf16::length(praise);
    praiseLab_->setFrame(pl);
    praiseLab_->setText(praise);
}

void MainPageTopicCell_3::picturesLoaded(uint64_t fill, const fnd::Value& tags, const PhotoTagAction& action) {
    if (fill != fill_ || !tagImageView_) return;  // the cell shows another post by now
    tagImageView_->setTagModels(tags, action);
    tagImageView_->setTouchEnabled(false);
}

int32_t MainPageTopicCell_3::mainPageTopicCell_3Height(const HomeFeedItem& item, double W) {
    const Post topic = item.topic();
    if (!topic.exists()) return 0;
    const int32_t P = !topic.picList().empty() ? static_cast<int32_t>(W * kPictureRatio) + 25 : 25;
    const auto width = static_cast<int32_t>(W - 30);
    const double Ht = VOZedor::labSizeWithStr(topic.title(), ui::Font::boldSystemFont(19), static_cast<double>(width)).height;
    const double Tp = textHeight(topic.content(), W);
    // The fixed parts come to 25 + 52 = 77, while the fill uses 12 + 12 + 2 + 10 + 26 + 10 = 72
    // when there is text. The 5 points left over absorb the fractions cut off here and from the
    // picture's height, each below 1, so the counts stay clear of the band.
    return static_cast<int32_t>(static_cast<int32_t>(P + Ht) + Tp) + 52;
}

double MainPageTopicCell_3::textHeight(const fnd::Value& text, double W) {
    // No text takes no room (taking the spacing of a line that is not there off nothing would
    // push the counts into the band at the bottom).
    if (!text.isString() || text.stringValue().empty()) return 0;
    const auto width = static_cast<int32_t>(W - 30);
    const double T = VOZedor::labSizeWithStr(text, ui::Font::systemFont(14), width, 7, 3).height;
    // A height under 20 is taken as a single line: 19 becomes 12, while 20 stays 20. The empty
    // case has to return before this, or it would come out as -7.
    return T < 20 ? T - 7 : T;
}

}  // namespace zarv
