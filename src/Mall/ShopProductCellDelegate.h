#pragma once

#include "foundation/Value.h"
#include "ui/View.h"

namespace zarv {

class ShopProductCell;

// Told which goods card of a pair row was tapped, with that card's record.
class ShopProductCellDelegate {
public:
    virtual ~ShopProductCellDelegate() = default;
    virtual void setShopProductCellDelegate(ShopProductCell& cell, ui::View& viewDidClick, const fnd::Value& dict) = 0;
};

}  // namespace zarv
