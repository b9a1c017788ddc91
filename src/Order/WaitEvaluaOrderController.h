#pragma once

#include "Order/OrderListPage.h"

namespace zarv {

// The order pager's "待评价" list. The completed orders awaiting a review, 10 at a time.
class WaitEvaluaOrderController : public OrderListPage {
public:
    WaitEvaluaOrderController();
};

}  // namespace zarv
