#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "Core/Routes.h"

namespace zarv {

// A route to a new page of class P that is handed the route's one value through `set`.
template <class P, class Owner, class V>
auto newPageWith(void (Owner::*set)(V)) {
    static_assert(std::is_base_of_v<Owner, P>);
    return [set](V value) -> Routes::Page {
        auto page = std::make_shared<P>();
        (page.get()->*set)(std::forward<V>(value));
        return page;
    };
}

}  // namespace zarv
