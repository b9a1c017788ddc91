/*
 * Lays out the description row of a video post and tells the list how tall that row must be. The
 * static height method runs without a cell, while the fill method measures the same text again for
 * a live one, so both use the same 14-point font, the same spacing of 9 and the same width helper.
 * If one of these changes in only one place, the text no longer fits its row.
 */
#include "Post/VideoDesCell.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/VOZedorLabel.h"
#include "Core/Post.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"

namespace zarv {

namespace {
constexpr ui::Color kDesColor = Palette::muted;
// The text's width in a row W wide.
int32_t videoDesCellTextWidth(double W) { return static_cast<int32_t>(std::trunc(W - 30)); }
}  // namespace

VideoDesCell::VideoDesCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<VideoDesCell> VideoDesCell::create() {
    auto cell = makeScreenWideCell<VideoDesCell>(60);
    // The cell is already screen wide here, so the label frames below can be derived from its
    // bounds.
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto content = cell->contentView();
    // Nothing names the user this row could show: picture and name stay hidden.
    cell->userIcon_ = kitImageView(*content, {.frame = {15, 10, 30, 30}, .id = "user.icon"});
    cell->userIcon_->setHidden(true);
    cell->userName_ = kitLabel(*content, {.frame = {55, 15, W - 70, 20}, .id = "user.name"});
    cell->userName_->setHidden(true);
    cell->desLabel_ = kitLabel(*content, {.frame = {15, 13, W - 30, 20}, .size = 14, .color = kDesColor, .lines = 2, .id = "row.description"});
    return cell;
}

void VideoDesCell::setVideoDesCellWithDict(const Post& post) {
    const ui::Font font = ui::Font::systemFont(14);
    desLabel_->setFont(font);
    desLabel_->setTextColor(kDesColor);
    const std::string des = post.des();
    if (des.empty()) return;
    const double W = bounds().width();
    // The width is cut to whole points: a row 375 wide gives 345, 15 points of margin on either
    // side. The label's frame below takes the same width, so the text wraps as it was measured.
    const ui::Size size = VOZedorLabel::labSizeWithStr(des, font, videoDesCellTextWidth(W), 9, 2);
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.color = kDesColor;
    // A single line has no line spacing.
    attributes.lineSpacing = size.height < 35 ? 0 : 9;
    desLabel_->setTextAlignment(ui::TextAlignment::Justified);
    desLabel_->setAttributedText(ui::AttributedText(des, attributes));
    desLabel_->setFrame({15, 13, static_cast<double>(videoDesCellTextWidth(W)), size.height});
}

double VideoDesCell::setVideoDesCellHeightWithDict(const Post& post, double W) {
    // Text under 30 points high gets 26 more, the label's top offset of 13 and as much below it:
    // 17 becomes 43. Taller text gets 35 more, so 43 becomes 78.
    const double h = VOZedorLabel::labSizeWithStr(post.des(), ui::Font::systemFont(14), videoDesCellTextWidth(W), 9).height;
    return h < 30 ? h + 26 : h + 35;
}

void VideoDesCell::headImageClick() {
    // Nothing fills the user id: the tap leads nowhere until one is set.
    if (uidNum_ == 0) return;
    // The delegate is held weakly, so a tap after its owner has gone does nothing.
    if (auto delegate = delegate_.lock()) delegate->videoDesDelegate(userIcon_, uidNum_);
}

}  // namespace zarv
