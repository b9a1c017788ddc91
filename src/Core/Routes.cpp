#include "Core/Routes.h"

#include "Core/AppEnvironment.h"
#include "Core/RouteTables.h"

namespace zarv {

RouteTables& RouteTables::process() {
    static RouteTables tables;
    return tables;
}

bool Routes::isPage(const Page& page, PageKind kind) {
    // Every kind is a page of ours, which answers through its own environment's shell routes; any
    // other controller is of no kind.
    auto environment = environmentOf(page.get());
    return environment && environment->shellRoutes().pageIs(page, kind);
}

}  // namespace zarv
