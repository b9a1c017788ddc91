/*
 * Draws a goods card whose parts below the picture hang from the picture's height. Setup fills the
 * texts, chooses through firstImgAspect_ whether the picture area is open or collapsed, and then
 * has applyPictureArea move the rest. The grey band at the foot is the exception: layoutSubviews
 * places it from the row's real height. That height is computed by a static function, which must
 * agree with the offsets used for the frames.
 */
#include "Home/MainPageProductCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/QAVImageModel.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/TagImageView.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/AttributedText.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

// Under the picture area: 10 points, the title row (35), the channel and price row (42.5), the
// related-item strip (45, its last 10 the grey band between cards).
constexpr double kMainPageProductCellTitleTop = 10;
constexpr double kInfoTop = kMainPageProductCellTitleTop + 35;
constexpr double kStripTop = kInfoTop + 42.5;
// The strip ends at 87.5 + 35 = 122.5 below the picture; the band's 10 make 132.5, which the row
// without a picture takes as 132.
constexpr double kStripHeight = 35;

}  // namespace

MainPageProductCell::MainPageProductCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainPageProductCell> MainPageProductCell::create() {
    auto cell = makeScreenWideCell<MainPageProductCell>(451);
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->contentView()->setBackgroundColor(ui::Color::white());

    auto& content = *cell->contentView();
    // Clipping matters for the collapse: the picture view inside keeps its full size, and an area
    // of height 0 hides it.
    cell->bigImageView_ = kitView(content, {.frame = {0, 0, W, W * kPictureRatio}, .background = ui::Color::black(), .clips = true,
                                            .id = "card.bigPicture"});
    cell->titleLab_ = kitLabel(content, {.size = 19, .color = Palette::ink, .id = "row.title"});
    cell->fromLab_ = kitLabel(content, {.size = 11,
                                                     .color = ui::Color::white(),
                                                     .alignment = ui::TextAlignment::Center,
                                                     .text = "来自",
                                                     .background = Palette::ink});
    cell->fromLab_->setCornerRadius(1);
    cell->fromLab_->setClipsToBounds(true);

    cell->fromContentLab_ = kitLabel(content, {.size = 12, .color = Palette::muted, .id = "row.source"});
    cell->priceLab_ = kitLabel(content, {.alignment = ui::TextAlignment::Right, .id = "row.price"});
    cell->buildTopicStrip(W);
    cell->footLine_ = kitView(content, {.background = Palette::pale});
    // The texts and the strip were made without a position, and this gives them one, so it has to
    // run after they all exist.
    cell->applyPictureArea();
    return cell;
}

// The strip of the related post under the card: its author's head and its text.
void MainPageProductCell::buildTopicStrip(double W) {
    topicMessageView_ = kitView(*contentView(), {.background = rgb(245, 245, 245), .id = "card.relatedPost"});
    topicMessageView_->setUserInteractionEnabled(true);
    topicMessageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainPageProductCell& self, ui::GestureRecognizer&) { self.topicViewAction(); })));
    topicHeadImageView_ = kitImageView(*topicMessageView_, {.frame = {15, 5, 25, 25}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                            .cornerRadius = 12.5, .clips = true});
    topicContentLab_ = kitLabel(*topicMessageView_, {.frame = {48, 5, W - 63, 25}, .size = 12, .color = Palette::muted});
}

// Made on first use with the cell's width at that moment; later calls return the same view.
const std::shared_ptr<TagImageView>& MainPageProductCell::tagImageView() {
    if (!tagImageView_) {
        const double W = bounds().width();
        tagImageView_ = TagImageView::create({0, 0, W, W * kPictureRatio});
        tagImageView_->setBackgroundColor(ui::Color::clear());
        bigImageView_->addSubview(tagImageView_);
    }
    return tagImageView_;
}

