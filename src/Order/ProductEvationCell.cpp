/*
 * Lays out one goods line of a review form and fills in its goods part. The views are built once
 * from the cell's width at fixed positions, and each later setup call only replaces texts, the
 * picture and the option tags. The rating and the review text are not set here: the page reaches
 * them through the accessors for the star view and the input view after each setup.
 */
#include "Order/ProductEvationCell.h"

#include <cmath>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

constexpr double kTagHeight = 12;
constexpr double kProductEvationCellTextX = 100;

ui::Color grey60() { return ui::Color::white(0.6); }

}  // namespace

std::shared_ptr<ProductEvationCell> ProductEvationCell::create() {
    return makeLaidOutCell(setupProductEvationCellHeight(), &ProductEvationCell::buildViews);
}

// The view pointers are still null after construction; buildViews fills them and has to run before
// the setup method, which uses them unchecked.
ProductEvationCell::ProductEvationCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void ProductEvationCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::white());

    productImage_ = kitImageView(*contentView(), {.frame = {15, 15, 72, 72}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                  .clips = true, .borderWidth = 0.5, .borderColor = grey60()});
    // The text column keeps 15 free on the right: in a cell 375 wide it is 260 wide and ends at
    // 360.
    const double textWidth = W - kProductEvationCellTextX - 15;
    productName_ = kitLabel(*contentView(), {.frame = {kProductEvationCellTextX, 15, textWidth, 36}, .size = 14, .color = Palette::body,
                                             .lines = 2, .id = "goods.productName"});
    productView_ = kitView(*contentView(), {.frame = {kProductEvationCellTextX, 59, textWidth, kTagHeight}, .id = "goods.specs"});

    kitView(*contentView(), {.frame = {0, 102, W, 0.5}, .background = ui::Color::hex(0xe6e6e6)});
    kitLabel(*contentView(), {.frame = {15, 113, 60, 30}, .size = 14, .color = Palette::body, .text = "商品评分"});
    starView_ = BtnView::create({75, 108, W - 90, 40});
    contentView()->addSubview(starView_);

    // The hint is a label above the input box, ending at 174 where the box begins at 180, so
    // typing does not cover it.
    placeHolder_ = kitLabel(*contentView(), {.frame = {15, 156, W - 30, 18}, .size = 13, .color = grey60(), .text = "说说你的使用感受吧",
                                             .id = "text.placeholder"});
    evationInputView_ = std::make_shared<ui::TextView>(ui::Rect{15, 180, W - 30, 130});
    evationInputView_->setFont(ui::Font::systemFont(14));
    evationInputView_->setBorderWidth(0.5);
    evationInputView_->setBorderColor(grey60());
    evationInputView_->setCornerRadius(1);
    evationInputView_->setClipsToBounds(true);
    contentView()->addSubview(evationInputView_);

    // This band ends at 318 + 10 = 328, the height that setupProductEvationCellHeight returns.
    // Moving a view down means changing both.
    kitView(*contentView(), {.frame = {0, 318, W, 10}, .background = Palette::pageBackground});
}

void ProductEvationCell::setupProductEvationCellWithDict(const OrderLine& goods) {
    const double W = bounds().width();
    productId_ = goods.id();
    skuId_ = goods.skuId();
    productName_->setText(goods.title());
    productImage_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));

    // A reused cell still carries the tags of its former line. The loop runs over a copy because
    // each removal changes productView_'s own list.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(productView_->subviews())) sub->removeFromSuperview();
    double x = 0, y = 0;
    for (const auto standard : goods.standards()) {
        auto tag = makeKitView({.background = ui::Color::clear()});
        auto name = kitLabel(*tag, {.size = 12, .color = rgb(28, 28, 28), .text = standard.name() + ":"});
        name->sizeToFit();
        auto value = makeKitLabel({.size = 12, .color = grey60(), .text = standard.choice()});
        value->sizeToFit();
        const ui::Rect n = name->frame(), v = value->frame();
        // The value starts 1 after the name, and its right edge gives the tag's width: a name
        // ending at 30 and a value 40 wide make a tag of 71.
        value->setFrame({n.maxX() + 1, 0, v.width(), v.height()});
        tag->addSubview(value);
        const double width = value->frame().maxX();
        if (x + width > W - 30) {
            x = 0;
            y += 20;
        }
        tag->setFrame({x, y, width, kTagHeight});
        productView_->addSubview(tag);
        // The next tag starts 20 further on, cut to a whole number: after a first tag 71.4 wide, x
        // becomes 91.
        x = std::trunc(x + width + 20);
    }
    const ui::Rect f = productView_->frame();
    // y is the top of the last tag row, so two rows give 20 + 12 = 32. Without options the height
    // is still 12.
    productView_->setFrame({f.x(), f.y(), f.width(), y + kTagHeight});
}

}  // namespace zarv
