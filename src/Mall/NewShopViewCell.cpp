/*
 * Builds a mall row's fixed views once and then refills them for whichever record the row has to
 * show. create() lays out the picture, the scrolling strip and the closing band;
 * setNewShopViewCellWithDict() and addViewWithArray() then put a record's picture and tiles into
 * them. The record and the tile list are kept beside the views, since a tap is answered from those
 * copies through the two stored actions. Layout works from the cell's width, so the cell needs its
 * size before anything is placed.
 */
#include "Mall/NewShopViewCell.h"

#include "Category/ColorHex.h"
#include "Category/SafeAccess.h"
#include "Category/ScreenSize.h"
#include "Category/VOZedor.h"
#include "Core/Goods.h"
#include "Category/VOZedorLabel.h"
#include "Category/ViewAddition.h"
#include "Category/ViewFrame.h"
#include "Widgets/ImageViewOptions.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "Widgets/ViewOptions.h"
#include "foundation/BindWeak.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

NewShopViewCell::NewShopViewCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

// Reads the current bounds, so it gives a useful answer only after the cell has been sized.
double NewShopViewCell::tileSide() const { return bounds().width() * static_cast<double>(kTileFactor); }

// Must match what create() stacks. At a width of 375 the picture takes about 240, the strip 100 +
// 80 and the grey band 10, which makes 430.
double NewShopViewCell::setNewShopViewCellHeight(double W) {
    return W * static_cast<double>(kPictureFactor) + 10 + W * static_cast<double>(kTileFactor) + 80;
}

std::shared_ptr<NewShopViewCell> NewShopViewCell::create() {
    // The cell is made at its final size first: tileSide() and the band's position below both read
    // its bounds.
    auto cell = makeScreenWideCell<NewShopViewCell>(setNewShopViewCellHeight(screenWidth()));
    const double W = cell->bounds().width();
    const double pictureHeight = W * static_cast<double>(kPictureFactor);
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());
    cell->bigImage_ = kitImageView(*cell->contentView(), {.frame = {0, 0, W, pictureHeight}, .contentMode = ui::ContentMode::ScaleAspectFill,
                                                          .clips = true, .id = "store.bigPicture"});
    cell->bigImage_->setUserInteractionEnabled(true);
    // Bound weakly because the cell owns the picture that carries this recogniser; a strong
    // capture would keep the cell alive in a cycle.
    cell->bigImage_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](NewShopViewCell& self, ui::GestureRecognizer&) { self.bigImageTapped(); })));
    // The strip under the picture; a grey band of 10 closes the row.
    cell->showScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, pictureHeight, W, cell->tileSide() + 80});
    cell->showScrollView_->setAccessibilityIdentifier("store.scroller");
    cell->showScrollView_->setScrollsToTop(false);
    cell->showScrollView_->setBounces(false);
    cell->showScrollView_->setShowsHorizontalScrollIndicator(false);
    cell->showScrollView_->setShowsVerticalScrollIndicator(false);
    cell->showScrollView_->setUserInteractionEnabled(true);
    cell->contentView()->addSubview(cell->showScrollView_);
    kitView(*cell->contentView(), {.frame = {0, cell->bounds().height() - 10, W, 10}, .background = Palette::pageBackground});
    return cell;
}

void NewShopViewCell::setNewShopViewCellWithDict(const MallShowcase& row) {
    productDict_ = row;
    bigImage_->setImageWithURL(VOZedor::checkURLStrWhit(row.pic()), ui::Image::named("默认图500.png"));
}

void NewShopViewCell::addViewWithArray(const RecordList<Goods>& tiles) {
    // Kept because tileTapped() looks a tile up by its position; the list and the views below must
    // come from the same call.
    arrayM_ = tiles;
    // A reused cell still holds the previous record's tiles. Without this the new ones would be
    // stacked on top of them.
    removeAllSubviews(*showScrollView_);
    viewArrayM_.clear();
    const double a = tileSide();
    // One device pixel in points, for the hairline border: 0.5 at a scale of 2.
    const double pixel = 1 / ui::Screen::main().scale();
    const auto placeholder = ui::Image::named("默认图500.png");
    const ui::Font small = ui::Font::systemFont(12);
    const ui::Color priceColour = rgb(237, 78, 22);
    const size_t n = tiles.size();
    double lastRight = 0;
    for (size_t i = 0; i < n; ++i) {
        // Tiles start 10 in and stand 13 apart. With a side of 100 their left edges are at 10, 123
        // and 236.
        auto view = makeKitView({.frame = {(a + 13) * static_cast<double>(i) + 10, 20, a, a}});
        view->setTag(static_cast<int64_t>(i));
        // The position is captured by value, so the tile keeps its own number after the loop has
        // moved on.
        view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            fnd::bindWeak(this, [i](NewShopViewCell& self, ui::GestureRecognizer&) { self.tileTapped(static_cast<int64_t>(i)); })));
        auto picture = kitImageView(*view, {.frame = {0, 0, a, a}, .contentMode = ui::ContentMode::ScaleAspectFill, .clips = true,
                                            .borderWidth = pixel, .borderColor = Palette::hairline});
        const Goods goods = tiles.at(i);
        picture->setImageWithURL(VOZedor::checkURLStrWhit(goods.pic().img()), placeholder);
        auto title = kitLabel(*view, {.frame = {5, bottom(*picture) + 10, a - 10, 15}, .size = 12, .color = Palette::charcoal,
                                      .text = goods.title()});
        auto price = kitLabel(*view, {.frame = {5, bottom(*title) + 5, a, 15}, .size = 12, .color = priceColour});
        price->setAttributedText(VOZedorLabel::priceGeneralStyleStr(goods.sentPriceText(), small, std::nullopt,
                                                                    ui::Font::systemFont(9), std::nullopt));
        // The price shrinks to its text before the note is placed, because the note starts 2
        // points after the price's right edge.
        price->sizeToFit();
        auto note = kitLabel(*view, {.frame = {right(*price) + 2, bottom(*title) + 5, a, 15}, .size = 12, .color = priceColour,
                                     .text = goods.note()});
        note->sizeToFit();
        showScrollView_->addSubview(view);
        viewArrayM_.push_back(view);
        lastRight = right(*view);
    }
    // Ends 10 past the last tile; the height of 0 leaves nothing to scroll vertically. Four tiles
    // of 100 end at 449 and give a width of 459, while an empty list gives 10.
    showScrollView_->setContentSize({lastRight + 10, 0});
}

void NewShopViewCell::bigImageTapped() {
    // Does nothing before a record has been set or when no action is attached.
    if (bigImagClick_ && !productDict_.isNil()) bigImagClick_(productDict_);
}

void NewShopViewCell::tileTapped(int64_t index) {
    // The index must be a position in arrayM_; the tiles' recognisers pass the one they were built
    // with.
    if (litleView_) litleView_(arrayM_.at(static_cast<size_t>(index)));
}

}  // namespace zarv
