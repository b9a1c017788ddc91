#include "Message/GouZarvCell.h"

#include "Category/ColorHex.h"
#include "Category/QAV_TimeStampCless.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<GouZarvCell> GouZarvCell::create() {
    auto cell = std::make_shared<GouZarvCell>();
    cell->layout();
    return cell;
}

GouZarvCell::GouZarvCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void GouZarvCell::layout() {
    const double W = ui::Screen::main().bounds().width();
    setFrame({0, 0, W, 164});
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();
    content->setFrame(bounds());
    content->setBackgroundColor(rgb(240, 239, 239));
    auto card = std::make_shared<ui::View>(ui::Rect{0, 10, W, 154});
    card->setBackgroundColor(ui::Color::white());
    content->addSubview(card);

    userView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, 60});
    userView_->setAccessibilityIdentifier("userView");
    userView_->setUserInteractionEnabled(true);
    userView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](GouZarvCell& self, ui::GestureRecognizer&) { self.goToTaDeViewController(); })));
    card->addSubview(userView_);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 41, 41});
    headImageView_->setAccessibilityIdentifier("headImageView");
    headImageView_->setCornerRadius(20.5);
    headImageView_->setClipsToBounds(true);
    userView_->addSubview(headImageView_);
    nameLab_ = kitLabel(*userView_, {.frame = {61, 13, W - 160, 16}, .size = 13, .color = Palette::dark});
    nameLab_->setAccessibilityIdentifier("nameLab");
    hintLab_ = kitLabel(*userView_, {.frame = {61, 33, 120, 15},
                                     .size = 12,
                                     .color = Palette::secondary,
                                     .text = "赞了你的帖子"});
    timeLab_ = kitLabel(*userView_, {.frame = {W - 110, 13, 100, 15},
                                     .size = 11,
                                     .color = Palette::secondary,
                                     .alignment = ui::TextAlignment::Right});
    timeLab_->setAccessibilityIdentifier("timeLab");

    topicView_ = std::make_shared<ui::View>(ui::Rect{10, 64, W - 20, 80});
    topicView_->setAccessibilityIdentifier("topicView");
    topicView_->setBackgroundColor(rgb(246, 246, 246));
    topicView_->setUserInteractionEnabled(true);
    topicView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](GouZarvCell& self, ui::GestureRecognizer&) { self.goToTopicViewController(); })));
    card->addSubview(topicView_);
    topicImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 80, 80});
    topicImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    topicImageView_->setClipsToBounds(true);
    topicView_->addSubview(topicImageView_);
    topicTitleLab_ = kitLabel(*topicView_, {.frame = {90, 10, W - 120, 60}, .size = 12, .color = Palette::dark, .lines = 3});
    topicTitleLab_->setAccessibilityIdentifier("topicTitleLab");
}

void GouZarvCell::setupGouZarvCell(const BePraiseRecord& record) {
    userDic_ = record.liker();
    topicDic_ = record.topic();
    headImageView_->setImageWithURL(userDic_.head(), ui::Image::named("默认图100.png"));
    nameLab_->setText(userDic_.nick());
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, record.ct()));
    topicImageView_->setImageWithURL(topicDic_.firstpic().img(), ui::Image::named("默认图100.png"));
    topicTitleLab_->setText(topicDic_.title());
}

void GouZarvCell::goToTaDeViewController() {
    if (userViewAction_ && userDic_.exists()) userViewAction_(userDic_);
}

void GouZarvCell::goToTopicViewController() {
    if (topicViewAction_ && topicDic_.exists()) topicViewAction_(topicDic_);
}

}  // namespace zarv
