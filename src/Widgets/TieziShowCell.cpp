/*
 * Shows a post as a compact row: picture on the left, title, author and counts on the right, with
 * an optional selection mark. create() builds the views once, and setup refills them while keeping
 * the post's id, type and video address in the cell. Because rows are reused, setup also has to
 * undo what the previous post left, such as its picture, video badge and tick.
 */
#include "Widgets/TieziShowCell.h"

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "Widgets/PostRowCounts.h"

namespace zarv {

TieziShowCell::TieziShowCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieziShowCell> TieziShowCell::create() {
    auto cell = makeScreenWideCell<TieziShowCell>(125);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->picView_ = kitImageView(*content, {.frame = {10, 10, 105, 105}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                             .clips = true, .id = "card.picture"});
    // The badge shares the picture's centre: 47.5 + 15 and 10 + 52.5 both give 62.5. Moving or
    // resizing the picture means moving the badge too.
    cell->videoMark_ = kitImageView(*content, {.frame = {47.5, 47.5, 30, 30},
                                               .image = ui::Image::named("播放"),  // the app's play mark
                                               .id = "card.videoBadge"});
    cell->titleLab_ = kitLabel(*content, {.frame = {125, 10, W - 135, 60}, .size = 12, .color = Palette::dark, .lines = 3,
                                          .id = "row.title"});
    cell->headView_ = kitImageView(*content, {.frame = {125, 90, 20, 20}, .cornerRadius = 10, .clips = true, .id = "row.avatar"});
    // The name ends at 150 + W - 260 = W - 110, 5 points before the counts begin at W - 105.
    cell->nickLab_ = kitLabel(*content, {.frame = {150, 90, W - 260, 20}, .size = 11, .color = Palette::muted});
    auto counts = PostRowCounts::addTo(*content, W - 105, 90, 20, 50, 10);
    cell->replyLab_ = counts.reply;
    cell->replyLab_->setAccessibilityIdentifier("card.replies");
    cell->praiseLab_ = counts.praise;
    cell->praiseLab_->setAccessibilityIdentifier("row.likes");
    // The selection mark: the app's round tick, as in the cart (an empty ring until marked).
    cell->selectBtn_ = kitButton(*content, {.frame = {W - 40, 10, 30, 30}, .image = ui::Image::named("购物车_未选中状态")});
    cell->selectBtn_->setImage(ui::Image::named("购物车_选中状态"), ui::Selected);
    // The mark only displays state, so it takes no touches of its own. It starts hidden, and setup
    // changes whether it is ticked but not whether it is visible.
    cell->selectBtn_->setUserInteractionEnabled(false);
    cell->selectBtn_->setHidden(true);
    cell->lineView_ = kitView(*content, {.frame = {10, 124.5, W - 10, 0.5}, .background = Palette::hairline, .id = "row.divider"});
    return cell;
}

void TieziShowCell::setTieziShowCellWithDict(const Post& post, int32_t isShaiwu) {
    setSelectionStyle(SelectionStyle::None);
    idNum_ = post.id();
    type_ = post.type();
    videoMark_->setHidden(type_ != Post::kVideoPostType);
    // Pages read the address only for video posts; other posts leave it as it was.
    if (type_ == Post::kVideoPostType) url_ = post.videoURL();
    const auto placeholder = ui::Image::named("默认图500.png");
    // The value 4 selects the post's single picture; other values use the first entry of its
    // picture list.
    if (isShaiwu == 4) {
        picView_->setImageWithURL(post.picture().img(), placeholder);
    } else {
        const RecordList<Picture> pics = post.picList();
        if (!pics.empty()) {
            picView_->setImageWithURL(pics.at(0).img(), placeholder);
        } else {
            // A load started for the previous post could still finish and cover the placeholder,
            // so it is cancelled first.
            picView_->cancelImageLoad();
            picView_->setImage(placeholder);
        }
    }
    const User user = post.author();
    headView_->setImageWithURL(user.head(), ui::Image::named("默认图100.png"));
    nickLab_->setText(user.nick());
    replyLab_->setText(std::to_string(post.replyCount()));
    praiseLab_->setText(std::to_string(post.praiseCount()));
    selectBtn_->setSelected(post.isSelected());
    setContentWithStr(post.title(), *titleLab_);
}

void TieziShowCell::setContentWithStr(const fnd::Value& text, ui::Label& lab) {
    // A value that is missing, not a string or empty clears the label, so a reused row does not
    // show the previous title.
    if (!text.isString() || text.stringValue().empty()) {
        lab.setAttributedText(ui::AttributedText());
        return;
    }
    const int32_t width = static_cast<int32_t>(bounds().width() - 20);
    // The font size here repeats the 12 given to the title label in create(); change them
    // together, or the measured height no longer describes the text shown.
    const double h = VOZedor::labSizeWithStr(text, ui::Font::systemFont(12), width, 5, 3).height;
    ui::AttributedText attributed(text.stringValue());
    // A measured height below 15 adds no line spacing, and 15 or more adds 5 points: 14 gives 0,
    // 30 gives 5.
    attributed.addLineSpacing(attributed.wholeRange(), h < 15 ? 0 : 5);
    lab.setAttributedText(attributed);
}

}  // namespace zarv
