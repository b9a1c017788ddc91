/*
 * Draws one store's block of the checkout as a stack of boxes and passes the buyer's note back
 * through two callbacks. buildViews makes the boxes once; setupMultipleOrderCell then fills them
 * and places them from top to bottom, since goods, freight and transport vary in height.
 * multipleOrderCellHeight computes the same sum without a cell, so the height constants and the
 * drawing must change together. The note's text view reports to the cell as its delegate, and the
 * cell reports to its owner with the position from the last setup.
 */
#include "Order/MultipleOrderCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Order/OrderFormStyle.h"
#include "Core/QAVPayCommodityModel.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace zarv {

namespace {

constexpr double kHeadHeight = 45;
constexpr double kMultipleOrderCellNoteHeight = 90;
constexpr double kTotalHeight = 45;  // kHeadHeight + kMultipleOrderCellNoteHeight + kTotalHeight = the fixed 180

}  // namespace

std::shared_ptr<MultipleOrderCell> MultipleOrderCell::create() {
    auto cell = makeLaidOutCell(kFixedHeight, &MultipleOrderCell::buildViews);
    // The delegate is passed as a shared_ptr to the cell, which the constructor can't provide, so
    // it is set here once the cell is made.
    cell->userTextView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(cell));
    return cell;
}

MultipleOrderCell::MultipleOrderCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

void MultipleOrderCell::buildViews() {
    const double W = bounds().width();
    setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    auto content = contentView();

    auto head = kitView(*content, {.frame = {0, 0, W, kHeadHeight}, .background = ui::Color::white()});
    businessImageView_ = kitImageView(*head, {.frame = {15, 10, 25, 25}, .cornerRadius = 12.5, .clips = true});
    businessNameLab_ = kitLabel(*head, {.frame = {50, 0, W - 65, kHeadHeight}, .size = 15, .color = Palette::body,
                                        .id = "checkout.storeName"});

    // Starts with no height; drawGoodsLines sets it from the lines it has drawn.
    commodityMainView_ = kitView(*content, {.frame = {0, kHeadHeight, W, 0}, .background = rgb(248, 248, 248), .clips = true,
                                            .id = "checkout.goodsBox"});

    yunFeiView_ = OrderFormStyle::whiteBox(content, W, kOptionalRowHeight);
    yunFeiLab_ = OrderFormStyle::valueRow(yunFeiView_, "运费", kOptionalRowHeight);
    yunShuView_ = OrderFormStyle::whiteBox(content, W, kOptionalRowHeight);
    yunShuLab_ = OrderFormStyle::valueRow(yunShuView_, "配送方式", kOptionalRowHeight);

    noteView_ = kitView(*content, {.frame = {0, 0, W, kMultipleOrderCellNoteHeight}, .background = ui::Color::white()});
    userTextView_ = std::make_shared<ui::TextView>(ui::Rect{15, 10, W - 30, kMultipleOrderCellNoteHeight - 20});
    userTextView_->setFont(ui::Font::systemFont(14));
    userTextView_->setPlaceholder("给卖家留言(选填)");
    userTextView_->setBorderWidth(0.5);
    userTextView_->setBorderColor(rgb(153, 153, 153));
    noteView_->addSubview(userTextView_);

    totalView_ = kitView(*content, {.frame = {0, 0, W, kTotalHeight}, .background = ui::Color::white()});
    heJiLab_ = kitLabel(*totalView_, {.frame = {15, 0, W - 30, kTotalHeight - 5}, .size = 14, .color = Palette::brand,
                                      .alignment = ui::TextAlignment::Right, .id = "checkout.sum"});
}

// Two goods lines with freight and no transport text give 95 * 2 + 180 + 40 = 410. The tests for
// empty text must match those in setupMultipleOrderCell, or the row's height and its boxes drift
// apart.
double MultipleOrderCell::multipleOrderCellHeight(const CheckoutStore& row) {
    double height = kLineHeight * static_cast<double>(row.products().size()) + kFixedHeight;
    if (!row.freight().empty()) height += kOptionalRowHeight;
    if (!row.ex().empty()) height += kOptionalRowHeight;
    return height;
}

