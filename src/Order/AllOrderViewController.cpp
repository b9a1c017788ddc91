/*
 * Hands OrderListPage its fixed Kind; the listing itself runs there.
 */
#include "Order/AllOrderViewController.h"

namespace zarv {

AllOrderViewController::AllOrderViewController() : OrderListPage(Kind{0, 20, true, Logistics::WhenShipped}) {}

}  // namespace zarv
