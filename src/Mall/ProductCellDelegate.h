#pragma once

#include "Core/Goods.h"
#include "ui/View.h"

namespace zarv {

class ProductCell;

// Told which goods card of a two-page goods view's pair row was tapped, with its record.
class ProductCellDelegate {
public:
    virtual ~ProductCellDelegate() = default;
    virtual void productCell(ProductCell& cell, ui::View& viewDidClick, const Goods& dict) {}
};

}  // namespace zarv
