/*
 * Builds the views of a received-like row once, then fills them again for each record.
 * setupGouZarvCell also keeps the liker and the post, because a later tap hands them to the
 * actions the page has set. Layout therefore comes first, and a tap reports whatever record was
 * set last.
 */
#include "Message/GouZarvCell.h"

#include "Category/QAV_TimeStampCless.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

// 164 is also what gouZarvCellHeight returns; the two have to change together.
std::shared_ptr<GouZarvCell> GouZarvCell::create() { return makeLaidOutCell(164, &GouZarvCell::layout); }

GouZarvCell::GouZarvCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void GouZarvCell::layout() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    auto content = contentView();
    content->setBackgroundColor(Palette::groupBackground);
    // The card starts 10 down and is 154 high, which fills the 164 of the row and leaves a strip
    // of background between cards. Inside it the person takes 0 to 60 and the post box 64 to 144,
    // with 10 left below.
    auto card = kitView(*content, {.frame = {0, 10, W, 154}, .background = ui::Color::white()});

    userView_ = kitView(*card, {.frame = {0, 0, W, 60}, .id = "row.author"});
    userView_->setUserInteractionEnabled(true);
    // The recognizer belongs to a view the cell owns, so a strong reference back to the cell would
    // keep both alive for good.
    userView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](GouZarvCell& self, ui::GestureRecognizer&) { self.goToTaDeViewController(); })));
    // The radius is half of the 41 side, which makes the avatar a circle.
    headImageView_ =
        kitImageView(*userView_, {.frame = {10, 10, 41, 41}, .cornerRadius = 20.5, .clips = true, .id = "row.avatar"});
    nameLab_ = kitLabel(*userView_, {.frame = {61, 13, W - 160, 16}, .size = 13, .color = Palette::dark, .id = "row.name"});
    hintLab_ = kitLabel(*userView_, {.frame = {61, 33, 120, 15},
                                     .size = 12,
                                     .color = Palette::secondary,
                                     .text = "赞了你的帖子"});
    timeLab_ = kitLabel(*userView_, {.frame = {W - 110, 13, 100, 15},
                                     .size = 11,
                                     .color = Palette::secondary,
                                     .alignment = ui::TextAlignment::Right,
                                     .id = "row.time"});

    topicView_ = kitView(*card, {.frame = {10, 64, W - 20, 80}, .background = Palette::lightBackground, .id = "row.postBox"});
    topicView_->setUserInteractionEnabled(true);
    topicView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](GouZarvCell& self, ui::GestureRecognizer&) { self.goToTopicViewController(); })));
    topicImageView_ =
        kitImageView(*topicView_, {.frame = {0, 0, 80, 80}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    // The box is W - 20 wide, so the title, starting at 90, ends 10 short of its right edge: at W
    // = 375 the box is 355 wide and the title runs from 90 to 345.
    topicTitleLab_ = kitLabel(*topicView_, {.frame = {90, 10, W - 120, 60},
                                            .size = 12,
                                            .color = Palette::dark,
                                            .lines = 3,
                                            .id = "row.postTitle"});
}

void GouZarvCell::setupGouZarvCell(const BePraiseRecord& record) {
    // Replaced on each filling, so a reused row does not report the person or post it showed
    // before.
    userDic_ = record.liker();
    topicDic_ = record.topic();
    headImageView_->setImageWithURL(userDic_.head(), ui::Image::named("默认图100.png"));
    nameLab_->setText(userDic_.nick());
    timeLab_->setText(QAV_TimeStampCless::qavTimeStampWith(0, record.ct()));
    topicImageView_->setImageWithURL(topicDic_.firstpic().img(), ui::Image::named("默认图100.png"));
    topicTitleLab_->setText(topicDic_.title());
}

void GouZarvCell::goToTaDeViewController() {
    // Does nothing until an action is set and the record has a liker; calling an empty
    // std::function would throw.
    if (userViewAction_ && userDic_.exists()) userViewAction_(userDic_);
}

void GouZarvCell::goToTopicViewController() {
    // The same two conditions as for the person, so a like whose post is absent cannot open a
    // page.
    if (topicViewAction_ && topicDic_.exists()) topicViewAction_(topicDic_);
}

}  // namespace zarv
