#pragma once

#include <cstdint>

namespace zarv {

class ShopHeaderView;

// Told which tab of the tabbed store header was chosen: 0 all goods, 1 categories.
class ShopHeaderViewDelegate {
public:
    virtual ~ShopHeaderViewDelegate() = default;
    virtual void shopChoseView(ShopHeaderView& view, int64_t idNum) {}
};

}  // namespace zarv
