/*
 * Draws one cart line as a table row and turns taps on its mark and stepper into edits of that
 * line. create() builds the views once; each use of the row then goes through one of the two setup
 * methods, which hold the entry, fill the views and lay the row out again. select_ and number_
 * mirror what is shown: a tap changes them first, then redraws, then reports the edited entry. The
 * height given to the table and the chips drawn in the row come from the same chip layout, so both
 * wrap alike.
 */
#include "Mall/ShoppingCartGoodsCell.h"

#include <algorithm>
#include <cmath>

#include "Category/SafeAccess.h"
#include "Category/VOZedor.h"
#include "Core/CartLine.h"
#include "Mall/OptionChips.h"
#include "Mall/ZarvBuySelectView.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

namespace {

constexpr double kTextLeft = 131;  // right of the picture
constexpr double kDetailTop = 57;  // top of the chips area

// The stepper's minus, count and plus.
std::shared_ptr<ui::Label> shoppingCartStepLabel(ui::View& parent, ui::Rect frame, const std::string& text, double size,
                                                 const char* id) {
    auto label = kitLabel(parent, {.frame = frame, .size = size, .color = Palette::ink, .alignment = ui::TextAlignment::Center,
                                   .text = text, .id = id});
    // Minus and plus carry tap recognizers, so the label has to accept touches.
    label->setUserInteractionEnabled(true);
    return label;
}

}  // namespace

ShoppingCartGoodsCell::ShoppingCartGoodsCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// The views must exist before the first changeLineView(), because layoutRow() reads the frames of
// the chips' area, the price row and the reason label. The starting height 127 is that of a row
// whose only chip line has its top at 0: floor(0 + 71 + 56.5).
std::shared_ptr<ShoppingCartGoodsCell> ShoppingCartGoodsCell::create() {
    auto cell = makeScreenWideCell<ShoppingCartGoodsCell>(127);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    cell->setSelectionStyle(SelectionStyle::None);
    cell->buildGoodsViews();
    cell->buildPriceRow();
    // Starts at the same top as priceNumberView_; the setup methods show one of the two and hide
    // the other.
    cell->invalidContent_ = kitLabel(content, {.frame = {kTextLeft, kDetailTop + 22, cell->bounds().width() - kTextLeft - 15, 20},
                                               .size = 13, .color = Palette::secondary, .id = "cart.invalidReason"});
    cell->lineView_ = kitView(content, {.id = "row.divider"});
    cell->changeLineView(false);
    cell->changeSelectImage();
    return cell;
}

// The select mark, the picture, the invalid mark, the name and the chips' area.
void ShoppingCartGoodsCell::buildGoodsViews() {
    const double W = bounds().width();
    auto& content = *contentView();
    // Bound weakly, since the mark belongs to the cell and a strong reference back would keep the
    // cell alive.
    selectMark_.build(content, 117, 40, fnd::bindWeak(this, &ShoppingCartGoodsCell::actionSelectView));
    goodsImageView_ = kitImageView(content, {.frame = {49, 15, 72, 72}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true});
    invalidView_ = kitLabel(content, {.frame = {8, 42, 30, 16}, .size = 10, .color = ui::Color::white(),
                                      .alignment = ui::TextAlignment::Center, .text = "失效", .background = Palette::secondary});
    // Half of the label's height of 16, which makes its ends round.
    invalidView_->setCornerRadius(8);
    invalidView_->setClipsToBounds(true);

    goodsNameLab_ = kitLabel(content, {.frame = {kTextLeft, 15, W - kTextLeft - 15, 36}, .size = 14, .color = Palette::ink, .lines = 2});

    detailView_ = kitView(content, {.frame = {kTextLeft, kDetailTop, W - kTextLeft - 15, 14}, .clips = true});
}

