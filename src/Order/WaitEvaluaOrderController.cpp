/*
 * Sets up the shared order list with 3 first in its kind, ten orders at a time and no logistics
 * row.
 */
#include "Order/WaitEvaluaOrderController.h"

namespace zarv {

WaitEvaluaOrderController::WaitEvaluaOrderController() : OrderListPage(Kind{3, 10, false, Logistics::None}) {}

}  // namespace zarv
