#include "Order/OrderDetailCell.h"

#include "Category/SafeAccess.h"
#include "Order/MyOrderFatherController.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextMeasurer.h"

namespace zarv {

namespace {

constexpr double kTagsX = 100;

}  // namespace

std::vector<OrderDetailCell::Tag> OrderDetailCell::layoutTags(const RecordList<OrderLine::Standard>& standards, double W) {
    const ui::Font font = ui::Font::systemFont(12);
    const double limit = W - 115;
    std::vector<Tag> tags;
    double x = 0, y = 0;
    for (const auto standard : standards) {
        Tag tag;
        tag.name = standard.name() + ":";
        tag.value = standard.choice();
        tag.nameWidth = ui::TextMeasurer::boundingSize(tag.name, font, {0, 0}).width;
        tag.valueWidth = ui::TextMeasurer::boundingSize(tag.value, font, {0, 0}).width;
        const double width = tag.nameWidth + 1 + tag.valueWidth;
        if (x + width > limit) {
            x = 0;
            y += kLineStep;
        }
        tag.frame = {x, y, width, kTagHeight};
        x += width + kTagGap;
        tags.push_back(std::move(tag));
    }
    return tags;
}

double OrderDetailCell::setupOrderDetailCellHeight(const OrderLine& goods, double W) {
    if (!goods.exists()) return 0;
    const auto tags = layoutTags(goods.standards(), W);
    return kBaseHeight + (tags.empty() ? 0 : tags.back().frame.y());
}

std::shared_ptr<OrderDetailCell> OrderDetailCell::create() {
    auto cell = makeLaidOutCell(kBaseHeight, &OrderDetailCell::buildViews);
    cell->contentView()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](OrderDetailCell& self, ui::GestureRecognizer&) { self.tap(); })));
    return cell;
}

OrderDetailCell::OrderDetailCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void OrderDetailCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    setBackgroundColor(ui::Color::hex(0xf8f8f8));
    contentView()->setBackgroundColor(ui::Color::hex(0xf8f8f8));
    productImage_ = kitImageView(*contentView(), {.frame = {15, 10, 72, 72}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                  .clips = true});
    productName_ = kitLabel(*contentView(), {.frame = {kTagsX, 10, W - kTagsX - 60, 36}, .size = 14, .color = Palette::body,
                                             .lines = 2, .id = "goods.productName"});
    productNum_ = kitLabel(*contentView(), {.frame = {W - 60, 10, 45, 16}, .size = 13, .color = Palette::muted,
                                            .alignment = ui::TextAlignment::Right, .id = "goods.quantity"});
    productView_ = kitView(*contentView(), {.frame = {kTagsX, 56, W - 115, kTagHeight}, .id = "goods.specs"});
}

void OrderDetailCell::setupOrderDetailCellWithDict(const OrderLine& goods, std::shared_ptr<AppEnvironment> environment) {
    environment_ = std::move(environment);
    productId_ = std::to_string(goods.id());
    productName_->setText(goods.title());
    productImage_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));
    productNum_->setText("×" + std::to_string(goods.pnum()));

    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(productView_->subviews())) sub->removeFromSuperview();
    double lastY = 0;
    for (const auto& tag : layoutTags(goods.standards(), bounds().width())) {
        auto box = makeKitView({.frame = tag.frame, .background = ui::Color::clear()});
        kitLabel(*box, {.frame = {0, 0, tag.nameWidth, kTagHeight}, .size = 12, .color = Palette::secondary, .text = tag.name});
        kitLabel(*box, {.frame = {tag.nameWidth + 1, 0, tag.valueWidth, kTagHeight}, .size = 12, .color = Palette::secondary,
                        .text = tag.value});
        productView_->addSubview(box);
        lastY = tag.frame.y();
    }
    ui::Rect f = productView_->frame();
    productView_->setFrame({f.x(), f.y(), f.width(), lastY + kTagHeight});
}

void OrderDetailCell::tap() {
    postOrderJump(*environment_, "ProductDetailController", {{"productId", productId_}});
}

}  // namespace zarv
