/*
 * Builds a goods row once and then refills it for one record after another. The goods area keeps a
 * fixed place, while what lies below it is stacked from three numbers that the setup chooses and
 * layoutAreas turns into frames. The static height function works out the row's total from the
 * record alone, with sums written in as plain numbers, so a changed height constant has to be
 * carried over to it by hand. Taps read the record kept by the last setup and hand it, or its
 * post, to the action that was set.
 */
#include "Home/MainLevelContentCell.h"

#include "Category/ColorHex.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewAddition.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/ViewOptions.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// The goods area; the band that closes the row sits lastLineViewTop below the post area.
constexpr double kCommodityHeight = 135;
constexpr double kLastLineHeight = 10;
constexpr double kOtherHeight = 35;
constexpr double kTopicHeight = 49;
// From the post area's end to the band: 135 + 35 + 49 + 13 + 10 gives the 242 of a row with a post
// and no button.
constexpr double kLineTopWithTopic = 13;
// Leaves room for the button, which starts 10 below the areas and is 32 high, so 11 points remain
// before the band; 135 + 35 + 49 + 53 + 10 is the 282 of a full row.
constexpr double kLineTopWithButton = 53;

}  // namespace

// Setup and layout use the views without a null check, so a cell has to come from here and not
// from its plain constructor.
std::shared_ptr<MainLevelContentCell> MainLevelContentCell::create() {
    auto cell = makeWhiteScreenWideCell<MainLevelContentCell>(145);
    cell->buildCommodityArea();
    cell->buildRelatedAreas();
    // The y of 0 is provisional; layoutAreas replaces it. The weak binding keeps the button, which
    // the cell owns, from holding the cell alive in return.
    cell->moreBtn_ = kitButton(*cell->contentView(), {.frame = {15, 0, cell->bounds().width() - 30, 32}, .titleColor = Palette::charcoal,
                                                      .size = 13, .cornerRadius = 3, .borderWidth = 0.5, .borderColor = rgb(187, 187, 187),
                                                      .action = fnd::bindWeak(cell.get(), &MainLevelContentCell::actionMoreBtn),
                                                      .id = "row.more"});
    cell->moreBtn_->setHidden(true);
    cell->lastLineView_ = kitView(*cell->contentView(), {.frame = {0, kCommodityHeight, cell->bounds().width(), kLastLineHeight},
                                                         .background = Palette::groupBackground, .id = "row.lastDivider"});
    return cell;
}

