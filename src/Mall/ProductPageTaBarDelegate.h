#pragma once

#include <cstdint>

namespace zarv {

class ProductPageTaBar;

// Told which tab of a goods page's tab bar was pressed: 0 details, 1 related posts, 2 hot goods.
class ProductPageTaBarDelegate {
public:
    virtual ~ProductPageTaBarDelegate() = default;
    virtual void productPageTaBar(ProductPageTaBar& bar, int64_t typeNum) {}
};

}  // namespace zarv
