#include "Widgets/TieziShowCell.h"

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Widgets/ScreenWideCell.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "Widgets/PostRowCounts.h"

namespace zarv {

TieziShowCell::TieziShowCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieziShowCell> TieziShowCell::create() {
    auto cell = makeScreenWideCell<TieziShowCell>(125);
    const double W = cell->bounds().width();
    auto content = cell->contentView();
    cell->picView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 105, 105});
    cell->picView_->setAccessibilityIdentifier("picView");
    cell->picView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->picView_->setClipsToBounds(true);
    content->addSubview(cell->picView_);
    cell->videoMark_ = std::make_shared<ui::ImageView>(ui::Rect{47.5, 47.5, 30, 30});
    cell->videoMark_->setAccessibilityIdentifier("videoMark");
    cell->videoMark_->setImage(ui::Image::named("播放"));  // the app's play mark
    content->addSubview(cell->videoMark_);
    cell->titleLab_ = plainLabel({125, 10, W - 135, 60}, 12, rgb(54, 54, 54));
    cell->titleLab_->setAccessibilityIdentifier("titleLab");
    cell->titleLab_->setNumberOfLines(3);
    content->addSubview(cell->titleLab_);
    cell->headView_ = std::make_shared<ui::ImageView>(ui::Rect{125, 90, 20, 20});
    cell->headView_->setAccessibilityIdentifier("headView");
    cell->headView_->setCornerRadius(10);
    cell->headView_->setClipsToBounds(true);
    content->addSubview(cell->headView_);
    cell->nickLab_ = plainLabel({150, 90, W - 260, 20}, 11, rgb(102, 102, 102));
    content->addSubview(cell->nickLab_);
    auto counts = PostRowCounts::addTo(*content, W - 105, 90, 20, 50, 10);
    cell->replyLab_ = counts.reply;
    cell->replyLab_->setAccessibilityIdentifier("replyLab");
    cell->praiseLab_ = counts.praise;
    cell->praiseLab_->setAccessibilityIdentifier("praiseLab");
    cell->selectBtn_ = std::make_shared<ui::Button>(ui::Rect{W - 40, 10, 30, 30});
    cell->selectBtn_->setImage(ui::Image::solid(rgb(220, 220, 220), {20, 20})->withRoundedCorners(10));
    cell->selectBtn_->setImage(ui::Image::solid(rgb(237, 78, 23), {20, 20})->withRoundedCorners(10), ui::Selected);
    cell->selectBtn_->setUserInteractionEnabled(false);
    cell->selectBtn_->setHidden(true);
    content->addSubview(cell->selectBtn_);
    cell->lineView_ = std::make_shared<ui::View>(ui::Rect{10, 124.5, W - 10, 0.5});
    cell->lineView_->setAccessibilityIdentifier("lineView");
    cell->lineView_->setBackgroundColor(rgb(226, 226, 226));
    content->addSubview(cell->lineView_);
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
    if (isShaiwu == 4) {
        picView_->setImageWithURL(post.picture().img(), placeholder);
    } else {
        const RecordList<Picture> pics(post.pics());
        if (!pics.empty()) {
            picView_->setImageWithURL(pics.at(0).img(), placeholder);
        } else {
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
    setContentWithStr(post.titleValue(), *titleLab_);
}

void TieziShowCell::setContentWithStr(const fnd::Value& text, ui::Label& lab) {
    if (!text.isString() || text.stringValue().empty()) {
        lab.setAttributedText(ui::AttributedText());
        return;
    }
    const int32_t width = static_cast<int32_t>(ui::Screen::main().bounds().width() - 20);
    const double h = VOZedor::labSizeWithStr(text, ui::Font::systemFont(12), width, 5, 3).height;
    ui::AttributedText attributed(text.stringValue());
    attributed.addLineSpacing(attributed.wholeRange(), h < 15 ? 0 : 5);
    lab.setAttributedText(attributed);
}

}  // namespace zarv
