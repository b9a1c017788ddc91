#include "Home/MainPageProductsCell.h"

#include "Category/ColorHex.h"
#include "Category/ViewAddition.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

std::shared_ptr<ui::Label> tileLabel(const ui::Rect& frame, ui::Color color, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

}  // namespace

MainPageProductsCell::MainPageProductsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<MainPageProductsCell> MainPageProductsCell::create() {
    auto cell = makeScreenWideCell<MainPageProductsCell>(static_cast<double>(mainPageProductsCellHeight()));
    const double W = cell->bounds().width();
    cell->setBackgroundColor(ui::Color::white());
    cell->contentView()->setBackgroundColor(ui::Color::white());

    cell->tLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 12, W - 30, 36});
    cell->tLabel_->setAccessibilityIdentifier("tLabel");
    cell->tLabel_->setFont(ui::Font::systemFont(14));
    cell->tLabel_->setTextColor(rgb(23, 23, 23));
    cell->tLabel_->setTextAlignment(ui::TextAlignment::Center);
    cell->contentView()->addSubview(cell->tLabel_);

    cell->myScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 60, W, 205});
    cell->myScrollView_->setAccessibilityIdentifier("myScrollView");
    cell->myScrollView_->setScrollsToTop(false);
    cell->myScrollView_->setShowsHorizontalScrollIndicator(false);
    cell->contentView()->addSubview(cell->myScrollView_);

    cell->contentView()->addSubview(lineViewForColor(rgb(238, 238, 238), {0, 285, W, 10}));
    return cell;
}

void MainPageProductsCell::setupMainPageProductsCell(const HomeGoodsStrip& ptheme) {
    setSelectionStyle(SelectionStyle::None);
    if (!ptheme.exists()) return;
    ptMessage_ = ptheme.pt();
    tLabel_->setText(ptMessage_.title());
    messageArray_ = ptheme.psValue();
    removeAllSubviews(*myScrollView_);

    const size_t n = messageArray_.isArray() ? messageArray_.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        const Goods goods(messageArray_.at(i));
        auto tile = std::make_shared<ui::View>(ui::Rect{10 + i * 170.0, 0, 165, 205});
        tile->setTag(static_cast<int64_t>(i));
        tile->setBackgroundColor(rgb(245, 245, 245));
        tile->setBorderWidth(0.5);
        tile->setBorderColor(rgb(187, 187, 187));
        tile->setUserInteractionEnabled(true);
        const auto tag = static_cast<int64_t>(i);
        tile->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [tag](MainPageProductsCell& self, ui::GestureRecognizer&) { self.productTapAction(tag); })));

        auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 165, 150});
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setBackgroundColor(ui::Color::black());
        picture->setUserInteractionEnabled(false);
        picture->setImageWithURL(goods.pic().img(), ui::Image::named("默认图500.png"));
        tile->addSubview(picture);
        tile->addSubview(tileLabel({10, 162, 145, 13}, rgb(23, 23, 23), goods.title()));
        tile->addSubview(tileLabel({10, 181, 145, 12}, rgb(237, 78, 23), goods.priceText()));
        myScrollView_->addSubview(tile);
    }

    auto more = std::make_shared<ui::ImageView>(ui::Rect{10 + n * 170.0, 0, 165, 205});
    more->setImage(ui::Image::named("首页商品查看更多"));
    more->setBackgroundColor(ui::Color::white());
    more->setUserInteractionEnabled(true);
    more->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](MainPageProductsCell& self, ui::GestureRecognizer&) { self.pthemeBtnAction(); })));
    myScrollView_->addSubview(more);
    myScrollView_->setContentSize({n * 170.0 + 185, 205});
    myScrollView_->setContentOffset({0, 0});
}

void MainPageProductsCell::productTapAction(int64_t tag) {
    if (!productAction_ || !messageArray_.isArray() || tag < 0 || static_cast<size_t>(tag) >= messageArray_.size()) return;
    auto action = productAction_;
    action(Goods(messageArray_.at(static_cast<size_t>(tag))));
}

void MainPageProductsCell::pthemeBtnAction() {
    if (!pthemeAction_ || ptMessage_.isNil()) return;
    auto action = pthemeAction_;
    action(ptMessage_);
}

}  // namespace zarv
