/*
 * Shows a store's header row and reports a tap on its select-all mark. create() builds the views,
 * the setup method fills them for each use, and a tap flips allSelect_, redraws the mark and hands
 * the edited store record to the callback given at setup.
 */
#include "Mall/ShoppingCartStoreCell.h"

#include "Core/CartLine.h"
#include "Widgets/LabelOptions.h"
#include "Widgets/Palette.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"

namespace zarv {

ShoppingCartStoreCell::ShoppingCartStoreCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShoppingCartStoreCell> ShoppingCartStoreCell::create() {
    auto cell = makeScreenWideCell<ShoppingCartStoreCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    auto& content = *cell->contentView();
    content.setBackgroundColor(ui::Color::white());
    // The weak binding keeps the mark, which the cell owns, from holding the cell in turn.
    cell->selectMark_.build(content, kHeight, 16, fnd::bindWeak(cell.get(), &ShoppingCartStoreCell::actionSelectView));
    cell->storeNameLab_ = kitLabel(content, {.frame = {49, 16, W - 70, 20}, .size = 15, .weight = FontWeight::Bold, .color = Palette::ink});
    cell->changeSelectImage();
    return cell;
}

// Sets the name and the mark on every use, so nothing of the row's former store stays visible.
void ShoppingCartStoreCell::setupShoppingCartStoreCellMessage(const CartStore& store, ui::IndexPath index, Change change) {
    storeMessage_.hold(store, index, std::move(change));
    storeNameLab_->setText(store.store().name());
    allSelect_ = static_cast<int>(store.allSelectFlag());
    changeSelectImage();
}

void ShoppingCartStoreCell::changeSelectImage() { selectMark_.show(allSelect_ == 1); }

// Edits the held record only; the lines follow when the callback's receiver acts on the new flag.
void ShoppingCartStoreCell::actionSelectView() {
    allSelect_ = allSelect_ == 0 ? 1 : 0;
    changeSelectImage();
    storeMessage_.report([&](const CartStore& store) { store.setAllSelect(allSelect_); });
}

void ShoppingCartStoreCell::setEditing(bool editing, bool animated) {
    ui::TableViewCell::setEditing(editing, animated);
    selectMark_.setEditing(editing, animated);
}

}  // namespace zarv
