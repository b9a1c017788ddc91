#include "Order/WaitSignOrderController.h"

namespace zarv {

// Sets up the shared order list with 2 first in its kind, ten orders at a time and the logistics
// row always on.
WaitSignOrderController::WaitSignOrderController() : OrderListPage(Kind{2, 10, false, Logistics::Always}) {}

}  // namespace zarv
