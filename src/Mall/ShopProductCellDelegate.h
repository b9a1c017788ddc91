#pragma once

#include <functional>

#include "Core/Goods.h"
#include "ui/View.h"

namespace zarv {

class ShopProductCell;

// Told which goods card of a pair row was tapped, with that card's record.
class ShopProductCellDelegate {
public:
    virtual ~ShopProductCellDelegate() = default;
    virtual void setShopProductCellDelegate(ShopProductCell& cell, ui::View& viewDidClick, const Goods& dict) = 0;
};

// The pair rows' taps handed to a function: what a page's section owns and gives its cells, so
// that the section, not the page, answers them.
struct ShopProductCellTaps : ShopProductCellDelegate {
    std::function<void(const Goods& goods)> open;
    void setShopProductCellDelegate(ShopProductCell&, ui::View&, const Goods& goods) override {
        if (open) open(goods);
    }
};

}  // namespace zarv