// With firstImgAspect_ at 0 and W at 375 the picture is about 319.9 high; with it at 375 the
// factor (W - 375) / W makes the height 0. The floor of 0 covers a value larger than the current
// width.
void MainPageProductCell::applyPictureArea() {
    const double W = bounds().width();
    // The constraint takes firstImgAspect off the picture area's width-based height.
    const double pictureHeight = std::max(0.0, W * kPictureRatio * (W - firstImgAspect_) / W);
    bigImageView_->setFrame({0, 0, W, pictureHeight});
    const double top = pictureHeight;
    titleLab_->setFrame({15, top + kMainPageProductCellTitleTop, W - 30, 25});
    fromLab_->setFrame({15, top + kInfoTop + 4, 26, 15});
    fromContentLab_->setFrame({46, top + kInfoTop + 2, W / 2 - 46, 19});
    priceLab_->setFrame({W / 2, top + kInfoTop, W / 2 - 15, 23});
    topicMessageView_->setFrame({0, top + kStripTop, W, kStripHeight});
    setNeedsLayout();
}

void MainPageProductCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // A layout pass may come before create has made the band, hence the check.
    if (footLine_) footLine_->setFrame({0, bounds().height() - 10, bounds().width(), 10});
}

void MainPageProductCell::setupMainPageProductCell(const HomeFeedItem& item) {
    setSelectionStyle(SelectionStyle::None);
    const Goods product = item.product();
    // Without a product the card keeps its previous contents; mainPageProductCellHeight gives such
    // a row a height of 0.
    if (!product.exists()) return;
    productDic_ = product;
    titleLab_->setText(product.title());
    fromContentLab_->setText(product.channel());

    const ui::Color red = Palette::brand, grey = Palette::secondary;
    ui::AttributedText price = VOZedor::priceGeneralStyleStr(product.sentPriceText(), ui::Font::boldSystemFont(14),
                                                             red, ui::Font::systemFont(11), red);
    price.append(" ", ui::TextAttributes::withFont(ui::Font::systemFont(11)));
    fnd::Value former = product.yprice();
    // The styling function is given a string whatever was sent: a number or null is replaced by an
    // empty one.
    if (!former.isString()) former = fnd::Value("");
    price.append(VOZedor::priceGeneralStyleStr(former, ui::Font::boldSystemFont(11), grey, ui::Font::systemFont(11), grey));
    priceLab_->setAttributedText(price);

    const fnd::Value pic = product.pic().value();
    auto picture = tagImageView();
    if (!pic.isNil()) {
        firstImgAspect_ = 0;
        picture->setQAVImageModel(QAVImageModel::modelWithDic(pic));
    } else {
        // The full width collapses the area, and the empty model replaces that of the goods the
        // card showed before.
        firstImgAspect_ = bounds().width();
        picture->setQAVImageModel(QAVImageModel{});
    }
    // Follows the choice above, because the frames depend on firstImgAspect_.
    applyPictureArea();

    articleDic_ = RelatedItem(product.article());
    topicContentLab_->setText(articleDic_.caption());
    topicHeadImageView_->setImageWithURL(articleDic_.head(), ui::Image::named("默认图100.png"));
}

void MainPageProductCell::topicViewAction() {
    if (actionTopicView_ && !articleDic_.isNil()) {
        // The copy keeps the function alive while it runs, even if it sets a new action on this
        // cell.
        auto action = actionTopicView_;
        action(articleDic_.value());
    }
}

// For W = 375 the picture and its margin are 329.9, cut to 329; with 35 and 42.5 that is 406.5,
// cut to 406, and the strip's 45 make 451, the height create starts with. Without a picture the
// fixed parts alone remain.
int32_t MainPageProductCell::mainPageProductCellHeight(const HomeFeedItem& item, double W) {
    const Goods product = item.product();
    if (!product.exists()) return 0;
    if (product.pic().isNil()) return 132;
    return static_cast<int32_t>(static_cast<int32_t>(W * kPictureRatio + 10) + 35 + 42.5) + 45;
}

}  // namespace zarv
