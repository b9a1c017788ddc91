#pragma once

#include "Order/OrderListPage.h"

namespace zarv {

// The order pager's "全部" list: every order of the signed-in user, 20 at a time; a refresh keeps
// the list as long as it was. Orders on their way have a logistics row.
class AllOrderViewController : public OrderListPage {
public:
    AllOrderViewController();
};

}  // namespace zarv