// The price and the quantity's stepper.
void ShoppingCartGoodsCell::buildPriceRow() {
    const double W = bounds().width();
    priceNumberView_ = kitView(*contentView(), {.frame = {kTextLeft, kDetailTop + 22, W - kTextLeft - 15, 30}, .id = "cart.priceAndQuantity"});
    // Taps on the price and the quantity must not open the goods.
    priceNumberView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {}));
    priceLab_ = kitLabel(*priceNumberView_, {.frame = {0, 5, 110, 20}, .size = 15, .color = Palette::brand, .id = "row.price"});

    // A quarter of the row, at most 150, is split 1 : 1.5 : 1 between minus, count and plus. With
    // W = 350 that is 87.5 in all: 25, 37.5 and 25.
    const double numberWidth = std::min(W / 4, 150.0);
    const double stepWidth = numberWidth / 3.5;
    // The x is relative to priceNumberView_, so the stepper ends flush with that view's right
    // edge.
    numberView_ = kitView(*priceNumberView_, {.frame = {priceNumberView_->frame().width() - numberWidth, 0, numberWidth, 30},
                                              .borderWidth = 0.5, .borderColor = Palette::secondary});
    numberSUBLab_ = shoppingCartStepLabel(*numberView_, {0, 0, stepWidth, 30}, "-", 16, "cart.minus");
    numberSUBLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionNumberSUB(); })));
    numberLab_ = shoppingCartStepLabel(*numberView_, {stepWidth, 0, numberWidth - 2 * stepWidth, 30}, "1", 14, "cart.quantity");
    numberADDLab_ = shoppingCartStepLabel(*numberView_, {numberWidth - stepWidth, 0, stepWidth, 30}, "+", 16, "cart.plus");
    numberADDLab_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(this, [](ShoppingCartGoodsCell& self, ui::GestureRecognizer&) { self.actionNumberADD(); })));
}

double ShoppingCartGoodsCell::layoutChips(const RecordList<OrderLine::Standard>& standards, double W,
                                          const std::shared_ptr<ui::View>& area) {
    // Measuring and drawing share this width, so the height told to the table counts as many chip
    // lines as the row shows. W = 375 leaves 203 for the chips.
    return layOptionChips(standards, W - 172, 14, area.get());
}

// Measures without drawing, as no area is passed. With the last chip line at top 0 the row is
// floor(127.5) = 127 high, or 137 as the last of its group.
int32_t ShoppingCartGoodsCell::getShoppingCartGoodsCellHight(const CartLine& goods, bool isLastStoreGoods, double W) {
    const double Y = layoutChips(goods.standards(), W, nullptr);
    return static_cast<int32_t>(std::floor(Y + 71 + 56.5)) + (isLastStoreGoods ? 10 : 0);
}

// Fills what valid and invalid rows have in common. It has to run before changeLineView(), whose
// layout uses the detailViewHeight_ set here.
void ShoppingCartGoodsCell::setupGoodsMessage(const CartLine& goods) {
    goodsImageView_->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().img()), ui::Image::named("默认图500.png"));
    goodsNameLab_->setText(goods.title());
    priceLab_->setText(ZarvBuySelectView::priceText(goods.price()));
    // A reused row still holds the chips of its former line. The loop walks a copy of the child
    // list, so taking views out of detailView_ cannot disturb it.
    for (auto& sub : std::vector<std::shared_ptr<ui::View>>(detailView_->subviews())) sub->removeFromSuperview();
    // The last line's top plus one line of 14: a top of 20 gives an area 34 high.
    detailViewHeight_ = layoutChips(goods.standards(), bounds().width(), detailView_) + 14;
}

void ShoppingCartGoodsCell::setupBuyMessage(const CartLine& goods) {
    select_ = static_cast<int>(goods.selectFlag());
    number_ = static_cast<int>(goods.count());
    changeSelectImage();
    changeBuyNumber();
}

// Undoes everything an earlier use as an invalid or last row may have left behind: the thick band,
// the hidden mark and the hidden price row.
void ShoppingCartGoodsCell::setupShoppingCartGoodsCellMessage(const CartLine& goods, ui::IndexPath index, Change change) {
    goodsMessage_.hold(goods, index, std::move(change));
    invalid_ = false;
    setupGoodsMessage(goods);
    setupBuyMessage(goods);
    changeLineView(false);
    invalidView_->setHidden(true);
    invalidContent_->setHidden(true);
    selectMark_.setHidden(false);
    priceNumberView_->setHidden(false);
}