// The goods: picture, channel, title, price and former price.
void MainLevelContentCell::buildCommodityArea() {
    const double W = bounds().width();
    commodityView_ = kitView(*contentView(), {.frame = {0, 0, W, kCommodityHeight}, .id = "level.goods"});
    commodityView_->setUserInteractionEnabled(true);
    commodityView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainLevelContentCell& self, ui::GestureRecognizer&) { self.actionCommodityView(); })));
    pImageView_ = kitImageView(*commodityView_, {.frame = {15, 15, 105, 105}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    // The picture ends at 120, so the text starts 12 after it and stops 15 short of the right
    // edge: 228 wide in a cell of 375.
    const double textX = 132, textW = W - textX - 15;
    auto& goods = *commodityView_;
    channelLab_ = kitLabel(goods, {.frame = {textX, 18, textW, 15}, .size = 13, .color = Palette::secondary});
    pTitleLab_ = kitLabel(goods, {.frame = {textX, 40, textW, 42}, .size = 16, .color = Palette::body, .lines = 2});
    priceLab_ = kitLabel(goods, {.frame = {textX, 96, 110, 20}, .size = 16, .color = Palette::brand, .id = "row.price"});
    yPriceLab_ = kitLabel(goods, {.frame = {textX + 115, 99, textW - 115, 15}, .size = 12, .color = Palette::secondary});
}

// Under the goods: "相关好文", and the related post's picture and text.
void MainLevelContentCell::buildRelatedAreas() {
    const double W = bounds().width();
    // Starts with no height; clipping hides the line and caption inside until setup opens the
    // area, and again when a reused row has no post.
    otherView_ = kitView(*contentView(), {.frame = {0, kCommodityHeight, W, 0}, .clips = true});
    otherView_->addSubview(lineViewForColor(Palette::divider, {15, 0, W - 15, 0.5}));
    otherLab_ = kitLabel(*otherView_, {.frame = {15, 12, W - 30, 15}, .size = 13, .color = Palette::secondary, .text = "相关好文"});

    topicView_ = kitView(*contentView(), {.frame = {0, kCommodityHeight, W, 0}, .background = rgb(248, 248, 248), .clips = true,
                                          .id = "level.relatedPost"});
    topicView_->setUserInteractionEnabled(true);
    topicView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainLevelContentCell& self, ui::GestureRecognizer&) { self.actionTopicView(); })));
    topicImageView_ = kitImageView(*topicView_, {.frame = {15, 5, 39, 39}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    topicContentLab_ = kitLabel(*topicView_, {.frame = {64, 0, W - 79, kTopicHeight}, .size = 13, .color = Palette::charcoal, .lines = 2});
}

void MainLevelContentCell::setupMainLevelContentCell(const Goods& goods) {
    setSelectionStyle(SelectionStyle::None);
    messageDic_ = goods;
    pImageView_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图100.png"));
    channelLab_->setText(goods.channel());
    pTitleLab_->setText(goods.title());
    priceLab_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(goods.sentPriceText(), ui::Font::systemFont(16),
                                                               std::nullopt, ui::Font::systemFont(11), std::nullopt));
    VOZedorLabel::configLabel(yPriceLab_, goods.value());

    const Post topic = goods.topic();
    const bool hasTopic = topic.exists();
    if (hasTopic) {
        otherViewHeight_ = kOtherHeight;
        topicViewHeight_ = kTopicHeight;
        topicContentLab_->setText(topic.title());
        topicImageView_->setImageWithURL(topic.picture().img(), ui::Image::named("默认图100.png"));
    } else {
        // A reused cell may still hold the previous goods' post, so its text and picture are
        // cleared along with the heights.
        otherViewHeight_ = 0;
        topicViewHeight_ = 0;
        topicContentLab_->setText("");
        topicImageView_->setImage(nullptr);
    }
    const int64_t total = goods.total();
    if (total < 2) {
        // A null `topic` is measured with the post area but shows none: the band closes the row.
        lastLineViewTop_ = hasTopic ? kLineTopWithTopic : 0;
        moreBtn_->setHidden(true);
    } else {
        lastLineViewTop_ = kLineTopWithButton;
        moreBtn_->setHidden(false);
        moreBtn_->setTitle(std::to_string(total) + "篇更多内容");
    }
    // Comes last, since it reads the three values chosen above.
    layoutAreas();
}

// With a post and the button, the caption area fills 135 to 170, the post 170 to 219, the button
// 229 to 261 and the band 272 to 282.
void MainLevelContentCell::layoutAreas() {
    const double W = bounds().width();
    otherView_->setFrame({0, kCommodityHeight, W, otherViewHeight_});
    topicView_->setFrame({0, kCommodityHeight + otherViewHeight_, W, topicViewHeight_});
    const double topicBottom = kCommodityHeight + otherViewHeight_ + topicViewHeight_;
    moreBtn_->setFrame({15, topicBottom + 10, W - 30, 32});
    lastLineView_->setFrame({0, topicBottom + lastLineViewTop_, W, kLastLineHeight});
}

// Static, so that a height can be had before a cell exists. The count is tested first, as the row
// with the button is the tallest.
int32_t MainLevelContentCell::mainLevelContentCellHeight(const Goods& goods) {
    if (goods.total() >= 2) return 282;
    return goods.hasTopic() ? 242 : 145;
}

void MainLevelContentCell::actionCommodityView() {
    if (actionCommodityZoom_ && !messageDic_.value().isNilOrNull()) actionCommodityZoom_(messageDic_.value());
}

// The check is on the goods record; the topic's value goes out as it stands.
void MainLevelContentCell::actionTopicView() {
    if (actionTopicZoom_ && !messageDic_.value().isNilOrNull()) actionTopicZoom_(messageDic_.topic().value());
}

void MainLevelContentCell::actionMoreBtn() {
    if (actionMoreZoom_ && !messageDic_.value().isNilOrNull()) actionMoreZoom_(messageDic_.value());
}

}  // namespace zarv
