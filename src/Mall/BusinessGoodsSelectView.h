#pragma once

#include <memory>
#include <vector>

#include "Mall/ZarvBuySelectView.h"

namespace zarv {

// The store goods sheet: one chip group per option group of the goods' `standards`; the picked
// options name a SKU (its `propertis` is their ids joined by ":"), whose price the sheet shows.
// Depending on the button choice it offers "加入购物车" (posts the SKU to the cart), "立刻购买"
// (the multi-store checkout with this one SKU), both or neither.
class BusinessGoodsSelectView : public ZarvBuySelectView {
public:
    // Button choices.
    static constexpr int kBothButtons = 0;
    static constexpr int kCartOnly = 1;
    static constexpr int kBuyOnly = 2;

    static std::shared_ptr<BusinessGoodsSelectView> initZarvBuySelectViewDelegate(
        const std::shared_ptr<ui::ViewController>& page);

    void setupBuyMessage(const Goods& goods, int btnType);
    // Finds the SKU of the picked options and shows its price (else the goods' price text).
    void updatePrice();
    void addShoppingBtnAction();
    void confirmBtnAction() override;

    const std::vector<Chips>& selectViewAllArray() const { return selectViewAllArray_; }
    // The SKU the picked options name, or none (nil).
    const Sku& selectSkus() const { return selectSkus_; }
    // The text the picked options make ("12:40"), "" when none is picked.
    std::string pickedPropertis() const;

protected:
    Chips& chipList(size_t group) override { return selectViewAllArray_[group]; }
    void chipTapped() override { updatePrice(); }

private:
    void showError(const std::string& text, int indicator);

    std::vector<Chips> selectViewAllArray_;
    Sku selectSkus_;
};

}  // namespace zarv
