#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

#include "Items.h"
#include "StateContext.h"

namespace demo {

class Call;
class StateRouter;

// Hooked items ("中Zarv"): hooking and unhooking an item, a user's hooked items by category and
// page, newest first, each as the app's record {a: the item, tid: the post it was hooked from,
// p: where it is sold}.
class HooksArea {
public:
    HooksArea(StateContext& context, Items& items) : context_(context), items_(items) {}
    void install(StateRouter& router);

    // A page of uid's hooked items (category 0: all).
    nlohmann::json hooked(int64_t uid, int64_t category, int64_t start, int64_t size, int64_t* total);

private:
    Reply hook(Call& call);
    Reply byCategory(Call& call);
    Reply more(Call& call);

    StateContext& context_;
    Items& items_;
};

}  // namespace demo
