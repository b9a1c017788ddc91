#pragma once

#include <string>

#include "Core/Goods.h"

namespace zarv {

// The price a goods card shows: whole fen as yuan for a goods of `type` 1 (sold here), else the
// text as sent.
std::string goodsDisplayPrice(const Goods& goods);

}  // namespace zarv
