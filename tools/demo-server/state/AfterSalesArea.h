#pragma once

#include "OrdersArea.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// After-sales of a received order's goods line: the request (return or exchange; the line shows
// "applied"), the return shipment once the request is agreed (the line shows "being sent back"),
// and the service's address for one's own order.
//
// A line's states: 0 none, 1 applied, 10 agreed, 20 being sent back, 100 done, 200 refused.
class AfterSalesArea {
public:
    AfterSalesArea(StateContext& context, OrdersArea& orders) : context_(context), orders_(orders) {}
    void install(StateRouter& router);

private:
    Reply apply(Call& call);
    Reply send(Call& call);
    Reply info(Call& call);
    int64_t lineState(int64_t orderId, int64_t skuId);

    StateContext& context_;
    OrdersArea& orders_;
};

}  // namespace demo
