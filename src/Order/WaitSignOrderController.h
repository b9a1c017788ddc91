#pragma once

#include "Order/OrderListPage.h"

namespace zarv {

// The order pager's "待收货" list. The orders awaiting receipt, 10 at a time, each with its logistics row.
class WaitSignOrderController : public OrderListPage {
public:
    WaitSignOrderController();
};

}  // namespace zarv
