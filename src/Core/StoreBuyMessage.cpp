/*
 * Builds the dictionary for one store's purchase, keeping the products' order; no products gives
 * an empty array, not a missing key.
 */
#include "Core/StoreBuyMessage.h"

#include "Category/JSONExtension.h"

namespace zarv {

fnd::Value StoreBuyMessage::toValue() const {
    fnd::Value items = fnd::Value::array();
    for (const auto& p : products) items.append(fnd::Value::dict({{"skuId", p.skuId}, {"pnum", p.pnum}}));
    return fnd::Value::dict({{"storeId", storeId}, {"products", items}});
}

}  // namespace zarv
