/*
 * Builds a fixed-height row in create() and fills it from a post in setNewZoomCellWithDict. The
 * constructor alone leaves the image views and labels null, so a cell must come from create()
 * before it is filled. Filling runs from the picture to the author, the counts and last the text,
 * which may end the method early.
 */
#include "Circle/NewZoomCell.h"

#include "Category/VOZedorLabel.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "Widgets/PostRowCounts.h"

namespace zarv {

NewZoomCell::NewZoomCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<NewZoomCell> NewZoomCell::create() {
    // The height of 125 is the 105 picture with 10 above and below; a change to one needs the
    // other.
    auto cell = makeScreenWideCell<NewZoomCell>(setNewZoomCellHeight());
    const double W = cell->bounds().width();
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    cell->imgView_ = kitImageView(content, {.frame = {10, 10, 105, 105}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                            .id = "card.image"});
    // The app's play mark.
    cell->videoIconView_ = kitImageView(content, {.frame = {47.5, 47.5, 30, 30}, .image = ui::Image::named("播放"), .id = "card.videoMark"});
    cell->desLabel_ = kitLabel(content, {.frame = {125, 10, W - 135, 60}, .size = 12, .color = Palette::muted, .lines = 3, .id = "row.description"});
    cell->headImage_ = kitImageView(content, {.frame = {125, 88, 22, 22}, .cornerRadius = 11, .clips = true, .id = "user.avatar"});
    // The name ends at W - 118, which leaves 8 before the counts at W - 110.
    cell->nickLabel_ = kitLabel(content, {.frame = {152, 88, W - 270, 22}, .size = 12, .color = Palette::dark});
    auto counts = PostRowCounts::addTo(content, W - 110, 88, 22, 50, 11);
    cell->huifuLabel_ = counts.reply;
    cell->zanLabel_ = counts.praise;
    cell->zanLabel_->setAccessibilityIdentifier("row.likes");
    return cell;
}

void NewZoomCell::setNewZoomCellWithDict(const Post& post) {
    const double W = bounds().width();
    const bool video = post.isVideoPost();
    videoIconView_->setHidden(!video);
    if (video)
        imgView_->setImageWithURL(post.videoCover().img(), ui::Image::named("默认图500.png"));
    // The post's own picture wins over the video's cover.
    const Picture pic = post.picture();
    if (pic.exists()) imgView_->setImageWithURL(pic.img(), ui::Image::named("默认图500.png"));
    const User user = post.author();
    headImage_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    nickLabel_->setText(user.nick());
    huifuLabel_->setText(std::to_string(post.replyCount()));
    zanLabel_->setText(std::to_string(post.praiseCount()));

    const std::string des = post.des();
    // This return skips the styled text, so anything that must be set for every post belongs above
    // it.
    if (des.empty()) {
        desLabel_->setText("");
        return;
    }
    const auto font = ui::Font::systemFont(12);
    const double height = VOZedorLabel::labSizeWithStr(des, font, static_cast<int32_t>(W - 20), 5, 3).height;
    ui::AttributedText text(des);
    // The range is counted in UTF-16 units, not in the bytes of the string. Text measured lower
    // than 15 gets no extra spacing; taller text gets 5 between its lines.
    text.addLineSpacing({0, fnd::Utf16::length(text.string())}, height < 15 ? 0 : 5);
    desLabel_->setAttributedText(text);
}

}  // namespace zarv
