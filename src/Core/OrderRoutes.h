#pragma once

#include <cstdint>
#include <vector>
#include "Core/Goods.h"
#include "Core/Route.h"
#include "Core/Routes.h"
#include "Core/Sku.h"
#include "Core/StoreBuyMessage.h"

namespace zarv {

// The order pages (Order/): the orders and the checkouts.
class OrderRoutes {
public:
    using Page = Routes::Page;

    // The signed-in user's orders.
    Route<Page()> ordersPage{"OrderRoutes.ordersPage"};
    // The checkout of one goods: its record, the chosen colour and style (an empty record: none), the
    // count and the page-source code; the checkout of the stores' buy messages.
    Route<Page(const Goods& goods, const GoodsOption& color, const GoodsOption& style, int64_t count, int64_t fromType)>
        checkoutPage{"OrderRoutes.checkoutPage"};
    Route<Page(std::vector<StoreBuyMessage> stores)> storesCheckoutPage{"OrderRoutes.storesCheckoutPage"};
};

}  // namespace zarv
