#include "Mall/ZarvBuySelectView.h"

#include <cmath>
#include <cstdio>

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Core/Routes.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "Widgets/DimBackdrop.h"

namespace zarv {

namespace {

const ui::Color kDarkText = rgb(71, 71, 71);
const ui::Color kGreyText = rgb(102, 102, 102);
const ui::Color kLine = rgb(218, 218, 218);
const ui::Color kZarvBuySelectViewAccent = rgb(237, 78, 23);

}  // namespace

std::shared_ptr<ZarvBuySelectView> ZarvBuySelectView::initZarvBuySelectViewDelegate(
    const std::shared_ptr<ui::ViewController>& page) {
    auto sheet = std::make_shared<ZarvBuySelectView>();
    sheet->delegate_ = page;
    sheet->build();
    return sheet;
}

ZarvBuySelectView::ZarvBuySelectView() : ui::View(ui::Screen::main().bounds()) {}

ZarvBuySelectView::~ZarvBuySelectView() = default;

void ZarvBuySelectView::build() {
    const double W = screenWidth(), H = screenHeight();
    setBackgroundColor(ui::Color::clear());
    setAlpha(1);

    dimView_ = addDimBackdrop(*this, bounds(), fnd::bindWeak(this, &ZarvBuySelectView::hiddenSelf));
    dimView_->setAccessibilityIdentifier("dimView");

    panel_ = std::make_shared<ui::View>(ui::Rect{0, H, W, kPanelHeight});
    panel_->setAccessibilityIdentifier("panel");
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
    titleLab_->setBackgroundColor(ui::Color::clear());
    panel_->addSubview(titleLab_);

    priceLab_ = std::make_shared<ui::Label>(ui::Rect{100, 67, W - 110, 18});
    priceLab_->setAccessibilityIdentifier("priceLabel");
    priceLab_->setBackgroundColor(ui::Color::clear());
    panel_->addSubview(priceLab_);
}

std::string ZarvBuySelectView::priceText(int64_t fen) {
    const bool negative = fen < 0;
    const uint64_t abs = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu.%02llu元", negative ? "-" : "", static_cast<unsigned long long>(abs / 100),
                  static_cast<unsigned long long>(abs % 100));
    return text;
}

void ZarvBuySelectView::setupPictureAndTitle(const Goods& record) {
    buyMessage_ = record.value();
    if (!record.pic().value().isNilOrNull())
        pictureView_->setImageWithURL(VOZedor::checkURLStrWhit(record.pic().imgValue()), ui::Image::named("默认图100.png"));
    if (!record.titleValue().isNilOrNull()) {
        ui::TextAttributes spacing;
        spacing.lineSpacing = 5;
        titleLab_->setTextAlignment(ui::TextAlignment::Justified);
        titleLab_->setAttributedText(ui::AttributedText(record.title(), spacing));
        const ui::Size fit = titleLab_->sizeThatFits({titleLab_->frame().width(), 1e6});
        ui::Rect f = titleLab_->frame();
        titleLab_->setFrame({f.x(), f.y(), f.width(), fit.height});
    }
}

void ZarvBuySelectView::setupBuyMessage(const Goods& record) {
    setupPictureAndTitle(record);
    priceLab_->setAttributedText(VOZedor::priceGeneralStyleStr(fnd::Value(priceText(record.priceFen())),
                                                              ui::Font::systemFont(20), kZarvBuySelectViewAccent, ui::Font::systemFont(11),
                                                              kZarvBuySelectViewAccent));
    double y = kFirstRowTop;
    const fnd::Value colors = record.colors();
    if (colors.isArray() && colors.size() > 0) {
        auto group = setupSelectMessageView(colors, 0, "颜色", "c", y);
        y = std::floor(group->frame().maxY() + 15);
    }
    const fnd::Value standards = record.standard();
    if (standards.isArray() && standards.size() > 0) {
        auto group = setupSelectMessageView(standards, 1, "规格", "c", y);
        y = std::floor(group->frame().maxY() + 15);
    }
    auto row = setupSelectNumber(y);
    y = std::floor(row->frame().maxY() + 25);
    addSeparator(y);
    auto confirm = makeActionButton("确定", kZarvBuySelectViewAccent, screenWidth() / 2, y);
    confirm->addAction(ui::TouchUpInside,
                       fnd::bindWeak(this, [](ZarvBuySelectView& self, ui::Control&) { self.confirmBtnAction(); }));
    ui::Rect p = panel_->frame();
    panel_->setFrame({p.x(), p.y(), p.width(), confirm->frame().maxY() + 60});
}

ZarvBuySelectView::Chips& ZarvBuySelectView::chipList(size_t group) { return group == 0 ? colorViewArr_ : styleViewArr_; }

std::shared_ptr<ui::View> ZarvBuySelectView::setupSelectMessageView(const fnd::Value& options, size_t group,
                                                                   const std::string& title, const char* textKey,
                                                                   double top) {
    const double W = screenWidth();
    auto container = std::make_shared<ui::View>(ui::Rect{0, 0, W, 30});
    container->setBackgroundColor(ui::Color::clear());
    panel_->addSubview(container);
    auto titleLab = std::make_shared<ui::Label>(ui::Rect{15, 8, 30, 15});
    titleLab->setFont(ui::Font::systemFont(13));
    titleLab->setTextColor(kGreyText);
    titleLab->setBackgroundColor(ui::Color::clear());
    titleLab->setText(title);
    container->addSubview(titleLab);

    Chips& chips = chipList(group);
    chips.clear();
    double x = 60, y = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        const fnd::Value option = options.at(i);
        auto chip = BuySelectView::initTitle(stringValueForKey(option, textKey));
        const double width = chip->frame().width();
        if (x + width > W - 10) {
            y += 45;
            x = 60;
        }
        chip->setFrame({x, y, width, 30});
        container->addSubview(chip);
        chip->setIsSelect(i == 0);
        x = std::floor(chip->frame().maxX() + 15);
        chip->setupMessage(option, fnd::bindWeak(this, [group, raw = chip.get()](ZarvBuySelectView& self, bool isSelect,
                                                                                 const fnd::Value&) {
            if (isSelect)
                for (auto& other : self.chipList(group))
                    if (other.get() != raw) other->setIsSelect(false);
            self.chipTapped();
        }));
        chips.push_back(chip);
    }
    container->setFrame({0, top, W, y + 40});
    return container;
}