// Holds the entry without an index or a callback. select_ and number_ keep their former values,
// which do not show because the mark and the stepper are hidden.
void ShoppingCartGoodsCell::setupInvalidCartCellMessage(const CartLine& goods) {
    goodsMessage_.hold(goods);
    invalid_ = true;
    setupGoodsMessage(goods);
    changeLineView(true);
    invalidContent_->setText(goods.exReason());
    invalidView_->setHidden(false);
    invalidContent_->setHidden(false);
    selectMark_.setHidden(true);
    priceNumberView_->setHidden(true);
}

// Call it after setupShoppingCartGoodsCellMessage(), which puts the thin line back.
void ShoppingCartGoodsCell::isLastStoreGoods() { changeLineView(true); }

void ShoppingCartGoodsCell::changeLineView(bool thick) {
    thickLine_ = thick;
    lineView_->setBackgroundColor(thick ? Palette::groupBackground : Palette::secondary);
    layoutRow();
}

// Stacks the parts below the chips by the chips' height. For one chip line the price row starts at
// 57 + 14 + 8 = 79 and the separator at 119, so the row ends at 119.5, or at 129 with the thick
// band.
void ShoppingCartGoodsCell::layoutRow() {
    const double W = bounds().width();
    ui::Rect d = detailView_->frame();
    detailView_->setFrame({d.x(), d.y(), d.width(), detailViewHeight_});
    const double below = d.y() + detailViewHeight_ + 8;
    ui::Rect p = priceNumberView_->frame();
    priceNumberView_->setFrame({p.x(), below, p.width(), p.height()});
    ui::Rect r = invalidContent_->frame();
    invalidContent_->setFrame({r.x(), below + 5, r.width(), r.height()});
    // The separator: a hairline from the text's left, or a full-width band that closes the group.
    const double lineTop = below + 30 + 10;
    const double left = thickLine_ ? 0 : 92;
    lineView_->setFrame({left, lineTop, W - left, thickLine_ ? 10 : 0.5});
    setFrame({frame().x(), frame().y(), W, lineTop + (thickLine_ ? 10 : 0.5)});
    contentView()->setFrame(bounds());
}

void ShoppingCartGoodsCell::changeSelectImage() { selectMark_.show(select_ == 1); }

// Minus turns grey at 1, the count below which actionNumberSUB() does not go.
void ShoppingCartGoodsCell::changeBuyNumber() {
    numberLab_->setText(std::to_string(number_));
    numberSUBLab_->setTextColor(number_ == 1 ? Palette::secondary : Palette::ink);
}

void ShoppingCartGoodsCell::actionSelectView() {
    select_ = select_ == 0 ? 1 : 0;
    changeSelectImage();
    goodsMessage_.report([&](const CartLine& goods) { goods.setSelect(select_); });
}

void ShoppingCartGoodsCell::actionNumberSUB() {
    if (number_ > 1) actionNumber(-1);
}

// Raising the count of an unselected line selects it too. The held entry is edited without a
// report, so that actionNumber() hands over both changes in one.
void ShoppingCartGoodsCell::actionNumberADD() {
    if (select_ == 0) {
        select_ = 1;
        changeSelectImage();
        goodsMessage_.entry().setSelect(1);
    }
    actionNumber(1);
}

// Takes the step as given; the lower limit of 1 is kept by actionNumberSUB(), and no upper limit
// is applied here.
void ShoppingCartGoodsCell::actionNumber(int step) {
    number_ += step;
    changeBuyNumber();
    goodsMessage_.report([&](const CartLine& goods) { goods.setPnum(number_); });
}

void ShoppingCartGoodsCell::setEditing(bool editing, bool animated) {
    ui::TableViewCell::setEditing(editing, animated);
    // An invalid row has no mark to move.
    if (animated && invalid_) return;
    selectMark_.setEditing(editing, animated);
}

}  // namespace zarv
