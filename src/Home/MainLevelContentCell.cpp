#include "Home/MainLevelContentCell.h"

#include "Category/ColorHex.h"
#include "Category/PlainLabel.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewAddition.h"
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
constexpr double kLineTopWithTopic = 13;
constexpr double kLineTopWithButton = 53;

}  // namespace

std::shared_ptr<MainLevelContentCell> MainLevelContentCell::create() {
    auto cell = std::make_shared<MainLevelContentCell>();
    const double W = screenWidth();
    cell->setFrame({0, 0, W, 145});
    cell->contentView()->setFrame(cell->bounds());
    cell->setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    auto& c = *cell;

    c.commodityView_ = std::make_shared<ui::View>(ui::Rect{0, 0, W, kCommodityHeight});
    c.commodityView_->setUserInteractionEnabled(true);
    c.contentView()->addSubview(c.commodityView_);
    c.pImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 105, 105});
    c.pImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c.pImageView_->setClipsToBounds(true);
    c.commodityView_->addSubview(c.pImageView_);
    const double textX = 132, textW = W - textX - 15;
    c.channelLab_ = plainLabel({textX, 18, textW, 15}, 13, rgb(153, 153, 153));
    c.commodityView_->addSubview(c.channelLab_);
    c.pTitleLab_ = plainLabel({textX, 40, textW, 42}, 16, rgb(51, 51, 51));
    c.pTitleLab_->setNumberOfLines(2);
    c.commodityView_->addSubview(c.pTitleLab_);
    c.priceLab_ = plainLabel({textX, 96, 110, 20}, 16, rgb(237, 78, 23));
    c.commodityView_->addSubview(c.priceLab_);
    c.yPriceLab_ = plainLabel({textX + 115, 99, textW - 115, 15}, 12, rgb(153, 153, 153));
    c.commodityView_->addSubview(c.yPriceLab_);

    c.otherView_ = std::make_shared<ui::View>(ui::Rect{0, kCommodityHeight, W, 0});
    c.otherView_->setClipsToBounds(true);
    c.otherView_->addSubview(lineViewForColor(rgb(218, 218, 218), {15, 0, W - 15, 0.5}));
    c.otherLab_ = plainLabel({15, 12, W - 30, 15}, 13, rgb(153, 153, 153));
    c.otherLab_->setText("相关好文");
    c.otherView_->addSubview(c.otherLab_);
    c.contentView()->addSubview(c.otherView_);

    c.topicView_ = std::make_shared<ui::View>(ui::Rect{0, kCommodityHeight, W, 0});
    c.topicView_->setClipsToBounds(true);
    c.topicView_->setUserInteractionEnabled(true);
    c.topicView_->setBackgroundColor(rgb(248, 248, 248));
    c.topicImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 5, 39, 39});
    c.topicImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    c.topicImageView_->setClipsToBounds(true);
    c.topicView_->addSubview(c.topicImageView_);
    c.topicContentLab_ = plainLabel({64, 0, W - 79, kTopicHeight}, 13, rgb(71, 71, 71));
    c.topicContentLab_->setNumberOfLines(2);
    c.topicView_->addSubview(c.topicContentLab_);
    c.contentView()->addSubview(c.topicView_);

    c.moreBtn_ = std::make_shared<ui::Button>(ui::Rect{15, 0, W - 30, 32});
    c.moreBtn_->setTitleColor(rgb(71, 71, 71));
    c.moreBtn_->titleLabel()->setFont(ui::Font::systemFont(13));
    c.moreBtn_->setBorderWidth(0.5);
    c.moreBtn_->setBorderColor(rgb(187, 187, 187));
    c.moreBtn_->setCornerRadius(3);
    c.moreBtn_->setHidden(true);
    c.contentView()->addSubview(c.moreBtn_);

    c.lastLineView_ = std::make_shared<ui::View>(ui::Rect{0, kCommodityHeight, W, kLastLineHeight});
    c.lastLineView_->setBackgroundColor(rgb(240, 239, 239));
    c.contentView()->addSubview(c.lastLineView_);

    c.commodityView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(&c, [](MainLevelContentCell& self, ui::GestureRecognizer&) { self.actionCommodityView(); })));
    c.topicView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(&c, [](MainLevelContentCell& self, ui::GestureRecognizer&) { self.actionTopicView(); })));
    c.moreBtn_->addAction(ui::TouchUpInside,
                          fnd::bindWeak(&c, [](MainLevelContentCell& self, ui::Control&) { self.actionMoreBtn(); }));
    return cell;
}

