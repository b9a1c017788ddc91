/*
 * Draws a linked post as a bordered card and fills it from the post and its author. create()
 * builds every view inside one backdrop, setup replaces the texts and pictures, and the highlight
 * override recolours that backdrop. A cell built by the constructor alone has no views, so it must
 * come from create() before the other methods run.
 */
#include "Widgets/TieZiTopicViewCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Core/Post.h"
#include "Core/User.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"

namespace zarv {

TieZiTopicViewCell::TieZiTopicViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiTopicViewCell> TieZiTopicViewCell::create() {
    auto cell = makeScreenWideCell<TieZiTopicViewCell>(100);
    auto& c = *cell;
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    // The card is 80 high in a 100-point row, which leaves 20 points of space below it. The other
    // views are its children, so their positions count from the card's corner: the right-hand
    // label ends at W - 30, 10 points inside the card's W - 20 width.
    c.backgroundV_ = kitView(*content, {.frame = {10, 0, W - 20, 80}, .background = ui::Color::white(), .borderWidth = 0.5,
                                        .borderColor = rgb(155, 155, 155), .id = "card.backdrop"});
    auto& box = *c.backgroundV_;
    c.myImageView_ = kitImageView(box, {.frame = {10, 10, 60, 60}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                        .id = "card.picture"});
    c.titleLab_ = kitLabel(box, {.frame = {80, 10, W - 130, 18}, .size = 15, .color = Palette::ink, .id = "row.title"});
    c.contentLab_ = kitLabel(box, {.frame = {80, 32, W - 170, 14}, .size = 11, .color = Palette::muted, .id = "row.body"});
    c.userImgView_ = kitImageView(box, {.frame = {80, 50, 20, 20}, .cornerRadius = 10, .clips = true});
    c.userName_ = kitLabel(box, {.frame = {105, 53, 150, 14}, .size = 11, .color = Palette::secondary, .id = "user.name"});
    c.detalLab_ = kitLabel(box, {.frame = {W - 90, 53, 60, 14}, .size = 11, .color = Palette::brand,
                                 .alignment = ui::TextAlignment::Right, .text = "查看详情"});
    return cell;
}

void TieZiTopicViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // Setup turns the built-in selection style off, so the pressed look comes from this colour
    // alone. The released colour has to match the white given in create().
    backgroundV_->setBackgroundColor(highlighted ? Palette::groupBackground : ui::Color::white());
}

void TieZiTopicViewCell::setupTieZiTopicViewCell(const PostBlock& block) {
    setSelectionStyle(SelectionStyle::None);
    const Post topic = block.linkedPost();
    titleLab_->setText(topic.title());
    contentLab_->setText(topic.content());
    const User user = topic.author();
    myImageView_->setImageWithURL(topic.picture().img(), ui::Image::named("默认图100.png"));
    userImgView_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    userName_->setText(user.nick());
}

}  // namespace zarv
