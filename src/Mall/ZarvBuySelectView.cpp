/*
 * Builds a bottom sheet in which a buyer picks a colour, a standard and a quantity, then opens the
 * order page with those choices. build makes the fixed views, setupBuyMessage fills in the goods
 * and stacks the option groups, the quantity row and the confirm button, and showSelfInView slides
 * the panel in. The chips and buyNumber_ hold the choices until confirmBtnAction reads them, hides
 * the sheet and pushes the order page. setupBuyMessage has to run before showSelfInView, because
 * it sets the panel height from which the resting place is worked out.
 */
#include "Mall/ZarvBuySelectView.h"

#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Core/QAVPayCommodityModel.h"
#include "Core/AppEnvironment.h"
#include "Core/OrderRoutes.h"
#include "Widgets/ButtonOptions.h"
#include "Widgets/DimBackdrop.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

std::shared_ptr<ZarvBuySelectView> ZarvBuySelectView::initZarvBuySelectViewDelegate(
    const std::shared_ptr<ui::ViewController>& page) {
    return makeSheet<ZarvBuySelectView>(page);
}

// Sets only the full-screen frame. makeSheet calls build afterwards, when a shared_ptr already
// owns the sheet.
ZarvBuySelectView::ZarvBuySelectView() : ui::View(ui::Screen::main().bounds()) {}

ZarvBuySelectView::~ZarvBuySelectView() = default;

void ZarvBuySelectView::build() {
    const double W = bounds().width(), H = bounds().height();
    setBackgroundColor(ui::Color::clear());
    setAlpha(1);

    dimView_ = addDimBackdrop(*this, bounds(), fnd::bindWeak(this, &ZarvBuySelectView::hiddenSelf));
    dimView_->setAccessibilityIdentifier("buySheet.dim");

    // The panel starts with its top at H, just below the visible area, so that showing it can
    // slide it up. Its 300 height is provisional, as setupBuyMessage replaces it.
    panel_ = kitView(*this, {.frame = {0, H, W, kPanelHeight}, .background = ui::Color::white(), .id = "buySheet.panel"});
    pictureView_ = kitImageView(*panel_, {.frame = {15, 15, 70, 70}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                          .background = ui::Color::clear(), .clips = true});
    titleLab_ = kitLabel(*panel_, {.frame = {100, 15, W - 150, 18}, .size = 15, .color = Palette::charcoal, .lines = 2,
                                   .background = ui::Color::clear()});
    priceLab_ = kitLabel(*panel_, {.frame = {100, 67, W - 110, 18}, .background = ui::Color::clear(), .id = "goods.price"});
}

std::string ZarvBuySelectView::priceText(int64_t fen) { return QAVPayCommodityModel::yuanText(fen) + "元"; }

void ZarvBuySelectView::setupPictureAndTitle(const Goods& record) {
    // Kept for confirmBtnAction, which hands this record to the order page.
    buyMessage_ = record;
    if (!record.pic().value().isNilOrNull())
        pictureView_->setImageWithURL(VOZedor::checkURLStrWhit(record.pic().img()), ui::Image::named("默认图100.png"));
    if (!record.title().empty()) {
        ui::TextAttributes spacing;
        spacing.lineSpacing = 5;
        titleLab_->setTextAlignment(ui::TextAlignment::Justified);
        titleLab_->setAttributedText(ui::AttributedText(record.title(), spacing));
        // Measures the text at the label's present width with a practically unlimited height, so
        // that only the label's height changes to fit the title.
        const ui::Size fit = titleLab_->sizeThatFits({titleLab_->frame().width(), 1e6});
        ui::Rect f = titleLab_->frame();
        titleLab_->setFrame({f.x(), f.y(), f.width(), fit.height});
    }
}

