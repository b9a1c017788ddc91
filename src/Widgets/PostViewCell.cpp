/*
 * Builds a table row of two post cards, places their views by arithmetic from the row's width and
 * margin, and passes taps to a delegate. A row starts with create(), which makes the card views
 * that the other methods dereference. setPostCellWithDict1 then fills the cards and keeps both
 * posts, because updateMargin and the tap handlers read them later. The static heights let a table
 * size a row without a cell, so their constants have to change together with the offsets in
 * layoutCards.
 */
#include "Widgets/PostViewCell.h"

#include <algorithm>
#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The cover's height for its width: 58/67 in single precision.
constexpr double kCoverRatio = 0.8656716346740723;

// Half of what is left after both outer margins and a 20 pt gap: W = 375 and m = 5 give 172.5.
double cardWidth(double W, int32_t m) { return (W - 20 - 2 * m) * 0.5; }

}  // namespace

// Leaves the card views null; create() adds them.
PostViewCell::PostViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<PostViewCell> PostViewCell::create() {
    auto cell = makeScreenWideCell<PostViewCell>(setPostCellHeight(screenWidth()));
    // The cards are made after construction, when a shared pointer already owns the cell that
    // their tap handlers refer to weakly. layoutCards comes last because it needs both cards.
    cell->card1_ = cell->makeCard();
    cell->card2_ = cell->makeCard();
    cell->layoutCards();
    return cell;
}

PostViewCell::Card PostViewCell::makeCard() {
    Card c;
    c.fatherView = makeKitView({.background = ui::Color::white(), .clips = true});
    auto& card = *c.fatherView;
    c.imageView = kitImageView(card, {.contentMode = ui::ContentMode::ScaleAspectFill, .background = Palette::groupBackground,
                                      .clips = true});
    c.playImage = kitImageView(card, {.frame = {0, 0, 36, 36}, .image = ui::Image::named("播放")});
    c.imageNum = kitLabel(card, {.frame = {0, 0, 34, 16}, .size = 9, .color = ui::Color::white(),
                                 .alignment = ui::TextAlignment::Center, .background = rgb(0, 0, 0, 0.45)});
    c.imageNum->setCornerRadius(3);
    c.imageNum->setClipsToBounds(true);
    c.contentLab = kitLabel(card, {.size = 12, .color = Palette::secondary, .lines = 2});
    c.headImage = kitImageView(card, {.frame = {0, 0, 22, 22}, .cornerRadius = 11, .clips = true});
    c.nameLab = kitLabel(card, {.size = 12, .color = Palette::charcoal});
    c.lookNum = kitLabel(card, {.size = 10, .color = Palette::secondary});
    c.commentNum = kitLabel(card, {.size = 10, .color = Palette::secondary});
    c.zanNum = kitLabel(card, {.size = 10, .color = Palette::secondary});
    contentView()->addSubview(c.fatherView);

    // Both the avatar and the card take taps.
    c.headImage->setUserInteractionEnabled(true);
    // One pair of handlers serves both cards, so each passes on the view that was tapped and the
    // click method works out the card from it.
    c.headImage->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PostViewCell& self, ui::GestureRecognizer& g) {
            if (auto v = g.view()) self.headImageClick(*v);
        })));
    c.fatherView->setUserInteractionEnabled(true);
    c.fatherView->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](PostViewCell& self, ui::GestureRecognizer& g) {
            if (auto v = g.view()) self.fatherViewClick(*v);
        })));
    return c;
}

// Places both cards for the current width and margin_. Below a cover of height ch, the text starts
// at ch + 8, the avatar and name fill ch + 50 to ch + 72, the counts ch + 78 to ch + 92, and the
// card ends at ch + 96.
void PostViewCell::layoutCards() {
    const double W = bounds().width();
    const double cw = cardWidth(W, margin_);
    const double ch = cw * kCoverRatio;
    // The height is set before the content view copies the bounds, otherwise the content view
    // would keep the old height.
    setHeight(*this, setPostCellHeightMargin(margin_, W));
    contentView()->setFrame(bounds());
    for (Card* c : {&card1_, &card2_}) {
        // With W = 375 and margin 5 the cards start at 5 and 197.5, and the left one ends at
        // 177.5.
        c->fatherView->setFrame({c == &card1_ ? margin_ : W - margin_ - cw, 0, cw, ch + 96});
        c->imageView->setFrame({0, 0, cw, ch});
        c->playImage->setCenter({cw / 2, ch / 2});
        c->imageNum->setFrame({cw - 40, ch - 22, 34, 16});
        // Only the position is set here. The label gets its size in setContentWithStr, so the
        // centring uses textWidth() and not the label's present width.
        setLeft(*c->contentLab, (cw - textWidth()) / 2);
        setTop(*c->contentLab, ch + 8);
        setLeft(*c->headImage, 8);
        setTop(*c->headImage, ch + 50);
        c->nameLab->setFrame({36, ch + 50, cw - 44, 22});
        const double third = (cw - 16) / 3;
        c->lookNum->setFrame({8, ch + 78, third, 14});
        c->commentNum->setFrame({8 + third, ch + 78, third, 14});
        c->zanNum->setFrame({8 + 2 * third, ch + 78, third, 14});
    }
}

