#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace zarv {

// One store's part of a multi-store checkout: the store and the SKUs bought there with their
// quantities.
struct StoreBuyMessage {
    struct Product {
        int64_t skuId = 0;
        int64_t pnum = 0;
        bool operator==(const Product&) const = default;
    };
    int64_t storeId = 0;
    std::vector<Product> products;
    bool operator==(const StoreBuyMessage&) const = default;

    // {"storeId": n, "products": [{"skuId": n, "pnum": n}, …]}
    fnd::Value toValue() const;
};

}  // namespace zarv
