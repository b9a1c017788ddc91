#pragma once

#include <functional>
#include <memory>

#include "Core/CartLine.h"
#include "Mall/CartRowEntry.h"
#include "Mall/CartSelectMark.h"
#include "foundation/Value.h"
#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace zarv {

// One cart line: select toggle, picture, name, unit price, the chosen option chips and the
// quantity controls; in its invalid form the reason the goods can no longer be bought. A toggle or
// a quantity step hands the row's copy of the entry to the cart; the row never calls the server.
class ShoppingCartGoodsCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ShoppingCartGoodsCell";
    using Change = CartRowEntry<CartLine>::Change;

    static std::shared_ptr<ShoppingCartGoodsCell> create();
    ShoppingCartGoodsCell();

    void setupShoppingCartGoodsCellMessage(const CartLine& goods, ui::IndexPath index, Change change);
    void setupInvalidCartCellMessage(const CartLine& goods);
    // The last row of its group: the thick band under it.
    void isLastStoreGoods();
    // Whole points in a list W wide: the chips' last line top + 71 + 56.5, plus 10 for the last row.
    static int32_t getShoppingCartGoodsCellHight(const CartLine& goods, bool isLastStoreGoods, double W);

    void actionSelectView();
    void actionNumberSUB();
    void actionNumberADD();
    void setEditing(bool editing, bool animated = false) override;

    int select() const { return select_; }
    int number() const { return number_; }

private:
    void buildGoodsViews();
    void buildPriceRow();
    void setupGoodsMessage(const CartLine& goods);
    void setupBuyMessage(const CartLine& goods);
    void changeBuyNumber();
    void changeSelectImage();
    void changeLineView(bool thick);
    void actionNumber(int step);
    void layoutRow();
    // Lays the chips of standards out, wrapping at W − 172, into area (when given); the last line's top.
    static double layoutChips(const RecordList<OrderLine::Standard>& standards, double W, const std::shared_ptr<ui::View>& area);

    CartRowEntry<CartLine> goodsMessage_;
    int select_ = 0;
    int number_ = 1;
    bool thickLine_ = false;
    bool invalid_ = false;
    double detailViewHeight_ = 14;
    CartSelectMark selectMark_;
    std::shared_ptr<ui::ImageView> goodsImageView_;
    std::shared_ptr<ui::Label> goodsNameLab_;
    std::shared_ptr<ui::Label> priceLab_;
    std::shared_ptr<ui::View> detailView_;
    std::shared_ptr<ui::View> priceNumberView_;
    std::shared_ptr<ui::View> numberView_;
    std::shared_ptr<ui::Label> numberSUBLab_;
    std::shared_ptr<ui::Label> numberLab_;
    std::shared_ptr<ui::Label> numberADDLab_;
    std::shared_ptr<ui::View> invalidView_;
    std::shared_ptr<ui::Label> invalidContent_;
    std::shared_ptr<ui::View> lineView_;
};

}  // namespace zarv
