#pragma once

#include <cstdint>
#include "Core/Goods.h"
#include "Core/Route.h"
#include "Core/Routes.h"

namespace zarv {

// The mall's pages (Mall/): the cart, a goods, a store and the buy sheet.
class MallRoutes {
public:
    using Page = Routes::Page;

    // The signed-in user's cart.
    Route<Page()> cartPage{"MallRoutes.cartPage"};
    // The goods detail page of productId; the store page of storeId.
    Route<Page(int64_t productId)> goodsDetailPage{"MallRoutes.goodsDetailPage"};
    Route<Page(int64_t storeId)> storePage{"MallRoutes.storePage"};
    // The buy sheet of a goods record over page, with the page-source code fromType.
    Route<void(const Page& page, const Goods& goods, uint64_t fromType)> buySheet{"MallRoutes.buySheet"};
};

}  // namespace zarv
