#pragma once

#include <functional>
#include <memory>

#include "Core/CartLine.h"
#include "Mall/CartRowEntry.h"
#include "Mall/CartSelectMark.h"
#include "foundation/Value.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// The header row of a store in the cart: the store's select-all toggle and its name. A toggle
// hands the row's copy of the store entry, with its new `allSelect`, to the cart.
class ShoppingCartStoreCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShoppingCartStoreCell";
    static constexpr double kHeight = 52;
    using Change = CartRowEntry<CartStore>::Change;

    static std::shared_ptr<ShoppingCartStoreCell> create();
    ShoppingCartStoreCell();

    void setupShoppingCartStoreCellMessage(const CartStore& store, ui::IndexPath index, Change change);
    void actionSelectView();
    void setEditing(bool editing, bool animated = false) override;

    int allSelect() const { return allSelect_; }

private:
    void changeSelectImage();

    CartRowEntry<CartStore> storeMessage_;
    int allSelect_ = 0;
    CartSelectMark selectMark_;
    std::shared_ptr<ui::Label> storeNameLab_;
};

}  // namespace zarv