std::shared_ptr<ui::View> ZarvBuySelectView::setupSelectNumber(double top) {
    const double W = screenWidth();
    numberRow_ = std::make_shared<ui::View>(ui::Rect{0, top, W, 40});
    numberRow_->setAccessibilityIdentifier("numberRow");
    numberRow_->setBackgroundColor(ui::Color::clear());
    panel_->addSubview(numberRow_);
    auto title = std::make_shared<ui::Label>(ui::Rect{15, 13, 30, 15});
    title->setText("数量");
    title->setFont(ui::Font::systemFont(13));
    title->setTextColor(kGreyText);
    numberRow_->addSubview(title);

    auto box = std::make_shared<ui::View>(ui::Rect{60, 0, 144, 40});
    box->setBorderWidth(1);
    box->setBorderColor(kLine);
    numberRow_->addSubview(box);
    subBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    subBtn_->setAccessibilityIdentifier("subButton");
    subBtn_->setFrame({0, 0, 40, 40});
    subBtn_->setTitle("-");
    subBtn_->setTitleColor(kLine);
    subBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZarvBuySelectView& self, ui::Control&) { self.numberSub(); }));
    box->addSubview(subBtn_);
    addBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    addBtn_->setAccessibilityIdentifier("addButton");
    addBtn_->setFrame({104, 0, 40, 40});
    addBtn_->setTitle("+");
    addBtn_->setTitleColor(kDarkText);
    addBtn_->addAction(ui::TouchUpInside, fnd::bindWeak(this, [](ZarvBuySelectView& self, ui::Control&) { self.numberAdd(); }));
    box->addSubview(addBtn_);
    for (double x : {40.0, 103.0}) {
        auto line = std::make_shared<ui::View>(ui::Rect{x, 0, 1, 40});
        line->setBackgroundColor(kLine);
        box->addSubview(line);
    }
    numberLab_ = std::make_shared<ui::Label>(ui::Rect{41, 0, 62, 40});
    numberLab_->setAccessibilityIdentifier("numberLabel");
    numberLab_->setFont(ui::Font::systemFont(15));
    numberLab_->setTextAlignment(ui::TextAlignment::Center);
    numberLab_->setTextColor(kDarkText);
    box->addSubview(numberLab_);
    setBuyNumber(1);
    return numberRow_;
}

void ZarvBuySelectView::addSeparator(double y) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, screenWidth(), 0.5});
    line->setBackgroundColor(kLine);
    panel_->addSubview(line);
}

std::shared_ptr<ui::Button> ZarvBuySelectView::makeActionButton(const std::string& title, ui::Color background,
                                                                double centerX, double y) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({centerX - 65, y + 10, 130, 40});
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->titleLabel()->setFont(ui::Font::systemFont(15));
    button->setBackgroundColor(background);
    button->setCornerRadius(2);
    button->setClipsToBounds(true);
    panel_->addSubview(button);
    return button;
}

void ZarvBuySelectView::setBuyNumber(int32_t n) {
    buyNumber_ = n;
    if (numberLab_) numberLab_->setText(std::to_string(n));
}

void ZarvBuySelectView::numberSub() {
    if (buyNumber_ <= 1) return;
    setBuyNumber(buyNumber_ - 1);
    if (buyNumber_ == 1) subBtn_->setTitleColor(kLine);
}

void ZarvBuySelectView::numberAdd() {
    subBtn_->setTitleColor(kDarkText);
    setBuyNumber(buyNumber_ + 1);
}

fnd::Value ZarvBuySelectView::selectedMessage(const Chips& chips) {
    for (const auto& chip : chips)
        if (chip->isSelect()) return chip->message();
    return fnd::Value();
}

void ZarvBuySelectView::confirmBtnAction() {
    const fnd::Value color = selectedMessage(colorViewArr_);
    const fnd::Value style = selectedMessage(styleViewArr_);
    hiddenSelf();
    auto page = delegate();
    if (!page) return;
    auto order = Routes::ask(Routes::shared().checkoutPage, buyMessage_, color, style, buyNumber_, static_cast<int64_t>(fromType_));
    if (auto nav = page->navigationController(); nav && order) nav->pushViewController(order, true);
}

void ZarvBuySelectView::showSelfInView(const std::shared_ptr<ui::View>& view, uint64_t fromType) {
    fromType_ = fromType;
    if (!view) return;
    view->addSubview(shared_from_this());
    const double H = screenHeight();
    auto dim = dimView_;
    auto panel = panel_;
    ui::Animation::animateWithDuration(0.3, [dim] { dim->setAlpha(0.5); });
    ui::Animation::animateWithDuration(0.6, 0, 0.6, 0.6, 0, [panel, H] {
        ui::Rect f = panel->frame();
        panel->setFrame({f.x(), H + 50 - f.height(), f.width(), f.height()});
    });
}

void ZarvBuySelectView::hiddenSelf() {
    const double H = screenHeight();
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
