/*
 * Sets up the shared order list with 1 first in its kind, ten orders at a time and no logistics
 * row.
 */
#include "Order/WaitPayOrderController.h"

namespace zarv {

WaitPayOrderController::WaitPayOrderController() : OrderListPage(Kind{1, 10, false, Logistics::None}) {}

}  // namespace zarv
