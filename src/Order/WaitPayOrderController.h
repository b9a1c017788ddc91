#pragma once

#include "Order/OrderListPage.h"

namespace zarv {

// The order pager's "待付款" list. The orders awaiting payment, 10 at a time.
class WaitPayOrderController : public OrderListPage {
public:
    WaitPayOrderController();
};

}  // namespace zarv