void MainLevelContentCell::setupMainLevelContentCell(const fnd::Value& goods) {
    setSelectionStyle(SelectionStyle::None);
    messageDic_ = goods;
    pImageView_->setImageWithURL(stringValueForKey(safeObjectForKey(goods, "pic"), "img"), ui::Image::named("默认图100.png"));
    channelLab_->setText(stringValueForKey(goods, "channel"));
    pTitleLab_->setText(stringValueForKey(goods, "title"));
    priceLab_->setAttributedText(VOZedorLabel::priceGeneralStyleStr(safeObjectForKey(goods, "price"), ui::Font::systemFont(16),
                                                               std::nullopt, ui::Font::systemFont(11), std::nullopt));
    VOZedorLabel::configLabel(yPriceLab_, goods);

    const fnd::Value topic = safeObjectForKey(goods, "topic");
    const bool hasTopic = topic.isDictionary();
    if (hasTopic) {
        otherViewHeight_ = kOtherHeight;
        topicViewHeight_ = kTopicHeight;
        topicContentLab_->setText(stringValueForKey(topic, "title"));
        topicImageView_->setImageWithURL(stringValueForKey(safeObjectForKey(topic, "pic"), "img"), ui::Image::named("默认图100.png"));
    } else {
        otherViewHeight_ = 0;
        topicViewHeight_ = 0;
        topicContentLab_->setText("");
        topicImageView_->setImage(nullptr);
    }
    const int64_t total = longlongForKey(goods, "total");
    if (total < 2) {
        // A null `topic` is measured with the post area but shows none: the band closes the row.
        lastLineViewTop_ = hasTopic ? kLineTopWithTopic : 0;
        moreBtn_->setHidden(true);
    } else {
        lastLineViewTop_ = kLineTopWithButton;
        moreBtn_->setHidden(false);
        moreBtn_->setTitle(std::to_string(total) + "篇更多内容");
    }
    layoutAreas();
}

void MainLevelContentCell::layoutAreas() {
    const double W = bounds().width();
    otherView_->setFrame({0, kCommodityHeight, W, otherViewHeight_});
    topicView_->setFrame({0, kCommodityHeight + otherViewHeight_, W, topicViewHeight_});
    const double topicBottom = kCommodityHeight + otherViewHeight_ + topicViewHeight_;
    moreBtn_->setFrame({15, topicBottom + 10, W - 30, 32});
    lastLineView_->setFrame({0, topicBottom + lastLineViewTop_, W, kLastLineHeight});
}

int32_t MainLevelContentCell::mainLevelContentCellHeight(const fnd::Value& goods) {
    if (longlongForKey(goods, "total") >= 2) return 282;
    return goods.isDictionary() && goods.contains("topic") ? 242 : 145;
}

void MainLevelContentCell::actionCommodityView() {
    if (actionCommodityZoom_ && !messageDic_.isNilOrNull()) actionCommodityZoom_(messageDic_);
}

void MainLevelContentCell::actionTopicView() {
    if (actionTopicZoom_ && !messageDic_.isNilOrNull()) actionTopicZoom_(safeObjectForKey(messageDic_, "topic"));
}

void MainLevelContentCell::actionMoreBtn() {
    if (actionMoreZoom_ && !messageDic_.isNilOrNull()) actionMoreZoom_(messageDic_);
}

}  // namespace zarv
