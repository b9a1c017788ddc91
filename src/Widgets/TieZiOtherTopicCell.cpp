#include "Widgets/TieZiOtherTopicCell.h"

#include <functional>
#include <string>

#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Image.h"

namespace zarv {

namespace {

struct Half {
    std::shared_ptr<ui::View> card;
    std::shared_ptr<ui::ImageView> picture, badge;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Button> button;
};

// One half of the row: the picture with the play mark, the title under it, and a button over all.
Half makeHalf(ui::View& row, double x, double side, const std::string& n, std::function<void()> action) {
    Half h;
    h.card = kitView(row, {.frame = {x, 0, side, side + 10}});
    h.picture = kitImageView(*h.card, {.frame = {0, 0, side, side - 30}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                       .clips = true, .id = "otherTopic.picture" + n});
    h.badge = kitImageView(*h.card, {.frame = {side / 2 - 15, (side - 30) / 2 - 15, 30, 30},
                                     .image = ui::Image::named("播放"),  // the app's play mark
                                     .id = "otherTopic.videoMark" + n});
    h.title = kitLabel(*h.card, {.frame = {0, side - 26, side, 20}, .size = 13, .color = Palette::dark});
    h.button = kitButton(*h.card, {.frame = h.card->bounds(), .action = std::move(action)});
    return h;
}

}  // namespace

TieZiOtherTopicCell::TieZiOtherTopicCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<TieZiOtherTopicCell> TieZiOtherTopicCell::create() {
    auto cell = makeScreenWideCell<TieZiOtherTopicCell>(static_cast<double>(tieZiOtherTopicCellHeight(screenWidth())));
    const double W = cell->bounds().width();
    const double side = (W - 30) * 0.5;
    // The left half has no card outlet: its views sit in the row itself.
    auto& row = *cell->contentView();
    auto left = makeHalf(row, 10, side, "1", fnd::bindWeak(cell.get(), &TieZiOtherTopicCell::actionTopic1));
    auto right = makeHalf(row, 20 + side, side, "2", fnd::bindWeak(cell.get(), &TieZiOtherTopicCell::actionTopic2));
    cell->topicImageView1_ = left.picture;
    cell->videoIconView1_ = left.badge;
    cell->topicLab1_ = left.title;
    cell->topicView2_ = right.card;
    cell->topicView2_->setAccessibilityIdentifier("post.otherTopic");
    cell->topicImageView2_ = right.picture;
    cell->videoIconView2_ = right.badge;
    cell->topicLab2_ = right.title;
    return cell;
}

int32_t TieZiOtherTopicCell::tieZiOtherTopicCellHeight(double W) {
    return static_cast<int32_t>((W - 30) * 0.5 + 10);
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

void TieZiOtherTopicCell::setupTieZiOtherTopicCellDic1(const Post& first, const Post& second) {
    setSelectionStyle(SelectionStyle::None);
    topic1_ = first;
    topic2_ = second;
    setupMessage(first, nullptr, *videoIconView1_, *topicImageView1_, *topicLab1_);
    setupMessage(second, topicView2_, *videoIconView2_, *topicImageView2_, *topicLab2_);
}

void TieZiOtherTopicCell::actionTopic1() {
    if (actionOtherTopicBtn_ && topic1_.exists()) actionOtherTopicBtn_(topic1_);
}

void TieZiOtherTopicCell::actionTopic2() {
    if (actionOtherTopicBtn_ && topic2_.exists()) actionOtherTopicBtn_(topic2_);
}

}  // namespace zarv