void MultipleOrderCell::setupMultipleOrderCell(const CheckoutStore& row, int64_t position) {
    const double W = bounds().width();
    position_ = position;
    const Store store = row.store();
    businessImageView_->setImageWithURL(store.head().img(), ui::Image::named("默认图100.png"));
    businessNameLab_->setText(store.name());
    // Comes before the boxes below are placed, because it sets the goods box's height, from which
    // their y is counted.
    drawGoodsLines(row.products());

    // For two goods lines with freight and no transport, the goods box ends at 45 + 190 = 235,
    // freight takes 235 to 275, the note 275 to 365 and the total 365 to 410. An empty text gives
    // its box height 0, so what follows moves up.
    double y = commodityMainView_->frame().y() + commodityMainView_->frame().height();
    const std::string freight = row.freight(), ex = row.ex();
    yunFeiLab_->setText(freight);
    yunFeiView_->setFrame({0, y, W, freight.empty() ? 0 : kOptionalRowHeight});
    y += yunFeiView_->frame().height();
    yunShuLab_->setText(ex);
    yunShuView_->setFrame({0, y, W, ex.empty() ? 0 : kOptionalRowHeight});
    y += yunShuView_->frame().height();
    noteView_->setFrame({0, y, W, kMultipleOrderCellNoteHeight});
    y += kMultipleOrderCellNoteHeight;
    totalView_->setFrame({0, y, W, kTotalHeight});
    heJiLab_->setText("合计: " + QAVPayCommodityModel::yuanText(row.totalFee()) + " 元");
    // A reload during typing would otherwise replace the buyer's unfinished text with the stored
    // note.
    if (!userTextView_->isEditing()) userTextView_->setText(row.postscript());
    setFrame({0, frame().y(), W, multipleOrderCellHeight(row)});
}

void MultipleOrderCell::drawGoodsLines(const RecordList<CartLine>& products) {
    const double W = bounds().width();
    // The lines are drawn afresh at each setup, so those of the cell's previous use go first. The
    // loop walks a copy of the list because removeFromSuperview changes subviews() on the way.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(commodityMainView_->subviews())) sub->removeFromSuperview();
    double y = 0;
    for (size_t i = 0; i < products.size(); ++i) {
        const CartLine line = products.at(i);
        // A line takes 15 above its picture and 80 from the picture's top to the end of the white
        // strip, together kLineHeight: the second picture starts at 95 + 15 = 110.
        y += 15;
        // Cyan until its picture has loaded; then clear, since at a row's fractional offset the
        // backing would show as a tinted line along the picture's edge.
        auto picture = kitImageView(*commodityMainView_, {.frame = {15, y, 60, 60}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                          .background = ui::Color::rgba(0, 1, 1), .clips = true});
        picture->setImageWithURL(line.pic().img(), ui::Image::named("默认图100.png"),
                                 [weak = std::weak_ptr<ui::ImageView>(picture)](ui::ImagePtr image, const std::string&, const std::string&) {
                                     // The weak pointer keeps the callback from holding a picture
                                     // view that a later setup has removed. A load that ends
                                     // without an image leaves the backing as it is.
                                     auto view = weak.lock();
                                     if (view && image) view->setBackgroundColor(ui::Color::clear());
                                 });
        kitLabel(*commodityMainView_, {.frame = {85, y + 1, W - 100, 14}, .size = 14, .color = Palette::body, .lines = 2,
                                       .text = line.title()});
        kitLabel(*commodityMainView_, {.frame = {85, y + 46, W - 100, 12}, .size = 12, .color = Palette::secondary,
                                       .text = OrderFormStyle::standardsText(line.standards())});
        kitLabel(*commodityMainView_, {.frame = {W - 65, y + 46, 50, 12}, .size = 12, .color = Palette::body,
                                       .alignment = ui::TextAlignment::Right, .text = "x" + std::to_string(line.count())});
        kitView(*commodityMainView_, {.frame = {0, y + 75, W, 5}, .background = ui::Color::white()});
        y += 80;
    }
    ui::Rect f = commodityMainView_->frame();
    commodityMainView_->setFrame({f.x(), f.y(), W, y});
}

void MultipleOrderCell::hiddenKeyboard() {
    if (userTextView_->isEditing()) userTextView_->resignFirstResponder();  // reports through the end of editing
}

void MultipleOrderCell::textViewDidBeginEditing(ui::TextView&) {
    if (showKeyboard_) showKeyboard_(*this);
}

void MultipleOrderCell::textViewDidEndEditing(ui::TextView& textView) {
    // position_ comes from the last setup, so the note is reported for the row the cell was last
    // filled with.
    if (hiddenKeyboard_) hiddenKeyboard_(position_, textView.text());
}

}  // namespace zarv
