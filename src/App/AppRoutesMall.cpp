/*
 * Fills the mall's route table with functions that build the concrete pages when called, so
 * nothing is created while the table is being filled. A caller needs the table's types and not
 * these controllers.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Core/MallRoutes.h"
#include "Mall/ProductDetailController.h"
#include "Mall/ShopHomeController.h"
#include "Mall/ShoppingCartViewController.h"
#include "Mall/ZarvBuySelectView.h"

namespace zarv {

// The cart, a goods, a store and the buy sheet.
void AppRoutes::fillMall(MallRoutes& routes) {
    routes.cartPage = []() -> Routes::Page { return std::make_shared<ShoppingCartViewController>(); };
    routes.goodsDetailPage = newPageWith<ProductDetailController>(&ProductDetailController::setProductId);
    routes.storePage = newPageWith<ShopHomeController>(&ShopHomeController::setStoreId);
    // Nothing happens for a null page. The check must come first, because the sheet is shown in
    // page->view(). The goods are set before the sheet is shown.
    routes.buySheet = [](const Routes::Page& page, const Goods& goods, uint64_t fromType) {
        if (!page) return;
        auto sheet = ZarvBuySelectView::initZarvBuySelectViewDelegate(page);
        sheet->setupBuyMessage(goods);
        sheet->showSelfInView(page->view(), fromType);
    };
}

}  // namespace zarv