// Call it once per sheet: it adds rows to the panel and takes none away.
void ZarvBuySelectView::setupBuyMessage(const Goods& record) {
    setupPictureAndTitle(record);
    // Lists send a goods' price as its text ("1299元"), which reads as it stands; a number is fen.
    const std::string sent = record.sentPriceText();
    priceLab_->setAttributedText(VOZedor::priceGeneralStyleStr(fnd::Value(sent.empty() ? priceText(record.priceFen()) : sent),
                                                              ui::Font::systemFont(20), Palette::brand, ui::Font::systemFont(11),
                                                              Palette::brand));
    // y is the running top of the next row. Each group present moves it to 15 below that group's
    // end, rounded down, and an absent or empty list takes no space. A colour group with one line
    // of chips is 40 high, so it runs from 112 to 152 and the next row starts at 167.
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
    auto confirm = makeActionButton("确定", Palette::brand, bounds().width() / 2, y);
    confirm->addAction(ui::TouchUpInside,
                       fnd::bindWeak(this, [](ZarvBuySelectView& self, ui::Control&) { self.confirmBtnAction(); }));
    ui::Rect p = panel_->frame();
    // Fits the panel to its content. Without option groups the quantity row ends at 152, y becomes
    // 177, the button spans 187 to 227 and the panel is 287 high. Of the 60 below the button, 50
    // end up past the screen's bottom edge once the sheet is shown.
    panel_->setFrame({p.x(), p.y(), p.width(), confirm->frame().maxY() + 60});
}

// Group 0 is the colours and every other number the standards. Both the layout and the chips' tap
// handlers reach their list through this virtual method, so a subclass that overrides it redirects
// both.
ZarvBuySelectView::Chips& ZarvBuySelectView::chipList(size_t group) { return group == 0 ? colorViewArr_ : styleViewArr_; }

std::shared_ptr<ui::View> ZarvBuySelectView::setupSelectMessageView(const fnd::Value& options, size_t group,
                                                                   const std::string& title, const char* textKey,
                                                                   double top) {
    const double W = bounds().width();
    auto container = kitView(*panel_, {.frame = {0, 0, W, 30}, .background = ui::Color::clear()});
    kitLabel(*container, {.frame = {15, 8, 30, 15}, .size = 13, .color = Palette::muted, .text = title, .background = ui::Color::clear()});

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
        // The first chip starts selected, so selectedMessage finds an option even when the buyer
        // taps none.
        chip->setIsSelect(i == 0);
        x = std::floor(chip->frame().maxX() + 15);
        // raw is only compared, never dereferenced. Capturing the shared pointer instead would let
        // the chip own itself through its own handler.
        chip->setupMessage(GoodsOption(option), fnd::bindWeak(this, [group, raw = chip.get()](ZarvBuySelectView& self, bool isSelect,
                                                                                              const GoodsOption&) {
            // A chip that turns on clears the others in its group, which keeps at most one
            // selected; a chip that turns off leaves the others alone. chipTapped runs last in
            // both cases, so an override sees the settled selection.
            if (isSelect)
                for (auto& other : self.chipList(group))
                    if (other.get() != raw) other->setIsSelect(false);
            self.chipTapped();
        }));
        chips.push_back(chip);
    }
    // The final height is known only now: y is the offset of the last line, so one line of chips
    // gives 40 and two give 85.
    container->setFrame({0, top, W, y + 40});
    return container;
}

std::shared_ptr<ui::View> ZarvBuySelectView::setupSelectNumber(double top) {
    const double W = bounds().width();
    numberRow_ = kitView(*panel_, {.frame = {0, top, W, 40}, .background = ui::Color::clear(), .id = "buySheet.quantity"});
    kitLabel(*numberRow_, {.frame = {15, 13, 30, 15}, .size = 13, .color = Palette::muted, .text = "数量"});
    // The box's 144 is shared out as 40 for minus, 1 for a rule, 62 for the number, 1 for a rule
    // and 40 for plus; a change to one width has to be made up in the others.
    auto box = kitView(*numberRow_, {.frame = {60, 0, 144, 40}, .borderWidth = 1, .borderColor = Palette::divider});
    subBtn_ = kitButton(*box, {.frame = {0, 0, 40, 40}, .title = "-", .titleColor = Palette::divider,
                               .action = fnd::bindWeak(this, &ZarvBuySelectView::numberSub), .id = "buySheet.minus"});
    addBtn_ = kitButton(*box, {.frame = {104, 0, 40, 40}, .title = "+", .titleColor = Palette::charcoal,
                               .action = fnd::bindWeak(this, &ZarvBuySelectView::numberAdd), .id = "buySheet.plus"});
    for (double x : {40.0, 103.0}) kitView(*box, {.frame = {x, 0, 1, 40}, .background = Palette::divider});
    numberLab_ = kitLabel(*box, {.frame = {41, 0, 62, 40}, .size = 15, .color = Palette::charcoal, .alignment = ui::TextAlignment::Center,
                                 .id = "buySheet.number"});
    // Has to follow the creation of numberLab_, or the label would stay blank. It also matches the
    // minus button, which starts in the inactive colour used at 1.
    setBuyNumber(1);
    return numberRow_;
}

