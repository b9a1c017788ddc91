#include "Mall/ShoppingCartStoreCell.h"

#include "Category/SafeAccess.h"
#include "Core/CartLine.h"
#include "Widgets/ScreenWideCell.h"
#include "foundation/BindWeak.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace zarv {

ShoppingCartStoreCell::ShoppingCartStoreCell() : ui::TableViewCell(ui::TableViewCell::Style::Default, kReuseIdentifier) {}

std::shared_ptr<ShoppingCartStoreCell> ShoppingCartStoreCell::create() {
    auto cell = makeScreenWideCell<ShoppingCartStoreCell>(kHeight);
    const double W = cell->bounds().width();
    cell->setSelectionStyle(SelectionStyle::None);
    cell->contentView()->setBackgroundColor(ui::Color::white());

    cell->selectActionView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 40, kHeight});
    cell->selectActionView_->setAccessibilityIdentifier("selectActionView");
    cell->selectImageView_ = std::make_shared<ui::ImageView>(ui::Rect{12, 16, 20, 20});
    cell->selectImageView_->setAccessibilityIdentifier("selectImageView");
    cell->selectActionView_->addSubview(cell->selectImageView_);
    cell->selectActionView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        fnd::bindWeak(cell.get(), [](ShoppingCartStoreCell& self, ui::GestureRecognizer&) { self.actionSelectView(); })));
    cell->contentView()->addSubview(cell->selectActionView_);

    cell->storeNameLab_ = std::make_shared<ui::Label>(ui::Rect{49, 16, W - 70, 20});
    cell->storeNameLab_->setFont(ui::Font::boldSystemFont(15));
    cell->storeNameLab_->setTextColor(ui::Color::rgba(23 / 255.0, 23 / 255.0, 23 / 255.0));
    cell->contentView()->addSubview(cell->storeNameLab_);
    cell->changeSelectImage();
    return cell;
}

void ShoppingCartStoreCell::setupShoppingCartStoreCellMessage(const fnd::Value& store, ui::IndexPath index, Change change) {
    storeMessage_ = store.mutableCopy();
    selfIndexPath_ = index;
    changeStoreMessage_ = std::move(change);
    storeNameLab_->setText(CartStore(store).store().name());
    allSelect_ = static_cast<int>(CartStore(store).allSelectFlag());
    changeSelectImage();
}

void ShoppingCartStoreCell::changeSelectImage() {
    selectImageView_->setImage(ui::Image::named(allSelect_ == 1 ? "购物车_选中状态" : "购物车_未选中状态"));
}

void ShoppingCartStoreCell::actionSelectView() {
    allSelect_ = allSelect_ == 0 ? 1 : 0;
    changeSelectImage();
    if (!changeStoreMessage_) return;
    CartStore(storeMessage_).setAllSelect(allSelect_);
    auto change = changeStoreMessage_;
    change(storeMessage_, selfIndexPath_);
}

void ShoppingCartStoreCell::applyEditing(bool editing) {
    ui::Rect f = selectActionView_->frame();
    selectActionView_->setFrame({f.x(), f.y(), editing ? 2.0 : 40.0, f.height()});
    selectActionView_->setAlpha(editing ? 0 : 1);
}

void ShoppingCartStoreCell::setEditing(bool editing, bool animated) {
    ui::TableViewCell::setEditing(editing, animated);
    if (!animated) {
        applyEditing(editing);
        return;
    }
    ui::Animation::animateWithDuration(0.3, fnd::bindWeak(this, [editing](ShoppingCartStoreCell& self) {
                                           self.applyEditing(editing);
                                       }));
}

}  // namespace zarv
