#include "Widgets/TieZiTopicViewCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ViewFrame.h"
#include "Core/Post.h"
#include "Core/User.h"
#include "ui/Font.h"
#include "ui/Screen.h"

namespace zarv {

TieZiTopicViewCell::TieZiTopicViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiTopicViewCell> TieZiTopicViewCell::create() {
    auto cell = std::make_shared<TieZiTopicViewCell>();
    auto& c = *cell;
    const double W = ui::Screen::main().bounds().width();
    cell->setFrame({0, 0, W, 100});
    auto content = cell->contentView();
    content->setFrame(cell->bounds());
    c.backgroundV_ = std::make_shared<ui::View>(ui::Rect{10, 0, W - 20, 80});
    c.backgroundV_->setAccessibilityIdentifier("backgroundV");
    c.backgroundV_->setBackgroundColor(ui::Color::white());
    c.backgroundV_->setBorderWidth(0.5);
    c.backgroundV_->setBorderColor(rgb(155, 155, 155));
    content->addSubview(c.backgroundV_);
    c.myImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 60, 60});
    c.myImageView_->setAccessibilityIdentifier("myImageView");
    c.myImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c.myImageView_->setClipsToBounds(true);
    c.backgroundV_->addSubview(c.myImageView_);
    c.titleLab_ = std::make_shared<ui::Label>(ui::Rect{80, 10, W - 130, 18});
    c.titleLab_->setAccessibilityIdentifier("titleLab");
    c.titleLab_->setFont(ui::Font::systemFont(15));
    c.titleLab_->setTextColor(rgb(23, 23, 23));
    c.backgroundV_->addSubview(c.titleLab_);
    c.contentLab_ = std::make_shared<ui::Label>(ui::Rect{80, 32, W - 170, 14});
    c.contentLab_->setAccessibilityIdentifier("contentLab");
    c.contentLab_->setFont(ui::Font::systemFont(11));
    c.contentLab_->setTextColor(rgb(102, 102, 102));
    c.backgroundV_->addSubview(c.contentLab_);
    c.userImgView_ = std::make_shared<ui::ImageView>(ui::Rect{80, 50, 20, 20});
    c.userImgView_->setCornerRadius(10);
    c.userImgView_->setClipsToBounds(true);
    c.backgroundV_->addSubview(c.userImgView_);
    c.userName_ = std::make_shared<ui::Label>(ui::Rect{105, 53, 150, 14});
    c.userName_->setAccessibilityIdentifier("userName");
    c.userName_->setFont(ui::Font::systemFont(11));
    c.userName_->setTextColor(rgb(153, 153, 153));
    c.backgroundV_->addSubview(c.userName_);
    c.detalLab_ = std::make_shared<ui::Label>(ui::Rect{0, 53, 60, 14});
    c.detalLab_->setFont(ui::Font::systemFont(11));
    c.detalLab_->setTextColor(rgb(237, 78, 23));
    c.detalLab_->setTextAlignment(ui::TextAlignment::Right);
    c.detalLab_->setText("查看详情");
    setRight(*c.detalLab_, W - 30);
    c.backgroundV_->addSubview(c.detalLab_);
    return cell;
}

void TieZiTopicViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    backgroundV_->setBackgroundColor(highlighted ? rgb(240, 239, 239) : ui::Color::white());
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