void ZarvBuySelectView::addSeparator(double y) {
    kitView(*panel_, {.frame = {0, y, panel_->bounds().width(), 0.5}, .background = Palette::divider});
}

std::shared_ptr<ui::Button> ZarvBuySelectView::makeActionButton(const std::string& title, ui::Color background,
                                                                double centerX, double y) {
    auto button = kitButton(*panel_, {.frame = {centerX - 65, y + 10, 130, 40}, .title = title, .titleColor = ui::Color::white(),
                                      .size = 15, .background = background, .cornerRadius = 2, .clips = true});
    return button;
}

// Stores n as given, without a range check, and leaves the minus button's colour to numberSub and
// numberAdd. Before the quantity row exists only the number is kept.
void ZarvBuySelectView::setBuyNumber(int32_t n) {
    buyNumber_ = n;
    if (numberLab_) numberLab_->setText(std::to_string(n));
}

void ZarvBuySelectView::numberSub() {
    // The minus button is only recoloured at 1, not disabled, so this check is what holds the
    // lower bound for taps.
    if (buyNumber_ <= 1) return;
    setBuyNumber(buyNumber_ - 1);
    if (buyNumber_ == 1) subBtn_->setTitleColor(Palette::divider);
}

void ZarvBuySelectView::numberAdd() {
    // Counting up from at least 1 gives 2 or more, so minus can take its active colour without a
    // test.
    subBtn_->setTitleColor(Palette::charcoal);
    setBuyNumber(buyNumber_ + 1);
}

// Returns the first selected chip's option. An empty option means that the group has no chips or
// that none is selected.
GoodsOption ZarvBuySelectView::selectedMessage(const Chips& chips) {
    for (const auto& chip : chips)
        if (chip->isSelect()) return chip->message();
    return GoodsOption();
}

void ZarvBuySelectView::confirmBtnAction() {
    const GoodsOption color = selectedMessage(colorViewArr_);
    const GoodsOption style = selectedMessage(styleViewArr_);
    // The sheet closes before the environment is looked up, so it goes away even when no order
    // page can be opened.
    hiddenSelf();
    auto page = delegate();
    auto environment = environmentOf(page.get());
    if (!environment) return;
    auto order = environment->orderRoutes().checkoutPage(buyMessage_, color, style, buyNumber_, static_cast<int64_t>(fromType_));
    if (auto nav = page->navigationController(); nav && order) nav->pushViewController(order, true);
}

void ZarvBuySelectView::showSelfInView(const std::shared_ptr<ui::View>& view, uint64_t fromType) {
    // Stored ahead of the null check, so the source code is kept even when there is no view to
    // show the sheet in.
    fromType_ = fromType;
    if (!view) return;
    view->addSubview(shared_from_this());
    const double H = bounds().height();
    auto dim = dimView_;
    auto panel = panel_;
    ui::Animation::animateWithDuration(0.3, [dim] { dim->setAlpha(0.5); });
    ui::Animation::animateWithDuration(0.6, 0, 0.6, 0.6, 0, [panel, H] {
        ui::Rect f = panel->frame();
        // The panel's bottom rests 50 below the screen's edge. On a 667 high screen a 287 high
        // panel gets its top at 667 + 50 - 287 = 430.
        panel->setFrame({f.x(), H + 50 - f.height(), f.width(), f.height()});
    });
}

void ZarvBuySelectView::hiddenSelf() {
    const double H = bounds().height();
    // The animation holds the two views instead of the sheet, and the completion binds the sheet
    // weakly, so a running slide-out doesn't itself keep the sheet alive.
    auto dim = dimView_;
    auto panel = panel_;
    ui::Animation::animateWithDuration(
        0.3,
        [dim, panel, H] {
            dim->setAlpha(0);
            ui::Rect f = panel->frame();
            // This is the same off-screen position that build gives the panel, so a later
            // showSelfInView slides in from there again.
            panel->setFrame({f.x(), H, f.width(), f.height()});
        },
        fnd::bindWeak(this, [](ZarvBuySelectView& self, bool) { self.removeFromSuperview(); }));
}

}  // namespace zarv
