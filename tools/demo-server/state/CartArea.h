#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Catalogue.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// The cart: adding a SKU (a second add of the same SKU adds to its line), changing a line's
// quantity, deleting lines, clearing the lines whose goods are no longer sold; the cart by store
// (prices from the SKUs) and its lines of goods no longer sold.
class CartArea {
public:
    CartArea(StateContext& context, Catalogue& catalogue) : context_(context), catalogue_(catalogue) {}
    void install(StateRouter& router);

private:
    Reply edit(Call& call);
    Reply remove(Call& call);
    Reply clearUnsold(Call& call);
    Reply cart(Call& call);
    Reply unsold(Call& call);
    nlohmann::json line(int64_t lineId, int64_t skuId, int64_t pnum, int64_t selected);
    nlohmann::json unsoldLines(int64_t viewer, int64_t start, int64_t size, int64_t* total);

    StateContext& context_;
    Catalogue& catalogue_;
};

}  // namespace demo
