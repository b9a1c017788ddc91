#include "Circle/NewZoomCell.h"

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/VOZedorLabel.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/Utf16.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "Widgets/PostRowCounts.h"

namespace zarv {

NewZoomCell::NewZoomCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<NewZoomCell> NewZoomCell::create() {
    auto cell = makeScreenWideCell<NewZoomCell>(setNewZoomCellHeight());
    const double W = cell->bounds().width();
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->imgView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 105, 105});
    cell->imgView_->setAccessibilityIdentifier("imgView");
    cell->imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->imgView_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->imgView_);
    cell->videoIconView_ = std::make_shared<ui::ImageView>(ui::Rect{47.5, 47.5, 30, 30});
    cell->videoIconView_->setAccessibilityIdentifier("videoIconView");
    cell->videoIconView_->setImage(ui::Image::named("播放"));  // the app's play mark
    cell->contentView()->addSubview(cell->videoIconView_);
    cell->desLabel_ = plainLabel({125, 10, W - 135, 60}, 12, rgb(102, 102, 102));
    cell->desLabel_->setAccessibilityIdentifier("desLabel");
    cell->desLabel_->setNumberOfLines(3);
    cell->contentView()->addSubview(cell->desLabel_);
    cell->headImage_ = std::make_shared<ui::ImageView>(ui::Rect{125, 88, 22, 22});
    cell->headImage_->setAccessibilityIdentifier("headImage");
    cell->headImage_->setCornerRadius(11);
    cell->headImage_->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->headImage_);
    cell->nickLabel_ = plainLabel({152, 88, W - 270, 22}, 12, rgb(54, 54, 54));
    cell->contentView()->addSubview(cell->nickLabel_);
    auto counts = PostRowCounts::addTo(*cell->contentView(), W - 110, 88, 22, 50, 11);
    cell->huifuLabel_ = counts.reply;
    cell->zanLabel_ = counts.praise;
    cell->zanLabel_->setAccessibilityIdentifier("zanLabel");
    return cell;
}

void NewZoomCell::setNewZoomCellWithDict(const Post& post) {
    const double W = ui::Screen::main().bounds().width();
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

    const fnd::Value des = post.desValue();
    if (!des.isString() || des.stringValue().empty()) {
        desLabel_->setText("");
        return;
    }
    const auto font = ui::Font::systemFont(12);
    const double height = VOZedorLabel::labSizeWithStr(des, font, static_cast<int32_t>(W - 20), 5, 3).height;
    ui::AttributedText text(des.stringValue());
    text.addLineSpacing({0, fnd::Utf16::length(text.string())}, height < 15 ? 0 : 5);
    desLabel_->setAttributedText(text);
}

}  // namespace zarv
