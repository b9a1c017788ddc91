#include "Order/ProductEvationCell.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace zarv {

namespace {

constexpr double kTagHeight = 12;
constexpr double kProductEvationCellTextX = 100;

ui::Color grey60() { return ui::Color::white(0.6); }

}  // namespace

std::shared_ptr<ProductEvationCell> ProductEvationCell::create() { return std::make_shared<ProductEvationCell>(); }

ProductEvationCell::ProductEvationCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {
    const double W = ui::Screen::main().bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::white());

    productImage_ = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 72, 72});
    productImage_->setContentMode(ui::ContentMode::ScaleAspectFill);
    productImage_->setClipsToBounds(true);
    productImage_->setBorderWidth(0.5);
    productImage_->setBorderColor(grey60());
    contentView()->addSubview(productImage_);
    productName_ = std::make_shared<ui::Label>(ui::Rect{kProductEvationCellTextX, 15, W - kProductEvationCellTextX - 15, 36});
    productName_->setAccessibilityIdentifier("productName");
    productName_->setFont(ui::Font::systemFont(14));
    productName_->setTextColor(ui::Color::hex(0x333333));
    productName_->setNumberOfLines(2);
    contentView()->addSubview(productName_);
    productView_ = std::make_shared<ui::View>(ui::Rect{kProductEvationCellTextX, 59, W - kProductEvationCellTextX - 15, kTagHeight});
    productView_->setAccessibilityIdentifier("productView");
    contentView()->addSubview(productView_);

    auto line = std::make_shared<ui::View>(ui::Rect{0, 102, W, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xe6e6e6));
    contentView()->addSubview(line);
    auto caption = std::make_shared<ui::Label>(ui::Rect{15, 113, 60, 30});
    caption->setFont(ui::Font::systemFont(14));
    caption->setTextColor(ui::Color::hex(0x333333));
    caption->setText("商品评分");
    contentView()->addSubview(caption);
    starView_ = BtnView::create({75, 108, W - 90, 40});
    contentView()->addSubview(starView_);

    placeHolder_ = std::make_shared<ui::Label>(ui::Rect{15, 156, W - 30, 18});
    placeHolder_->setAccessibilityIdentifier("placeHolder");
    placeHolder_->setFont(ui::Font::systemFont(13));
    placeHolder_->setTextColor(ui::Color::white(0.6));
    placeHolder_->setText("说说你的使用感受吧");
    contentView()->addSubview(placeHolder_);
    evationInputView_ = std::make_shared<ui::TextView>(ui::Rect{15, 180, W - 30, 130});
    evationInputView_->setFont(ui::Font::systemFont(14));
    evationInputView_->setBorderWidth(0.5);
    evationInputView_->setBorderColor(grey60());
    evationInputView_->setCornerRadius(1);
    evationInputView_->setClipsToBounds(true);
    contentView()->addSubview(evationInputView_);

    auto gap = std::make_shared<ui::View>(ui::Rect{0, 318, W, 10});
    gap->setBackgroundColor(ui::Color::hex(0xf2f2f2));
    contentView()->addSubview(gap);
}

void ProductEvationCell::setupProductEvationCellWithDict(const OrderLine& goods) {
    const double W = ui::Screen::main().bounds().width();
    productId_ = goods.id();
    skuId_ = goods.skuId();
    productName_->setText(goods.title());
    productImage_->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));

    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(productView_->subviews())) sub->removeFromSuperview();
    const ui::Font font = ui::Font::systemFont(12);
    double x = 0, y = 0;
    for (const auto standard : goods.standards()) {
        auto tag = std::make_shared<ui::View>();
        tag->setBackgroundColor(ui::Color::clear());
        auto name = std::make_shared<ui::Label>();
        name->setFont(font);
        name->setNumberOfLines(1);
        name->setTextColor(ui::Color::rgba(28 / 255.0, 28 / 255.0, 28 / 255.0));
        name->setText(standard.name() + ":");
        name->sizeToFit();
        tag->addSubview(name);
        auto value = std::make_shared<ui::Label>();
        value->setFont(font);
        value->setNumberOfLines(1);
        value->setTextColor(grey60());
        value->setText(standard.choice());
        value->sizeToFit();
        const ui::Rect n = name->frame(), v = value->frame();
        value->setFrame({n.maxX() + 1, 0, v.width(), v.height()});
        tag->addSubview(value);
        const double width = value->frame().maxX();
        if (x + width > W - 30) {
            x = 0;
            y += 20;
        }
        tag->setFrame({x, y, width, kTagHeight});
        productView_->addSubview(tag);
        x = std::trunc(x + width + 20);
    }
    const ui::Rect f = productView_->frame();
    productView_->setFrame({f.x(), f.y(), f.width(), y + kTagHeight});
}

}  // namespace zarv