// At margin 5 this is the cover's height plus 101, of which the card takes 96: W = 375 gives about
// 250.3.
double PostViewCell::setPostCellHeight(double W) { return (W - 30) * kCoverRatio * 0.5 + 101; }

// For m = 5 this is 1 pt more than setPostCellHeight, about 251.3 at W = 375. layoutCards gives
// the cell this height.
double PostViewCell::setPostCellHeightMargin(int32_t m, double W) {
    return (W - 20 - 2 * m) * kCoverRatio * 0.5 + 102;
}

void PostViewCell::updateMargin(int32_t m) {
    // Stored first, since layoutCards and textWidth() both read it.
    margin_ = m;
    layoutCards();
    // The texts already set are measured again for the narrower or wider cards.
    if (dict1_.exists()) setContentWithStr(dict1_.des(), *card1_.contentLab);
    if (dict2_.exists()) setContentWithStr(dict2_.des(), *card2_.contentLab);
}

double PostViewCell::textWidth() const {
    // The standard cards' text width, kept 5 pt off the edges of cards narrowed by wider margins.
    const double W = bounds().width();
    // At W = 375 the first term is 162.5. Margin 5 gives the same from the second term, while
    // margin 15 makes the cards 162.5 wide and the text 152.5.
    return std::min((W - 50) * 0.5, cardWidth(W, margin_) - 10);
}

void PostViewCell::fillCard(Card& c, const Post& record) {
    const bool video = record.isVideoPost();
    // Both marks are set on every fill, so a cell reused for the other kind of post does not keep
    // the wrong one.
    c.imageNum->setHidden(video);
    c.playImage->setHidden(!video);
    const auto placeholder = ui::Image::named("默认图500.png");
    if (video) {
        const Picture cover = record.videoCover();
        // A video without a cover picture passes an empty address together with the placeholder.
        c.imageView->setImageWithURL(cover.hasImgText() ? cover.img() : "", placeholder);
    } else {
        c.imageView->setImageWithURL(record.picture().img(), placeholder);
        ui::AttributedText count(std::to_string(record.picCount()) + "张");
        count.addFont(count.wholeRange(), ui::Font::systemFont(9));
        c.imageNum->setAttributedText(count);
    }
    const User user = record.author();
    c.headImage->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    c.nameLab->setText(user.nick());
    c.lookNum->setText("浏览 " + std::to_string(record.viewCount()));
    c.commentNum->setText("评论 " + std::to_string(record.replyCount()));
    c.zanNum->setText("赞 " + std::to_string(record.praiseCount()));
    setContentWithStr(record.des(), *c.contentLab);
}

void PostViewCell::setPostCellWithDict1(const Post& first, const Post& second) {
    dict1_ = first;
    dict2_ = second;
    fillCard(card1_, first);
    const bool hasSecond = second.exists();
    if (hasSecond) fillCard(card2_, second);
    // Set both ways, so that a right card hidden for an odd last row comes back when the cell is
    // reused for a full one. While hidden, it keeps its earlier content.
    card2_.fatherView->setHidden(!hasSecond);
}

void PostViewCell::setContentWithStr(const fnd::Value& text, ui::Label& lab) {
    // The width goes in first because the measuring below reads it back from the label.
    setWidth(lab, textWidth());
    // Missing, non-string or empty text collapses the label to no height; the text it held stays
    // in it.
    if (!text.isString() || text.stringValue().empty()) {
        setHeight(lab, 0);
        return;
    }
    const auto font = ui::Font::systemFont(12);
    // The width is cut to whole points, 162.5 to 162. The measured height only picks the line
    // spacing; the label's own height comes from sizeToFit.
    const double h = VOZedor::labSizeWithStr(text, font, static_cast<int32_t>(width(lab)), 4, 2).height;
    const double spacing = h < 10 ? 0 : 4;
    ui::AttributedText attributed(text.stringValue());
    attributed.addLineSpacing(attributed.wholeRange(), spacing);
    attributed.addColor(attributed.wholeRange(), rgb(153, 153, 153));
    lab.setFont(font);
    lab.setAttributedText(attributed);
    // Has to follow the attributed text, whose font and spacing decide the size; 3 pt are then
    // added to the height.
    lab.sizeToFit();
    setHeight(lab, height(lab) + 3);
}

void PostViewCell::headImageClick(const ui::View& head) {
    auto d = delegate();
    if (!d) return;
    // Compares addresses: a view that is not the left card's avatar counts as the right card's.
    const bool first = &head == card1_.headImage.get();
    const Post record = first ? dict1_ : dict2_;
    auto& view = first ? *card1_.headImage : *card2_.headImage;
    d->postViewCell(*this, view, record.author().uid());
}

void PostViewCell::fatherViewClick(const ui::View& card) {
    auto d = delegate();
    if (!d) return;
    const bool first = &card == card1_.fatherView.get();
    const Post record = first ? dict1_ : dict2_;
    auto& view = first ? *card1_.fatherView : *card2_.fatherView;
    // Same delegate method name as for an avatar; the longer argument list selects the overload
    // for a card.
    d->postViewCell(*this, view, record.id(), record.type(), record.videoURL());
}

}  // namespace zarv
