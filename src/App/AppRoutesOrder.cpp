/*
 * Fills the order list and checkout routes; each call returns a new page that has received its
 * values before the caller sees it.
 */
#include "App/AppRoutes.h"

#include "App/NewPageWith.h"
#include "Core/OrderRoutes.h"
#include "Order/ConfirmationOrderViewController.h"
#include "Order/MultipleOrderConfirmationViewController.h"
#include "Order/MyOrderFatherController.h"

namespace zarv {

// The orders and the checkouts.
void AppRoutes::fillOrder(OrderRoutes& routes) {
    routes.ordersPage = []() -> Routes::Page { return std::make_shared<MyOrderFatherController>(); };
    // One goods with its chosen colour and style. The count arrives as 64 bits and is narrowed to
    // int32_t, so callers must keep it within that range.
    routes.checkoutPage = [](const Goods& goods, const GoodsOption& color, const GoodsOption& style, int64_t count,
                             int64_t fromType) -> Routes::Page {
        auto order = std::make_shared<ConfirmationOrderViewController>();
        order->setProductMessage(goods);
        order->setColorDic(color);
        order->setStyleDic(style);
        order->setBuyCount(static_cast<int32_t>(count));
        order->setFromType(fromType);
        return order;
    };
    // The setter's single parameter also becomes the route's parameter through newPageWith.
    routes.storesCheckoutPage =
        newPageWith<MultipleOrderConfirmationViewController>(&MultipleOrderConfirmationViewController::setBuyMessageArray);
}

}  // namespace zarv
