/*
 * Builds and fills the review part that several rows share, and computes its height without
 * needing a row. buildReview must run before a fill, which writes into the views it makes. A fill
 * sets the nick, avatar, text and chips at once and ends in the layoutBelowReview hook, while the
 * badge is placed later, when its picture arrives. The static height methods use the same text
 * width and chip layout as the fill, so a change to one side must be made to the other.
 */
#include "Mall/GoodsReviewCell.h"

#include <algorithm>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Mall/OptionChips.h"
#include "Mall/SpacedText.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The cast drops the fraction: a list 375.5 wide gives 345, not 345.5.
int32_t goodsReviewCellTextWidth(double W) { return static_cast<int32_t>(W - 30); }

// The chips wrap at W − 30 and stand 12 high.
double layChips(const RecordList<OrderLine::Standard>& standards, double W, ui::View* container) {
    return layOptionChips(standards, W - 30, 12, container);
}

}  // namespace

GoodsReviewCell::GoodsReviewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier) {}

double GoodsReviewCell::textHeightForList(const std::string& text, double W) {
    const double h = text.empty() ? 0 : VOZedorLabel::labSizeWithStr(text, ui::Font::systemFont(13), goodsReviewCellTextWidth(W), 3).height;
    // A measured 20 becomes 17, while 26 and more stay as they are. Empty text takes this branch
    // too and gives −3, so with the minimum of 15 for the chips reviewHeight comes to 12.
    return h < 26 ? h - 3 : h;
}

double GoodsReviewCell::chipsLastTop(const fnd::Value& standards, double W) {
    // Passes no container, since only the returned top of the last line is wanted.
    return layChips(RecordList<OrderLine::Standard>(standards), W, nullptr);
}

double GoodsReviewCell::reviewHeight(const Review& review, double W) {
    // The last line's top plus its height: a top of 18 gives 30, a top of 0 gives 12 and is raised
    // to 15.
    const double chips = std::max(chipsLastTop(review.standards().value(), W) + 12, 15.0);
    return textHeightForList(review.content(), W) + chips;
}

void GoodsReviewCell::setContentWithStr(const std::string& text, ui::Label& lab, double W) {
    // No text sets none: the label takes no height.
    if (!text.empty()) lab.setNumberOfLines(0);
    setSpacedText(lab, text.empty() ? fnd::Value() : fnd::Value(text), ui::Font::systemFont(13), Palette::ink,
                  goodsReviewCellTextWidth(W), 3);
}

void GoodsReviewCell::buildReview(double top) {
    const double W = bounds().width();
    setSelectionStyle(SelectionStyle::None);
    auto& content = *contentView();
    content.setBackgroundColor(ui::Color::white());
    userHeader_ = kitImageView(content, {.frame = {15, top + 12, 36, 36}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                         .cornerRadius = 18, .clips = true, .id = "review.avatar"});
    userHeader_->setUserInteractionEnabled(true);
    userHeader_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](GoodsReviewCell& self, ui::GestureRecognizer&) { self.headTap(); })));
    userName_ = kitLabel(content, {.frame = {61, top + 20, W - 140, 20}, .size = 14, .color = Palette::muted, .id = "user.name"});
    honroImage_ = kitImageView(content, {.frame = {61, top + 34, 0, 15}});
    honroImage_->setHidden(true);
    evalutionLabel_ = kitLabel(content, {.frame = {15, top + kReviewTextTop, W - 30, 0}, .size = 13, .color = Palette::ink,
                                         .lines = 0, .id = "review.text"});
    productView_ = kitView(content, {.frame = {15, top + kReviewTextTop, W - 30, 12}, .background = ui::Color::clear()});
}

void GoodsReviewCell::fillReview(const Review& review) {
    ++fillCount_;
    const User user = review.author();
    userName_->setText(user.nick());
    // A reused row measures the nick in the whole room, not in the width of the nick it showed before.
    setWidth(*userName_, bounds().width() - 140);
    userName_->sizeToFit();
    // A short nick keeps its fitted width; a long one is held to W − 140, which is 235 in a row
    // 375 wide. The badge is placed from this right edge.
    setWidth(*userName_, std::min(width(*userName_), bounds().width() - 140));
    setHeight(*userName_, 20);
    hisUid_ = user.uid();
    userHeader_->setImageWithURL(VOZedor::checkURLStrWhit(user.head()), ui::Image::named("默认图500.png"));

    // The badge: as high as its file name says, as wide as the picture's proportions make it.
    const fnd::Value levelpic = user.levelPicture();
    const double badge = VOZedor::levelPicHeightWithPicURL(levelpic);
    honorImageHeight_ = badge;
    // Captured by value: a picture that arrives after the row was refilled finds a different
    // count, and levelLoaded is not run for it.
    const uint64_t fill = fillCount_;
    honroImage_->setImageWithURL(VOZedor::checkURLStrWhit(levelpic), nullptr,
                                 fnd::bindWeak(this, [badge, fill](GoodsReviewCell& self, ui::ImagePtr image,
                                                                   const std::string&, const std::string&) {
                                     if (self.fillCount_ == fill) self.levelLoaded(image, badge);
                                 }));

    setContentWithStr(review.content(), *evalutionLabel_, bounds().width());

    // The chips are laid anew on each fill, so those of the previous record have to go first.
    removeAllSubviews(*productView_);
    const double last = layChips(review.standards(), bounds().width(), productView_.get());
    productViewHeight_ = last + 12;
    // Relies on the label having been fitted just above: a text that ends at 120 puts the chips at
    // 124.
    setTop(*productView_, bottom(*evalutionLabel_) + 4);
    setHeight(*productView_, productViewHeight_);
    // Comes last, when the text and the chips have their final frames for an override to build on.
    layoutBelowReview();
}

void GoodsReviewCell::levelLoaded(const ui::ImagePtr& image, double badge) {
    honroImage_->setBackgroundColor(ui::Color::white());
    // A missing or empty picture hides the badge, which may still be showing from an earlier fill.
    if (!image || image->empty()) {
        honroImage_->setHidden(true);
        return;
    }
    const auto s = image->size();
    honorImageHeight_ = badge;
    // A picture of 60 by 30 with a badge height of 15 becomes 30 wide; a picture of height 0 gives
    // width 0 instead of a division by zero.
    honorImageWidth_ = s.height > 0 ? s.width / s.height * badge : 0;
    honorImageC_ = badge > 15 ? 1 : 0;
    // Beside the nick, centred on its line.
    honroImage_->setFrame({right(*userName_) + 6, centerY(*userName_) - badge / 2, honorImageWidth_, honorImageHeight_});
    honroImage_->setHidden(false);
}

void GoodsReviewCell::headTap() {
    // Without a callback the tap does nothing.
    if (userHeaderClick_) userHeaderClick_(hisUid_);
}

}  // namespace zarv
