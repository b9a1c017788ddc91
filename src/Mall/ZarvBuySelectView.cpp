#include "Mall/ZarvBuySelectView.h"

#include <cstdio>
#include <cstdlib>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {
const ui::Color kDarkText = ui::Color::rgba(71 / 255.0, 71 / 255.0, 71 / 255.0);
const ui::Color kGreyText = ui::Color::rgba(102 / 255.0, 102 / 255.0, 102 / 255.0);
}  // namespace

std::shared_ptr<ZarvBuySelectView> ZarvBuySelectView::initZarvBuySelectViewDelegate(
    const std::shared_ptr<ui::ViewController>& page) {
    auto sheet = std::make_shared<ZarvBuySelectView>();
    sheet->delegate_ = page;
    sheet->build();
    return sheet;
}

ZarvBuySelectView::ZarvBuySelectView() : ui::View(ui::Screen::main().bounds()) {}

void ZarvBuySelectView::build() {
    const double W = ui::Screen::main().bounds().width(), H = ui::Screen::main().bounds().height();
    setBackgroundColor(ui::Color::clear());

    dimView_ = std::make_shared<ui::View>(bounds());
    dimView_->setBackgroundColor(ui::Color::black());
    dimView_->setAlpha(0);
    dimView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ZarvBuySelectView& self, ui::GestureRecognizer&) { self.hiddenSelf(); })));
    addSubview(dimView_);

    panel_ = std::make_shared<ui::View>(ui::Rect{0, H, W, kPanelHeight});
    panel_->setBackgroundColor(ui::Color::white());
    addSubview(panel_);

    pictureView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 70, 70});
    pictureView_->setBackgroundColor(ui::Color::clear());
    pictureView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    pictureView_->setClipsToBounds(true);
    panel_->addSubview(pictureView_);

    titleLab_ = std::make_shared<ui::Label>(ui::Rect{100, 15, W - 150, 18});
    titleLab_->setNumberOfLines(2);
    titleLab_->setFont(ui::Font::systemFont(15));
    titleLab_->setTextColor(kDarkText);
    panel_->addSubview(titleLab_);

    priceLab_ = std::make_shared<ui::Label>(ui::Rect{100, 67, W - 110, 18});
    panel_->addSubview(priceLab_);

    auto numberTitle = std::make_shared<ui::Label>(ui::Rect{15, 125, 30, 15});
    numberTitle->setText("数量");
    numberTitle->setFont(ui::Font::systemFont(13));
    numberTitle->setTextColor(kGreyText);
    panel_->addSubview(numberTitle);
    numberLab_ = std::make_shared<ui::Label>(ui::Rect{101, 112, 62, 40});
    numberLab_->setFont(ui::Font::systemFont(15));
    numberLab_->setTextAlignment(ui::TextAlignment::Center);
    numberLab_->setTextColor(kDarkText);
    panel_->addSubview(numberLab_);
}

std::string ZarvBuySelectView::priceText(int64_t fen) {
    // Whole fen to yuan with two decimals, exact for every amount.
    const bool negative = fen < 0;
    const uint64_t abs = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu.%02llu元", negative ? "-" : "", static_cast<unsigned long long>(abs / 100),
                  static_cast<unsigned long long>(abs % 100));
    return text;
}

void ZarvBuySelectView::setupBuyMessage(const fnd::Value& goods) {
    buyMessage_ = goods;
    const fnd::Value pic = safeObjectForKey(goods, "pic");
    if (!pic.isNilOrNull())
        pictureView_->setImageWithURL(VOZedor::checkURLStrWhit(safeObjectForKey(pic, "img")), ui::Image::named("默认图100.png"));
    if (goods.contains("title")) titleLab_->setText(stringValueForKey(goods, "title"));
    priceLab_->setAttributedText(VOZedor::priceGeneralStyleStr(fnd::Value(priceText(longlongForKey(goods, "price")))));
    setBuyNumber(1);
}

void ZarvBuySelectView::setBuyNumber(int32_t n) {
    buyNumber_ = n;
    numberLab_->setText(std::to_string(n));
}

void ZarvBuySelectView::showSelfInView(const std::shared_ptr<ui::View>& view, uint64_t fromType) {
    fromType_ = fromType;
    if (!view) return;
    view->addSubview(shared_from_this());
    const double H = ui::Screen::main().bounds().height();
    auto dim = dimView_;
    auto panel = panel_;
    ui::Animation::animateWithDuration(0.3, [dim] { dim->setAlpha(0.5); });
    ui::Animation::animateWithDuration(0.6, 0, 0.6, 0.6, 0, [panel, H] {
        ui::Rect f = panel->frame();
        panel->setFrame({f.x(), H + 50 - f.height(), f.width(), f.height()});
    });
}

void ZarvBuySelectView::hiddenSelf() {
    const double H = ui::Screen::main().bounds().height();
    auto dim = dimView_;
    auto panel = panel_;
    ui::Animation::animateWithDuration(
        0.3,
        [dim, panel, H] {
            dim->setAlpha(0);
            ui::Rect f = panel->frame();
            panel->setFrame({f.x(), H, f.width(), f.height()});
        },
        fnd::bindWeak(this, [](ZarvBuySelectView& self, bool) { self.removeFromSuperview(); }));
}

}  // namespace zarv
