#pragma once

#include <string>
#include <vector>

#include "foundation/Value.h"

namespace zarv {
class Order;
}  // namespace zarv

namespace sim {

// The pages and sheets that no built page opens yet, by name, for the `open NAME` command. Each
// row opens its page the way its future opener will (pushed on the app's navigation stack,
// presented, or shown by the code that owns it). Later features add rows here.
class OpenTable {
public:
    // Opens the named entry; false with the reason for an unknown name or an app without a
    // window.
    static bool open(const std::string& name, std::string* error);
    static std::vector<std::string> names();
};

// The order detail's record of an order's first goods line: the goods, its options under their own
// names, the amount paid for that line (its price times its count), the store that sells it, and
// the order's number, times, shipment and receiver.
fnd::Value orderedItemOf(const zarv::Order& order);

}  // namespace sim
