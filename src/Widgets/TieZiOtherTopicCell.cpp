#include "Widgets/TieZiOtherTopicCell.h"

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

struct Half {
    std::shared_ptr<ui::View> card;
    std::shared_ptr<ui::ImageView> picture, badge;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Button> button;
};

Half makeHalf(double x, double side) {
    Half h;
    h.card = std::make_shared<ui::View>(ui::Rect{x, 0, side, side + 10});
    h.picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, side, side - 30});
    h.picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    h.picture->setClipsToBounds(true);
    h.card->addSubview(h.picture);
    h.badge = std::make_shared<ui::ImageView>(ui::Rect{side / 2 - 15, (side - 30) / 2 - 15, 30, 30});
    h.badge->setImage(ui::Image::named("播放"));  // the app's play mark
    h.card->addSubview(h.badge);
    h.title = std::make_shared<ui::Label>(ui::Rect{0, side - 26, side, 20});
    h.title->setFont(ui::Font::systemFont(13));
    h.title->setTextColor(ui::Color::rgba(54 / 255.0, 54 / 255.0, 54 / 255.0));
    h.card->addSubview(h.title);
    h.button = std::make_shared<ui::Button>(h.card->bounds());
    h.card->addSubview(h.button);
    return h;
}

}  // namespace

TieZiOtherTopicCell::TieZiOtherTopicCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOtherTopicCell> TieZiOtherTopicCell::create() {
    auto cell = makeScreenWideCell<TieZiOtherTopicCell>(static_cast<double>(tieZiOtherTopicCellHeight()));
    const double W = cell->bounds().width();
    const double side = (W - 30) * 0.5;
    auto left = makeHalf(10, side);
    auto right = makeHalf(20 + side, side);
    // The left half has no card outlet: its views sit in the row itself.
    cell->contentView()->addSubview(left.card);
    cell->contentView()->addSubview(right.card);
    cell->topicImageView1_ = left.picture;
    cell->topicImageView1_->setAccessibilityIdentifier("topicImageView1");
    cell->videoIconView1_ = left.badge;
    cell->videoIconView1_->setAccessibilityIdentifier("videoIconView1");
    cell->topicLab1_ = left.title;
    cell->topicView2_ = right.card;
    cell->topicView2_->setAccessibilityIdentifier("topicView2");
    cell->topicImageView2_ = right.picture;
    cell->topicImageView2_->setAccessibilityIdentifier("topicImageView2");
    cell->videoIconView2_ = right.badge;
    cell->videoIconView2_->setAccessibilityIdentifier("videoIconView2");
    cell->topicLab2_ = right.title;
    left.button->addAction(ui::TouchUpInside,
                           fnd::bindWeak(cell.get(), [](TieZiOtherTopicCell& self, ui::Control&) { self.actionTopic1(); }));
    right.button->addAction(ui::TouchUpInside,
                            fnd::bindWeak(cell.get(), [](TieZiOtherTopicCell& self, ui::Control&) { self.actionTopic2(); }));
    return cell;
}

int32_t TieZiOtherTopicCell::tieZiOtherTopicCellHeight() {
    return static_cast<int32_t>((screenWidth() - 30) * 0.5 + 10);
}

void TieZiOtherTopicCell::setupMessage(const Post& record, const std::shared_ptr<ui::View>& card,
                                       ui::ImageView& videoIcon, ui::ImageView& picture, ui::Label& title) {
    if (!record.exists()) {
        if (card) card->setHidden(true);
        return;
    }
    if (card) card->setHidden(false);
    const bool video = record.isVideoPost();
    const Picture pic = video ? record.videoCover() : record.picture();
    videoIcon.setHidden(!video);
    picture.setImageWithURL(pic.img(), ui::Image::named("默认图500.png"));
    title.setText(record.title());
}

void TieZiOtherTopicCell::setupTieZiOtherTopicCellDic1(const fnd::Value& dic1, const fnd::Value& dic2) {
    setSelectionStyle(SelectionStyle::None);
    topic1Dic_ = dic1;
    topic2Dic_ = dic2;
    setupMessage(dic1, nullptr, *videoIconView1_, *topicImageView1_, *topicLab1_);
    setupMessage(dic2, topicView2_, *videoIconView2_, *topicImageView2_, *topicLab2_);
}

void TieZiOtherTopicCell::actionTopic1() {
    if (actionOtherTopicBtn_ && topic1Dic_.isDictionary()) actionOtherTopicBtn_(topic1Dic_);
}

void TieZiOtherTopicCell::actionTopic2() {
    if (actionOtherTopicBtn_ && topic2Dic_.isDictionary()) actionOtherTopicBtn_(topic2Dic_);
}

}  // namespace zarv
